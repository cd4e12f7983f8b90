/*
 * Drives TrackGenerator through whole builds, frame by frame, and checks what it builds, when, and
 * from which random draws. A test makes a template from the small helpers, sets the generator's
 * fields and calls StartGeneration, which builds the first segment inside the call; the rest come
 * as frames run. Small components on the segment prefabs play the content: they log callbacks,
 * burn CPU time, draw random numbers or switch sequences. The callback log is one global list, so
 * SetUp empties it before each test.
 */
#include "engine/track/track_generator.h"

#include <gtest/gtest.h>

#include <time.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "engine/core/random.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/track/track_follower.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

std::vector<std::string> g_calls;

// Stands in for a placer: records when it hears of its segment and where it stood then.
class Probe : public Component, public TrackSegmentListener {
 public:
  // Logs the parent's name because the probe sits on the Content child, while the segment root
  // above it carries the prefab's name. This needs the parent set and named before Awake runs.
  void Awake() override { g_calls.push_back(gameObject()->Parent()->Name() + ".Awake"); }
  void Start() override { g_calls.push_back(gameObject()->Parent()->Name() + ".Start"); }
  void OnSegmentCreated(TrackSegment& segment) override {
    g_calls.push_back(segment.TemplateName() + ".Created");
    heard = &segment;
    // Copied during the callback, since reading the transform later could not show whether the
    // content was already in place when it heard.
    positionWhenHeard = transform()->Position();
  }
  TrackSegment* heard = nullptr;
  glm::vec3 positionWhenHeard{0.f};
};

// Draws from the shared generator a varying number of times, like placers rolling spawn chances.
class Roller : public Component {
 public:
  void Start() override {
    const int n = Random::Range(0, 7);
    for (int i = 0; i < n; ++i) Random::Value();
  }
};

TrackSegmentTemplate Segment(const std::string& name, TrackPiece piece = {}) {
  TrackSegmentTemplate t;
  t.piece = piece;
  // Copies just the length into the prefab, which outlives this call. The content sits halfway
  // along: a 30-unit piece puts it at z = 15, the spot the bend test looks for.
  t.prefab = Prefab(name, [len = piece.length](GameObject& root) {
    GameObject* content = GameObject::Create("Content", &root);
    content->GetTransform().SetLocalPosition({2.f, 0.5f, len * 0.5f});
    content->AddComponent<Probe>();
    root.AddComponent<Roller>();
  });
  return t;
}

// With randomCount 0 the segments come in list order; a positive count gives that many draws from
// the list instead, so a pool of 4 with 16 yields 16 segments.
TrackSequence Sequence(const std::string& name, std::vector<TrackSegmentTemplate> segs, bool enabled = true,
                       int randomCount = 0) {
  TrackSequence s;
  s.name = name;
  s.enabled = enabled;
  s.segments = std::move(segs);
  s.randomCount = randomCount;
  return s;
}

TrackTemplate OneLayout(std::vector<TrackSequence> seqs) {
  TrackTemplate t;
  t.name = "Track";
  t.layouts.push_back({"Layout", std::move(seqs)});
  return t;
}

std::vector<std::string> Names(const TrackGenerator& g) {
  std::vector<std::string> out;
  for (TrackSegment* s : g.Segments()) out.push_back(s->SequenceName() + "/" + s->TemplateName());
  return out;
}

class TrackGeneratorTest : public testing_support::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    g_calls.clear();
  }
  TrackGenerator* Make(TrackTemplate tpl, const std::string& name = "Generator") {
    return GameObject::Create(name)->AddComponent<TrackGenerator>(std::move(tpl));
  }
  // Frames until the generator is ready; -1 when it never gets there.
  int FramesUntilReady(TrackGenerator* g, int limit = 200) {
    // Looks before each frame, so the result is the number of frames run: 0 when already ready,
    // limit when the last frame gets there. No frame runs after readiness, which lets callers
    // count segments exactly.
    for (int i = 0; i < limit; ++i) {
      if (g->Ready()) return i;
      Frames(1);
    }
    return g->Ready() ? limit : -1;
  }
};

TEST_F(TrackGeneratorTest, ProgressReachesOneExactlyWhenTheInitialBuildIsDone) {
  auto* g = Make(OneLayout({Sequence("Road", std::vector<TrackSegmentTemplate>(20, Segment("road")))}));
  // Of the 20 segments on offer readiness needs 5: one is built in StartGeneration and four follow
  // at one a frame, hence the 4 frames expected below.
  g->initialSegments = 5;
  EXPECT_EQ(g->GenerationProgress(), 0.f);
  g->StartGeneration();
  // The first segment is there at once, so a hero can be placed on it in the same frame.
  EXPECT_EQ(g->SegmentCount(), 1);
  float last = g->GenerationProgress();
  int frames = 0;
  while (!g->Ready() && frames < 100) {
    EXPECT_LT(g->GenerationProgress(), 1.f);
    const int before = g->SegmentCount();
    Frames(1);
    ++frames;
    EXPECT_LE(g->SegmentCount() - before, 1) << "about one segment a frame";
    EXPECT_GE(g->GenerationProgress(), last);
    last = g->GenerationProgress();
  }
  EXPECT_EQ(frames, 4);
  EXPECT_EQ(g->GenerationProgress(), 1.f);
  EXPECT_EQ(g->SegmentCount(), 5);
}

TEST_F(TrackGeneratorTest, ShortLayoutIsReadyWhenItsLastSegmentIsBuilt) {
  // Only two segments exist, so the wanted 10 is out of reach and readiness has to come from
  // running out. The first is built in the call and the second in the first frame, giving 1; the
  // empty sequence must not delay that.
  auto* g = Make(OneLayout({Sequence("Road", {Segment("a"), Segment("b")}), Sequence("Empty", {})}));
  g->initialSegments = 10;
  g->StartGeneration();
  EXPECT_EQ(FramesUntilReady(g), 1);
  EXPECT_EQ(g->SegmentCount(), 2);
  EXPECT_TRUE(g->Finished());
  Frames(10);
  EXPECT_EQ(g->SegmentCount(), 2);
}

TEST_F(TrackGeneratorTest, ClearTakesSeveralFramesAndEndsNotReadyAndEmpty) {
  auto* g = Make(OneLayout({Sequence("Road", std::vector<TrackSegmentTemplate>(10, Segment("road")))}));
  g->initialSegments = 6;
  // Six segments at two a frame take 3 frames to go.
  g->clearPerFrame = 2;
  g->StartGeneration();
  ASSERT_GE(FramesUntilReady(g), 0);
  const std::size_t objectsBefore = g->gameObject()->ChildCount();
  ASSERT_EQ(objectsBefore, 6u);

  g->Clear();
  EXPECT_FALSE(g->Ready());
  EXPECT_EQ(g->SegmentCount(), 6) << "nothing goes in the call itself";
  int frames = 0;
  while (g->SegmentCount() > 0 && frames < 50) {
    Frames(1);
    ++frames;
    EXPECT_FALSE(g->Ready());
  }
  EXPECT_EQ(frames, 3);
  EXPECT_EQ(g->SegmentCount(), 0);
  EXPECT_EQ(g->GenerationProgress(), 0.f);
  EXPECT_TRUE(g->Path().Empty());
  EXPECT_EQ(g->gameObject()->ChildCount(), 0u) << "the copies are freed, not just forgotten";
  // Nothing grows back while cleared.
  Frames(5);
  EXPECT_EQ(g->SegmentCount(), 0);
}

TEST_F(TrackGeneratorTest, SequencesRunInOrderAndPassOverDisabledOnes) {
  auto* g = Make(OneLayout({Sequence("Start", {Segment("start")}),
                            Sequence("Road", {Segment("r1"), Segment("r2")}),
                            Sequence("Walls", {Segment("walls")}, /*enabled=*/false),
                            Sequence("End", {Segment("end")})}));
  g->initialSegments = 10;
  g->StartGeneration();
  ASSERT_GE(FramesUntilReady(g), 0);
  EXPECT_EQ(Names(*g), (std::vector<std::string>{"Start/start", "Road/r1", "Road/r2", "End/end"}));
  // The disabled sequence is passed over but stays in the list, so later indices do not shift and
  // GoToSequence can still address it.
  ASSERT_EQ(g->Sequences().size(), 4u);
  EXPECT_EQ(g->Sequences()[2].name, "Walls");
  EXPECT_FALSE(g->Sequences()[2].enabled);
}

TEST_F(TrackGeneratorTest, GoToSequenceMakesTheNextSegmentsComeFromIt) {
  auto* g = Make(OneLayout({Sequence("Road", std::vector<TrackSegmentTemplate>(30, Segment("road"))),
                            Sequence("Walls", {Segment("wall1"), Segment("wall2")}, false),
                            Sequence("Bonus", {Segment("safe")}, false)}));
  g->initialSegments = 3;
  g->StartGeneration();
  // Stops the moment three Road segments exist, which the built count of 5 below relies on: 3 from
  // Road plus 2 from Walls.
  ASSERT_GE(FramesUntilReady(g), 0);
  // What a finale switch does: find the sequence by name, enable it, go there.
  int walls = -1;
  for (std::size_t i = 0; i < g->Sequences().size(); ++i)
    if (g->Sequences()[i].name == "Walls") walls = static_cast<int>(i);
  ASSERT_EQ(walls, 1);
  g->Sequences()[1].enabled = true;
  g->GoToSequence(walls);
  auto* follower = GameObject::Create("Runner")->AddComponent<TrackFollower>();
  follower->follow = true;
  follower->followSpeed = 60.f;
  Frames(120);
  EXPECT_EQ(g->BuiltCount(), 5);
  // Names() lists live segments only; the last two are the finale, "Bonus" (disabled) never came.
  const auto names = Names(*g);
  ASSERT_GE(names.size(), 2u);
  EXPECT_EQ(names[names.size() - 2], "Walls/wall1");
  EXPECT_EQ(names.back(), "Walls/wall2");
  EXPECT_TRUE(g->Finished());

  // Pointing past the end is refused loudly and changes nothing.
  g->GoToSequence(7);
  EXPECT_TRUE(Logged(LogType::Warning, "GoToSequence(7)"));
  EXPECT_TRUE(g->Finished());
}

// Like the level-finish trigger: when its segment starts, it switches the track to the finale.
class FinaleSwitch : public Component {
 public:
  // Relies on the TrackSegment being on the prefab's root, the same object as this component, by
  // the time Start runs. The index passed on counts disabled entries too.
  void Start() override {
    TrackGenerator* g = gameObject()->GetComponent<TrackSegment>()->Generator();
    for (std::size_t i = 0; i < g->Sequences().size(); ++i) {
      if (g->Sequences()[i].name == "Walls") {
        g->Sequences()[i].enabled = true;
        g->GoToSequence(static_cast<int>(i));
      }
    }
  }
};

TEST_F(TrackGeneratorTest, ASegmentSwitchingSequenceWhenItStartsIsInTimeForTheNextSegment) {
  TrackSegmentTemplate finish = Segment("finish");
  finish.prefab = Prefab("finish", [](GameObject& root) { root.AddComponent<FinaleSwitch>(); });
  auto* g = Make(OneLayout({Sequence("Road", {Segment("r"), finish, Segment("r"), Segment("r")}),
                            Sequence("Walls", {Segment("w")}, false)}));
  g->initialSegments = 10;
  g->StartGeneration();
  ASSERT_GE(FramesUntilReady(g), 0);
  // The two r segments left in Road are dropped: the jump happens in the Start of finish, before
  // the next segment is chosen.
  EXPECT_EQ(Names(*g), (std::vector<std::string>{"Road/r", "Road/finish", "Walls/w"}));
}

TEST_F(TrackGeneratorTest, GoToSequenceRevivesAFinishedTrack) {
  auto* g = Make(OneLayout({Sequence("Road", {Segment("road")}), Sequence("Boss", {Segment("boss")}, false)}));
  g->StartGeneration();
  Frames(3);
  ASSERT_TRUE(g->Finished());
  // Boss is still disabled here, yet its segment is expected: a direct jump builds the sequence it
  // names, whereas running on from one sequence to the next skips disabled ones.
  g->GoToSequence(1);
  EXPECT_FALSE(g->Finished());
  Frames(2);
  EXPECT_EQ(Names(*g), (std::vector<std::string>{"Road/road", "Boss/boss"}));
}

TEST_F(TrackGeneratorTest, SameSeedBuildsTheSameTrack) {
  const std::vector<TrackSegmentTemplate> pool = {Segment("straight", {30.f, 0.f, 0.f}),
                                                  Segment("left", {25.f, -30.f, 1.f}),
                                                  Segment("right", {25.f, 30.f, -1.f}),
                                                  Segment("hill", {30.f, 0.f, 3.f})};
  // Varies the two seeds separately: A and B have the same track seed but different shared seeds,
  // while C has A's shared seed and another track seed.
  auto build = [&](std::uint64_t seed, std::uint64_t sharedSeed, const std::string& name) {
    Random::Seed(sharedSeed);
    auto* g = Make(OneLayout({Sequence("Start", {Segment("start")}), Sequence("Road", pool, true, 16)}), name);
    g->seed = seed;
    g->initialSegments = 17;
    g->StartGeneration();
    // EXPECT rather than ASSERT, because ASSERT returns without a value and so cannot be used in a
    // lambda that returns one.
    EXPECT_GE(FramesUntilReady(g), 0);
    return g;
  };
  // The shared generator is seeded differently and its draws vary with what placers roll:
  // the track must not care.
  TrackGenerator* a = build(42, 1, "A");
  TrackGenerator* b = build(42, 2, "B");
  TrackGenerator* c = build(43, 1, "C");
  ASSERT_EQ(a->SegmentCount(), 17);
  EXPECT_EQ(Names(*a), Names(*b));
  EXPECT_NEAR(glm::length(a->Path().EndPosition() - b->Path().EndPosition()), 0.f, 1e-4f);
  EXPECT_NE(Names(*a), Names(*c));
  // Random draws use the whole pool.
  const auto names = Names(*a);
  for (const char* t : {"left", "right", "straight", "hill"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), std::string("Road/") + t), names.end()) << t;
  }
}

TEST_F(TrackGeneratorTest, SegmentContentIsLaidAlongTheBendBeforeItHearsOfTheSegment) {
  auto* g = Make(OneLayout({Sequence("Road", {Segment("a", {30.f, 0.f, 0.f}), Segment("b", {40.f, 70.f, 3.f}),
                                              Segment("c", {20.f, -45.f, -2.f})})}));
  // Moves and turns the generator so that path space and world space differ; if they were equal, a
  // missing transform would go unnoticed.
  g->transform()->SetPosition({100.f, 5.f, 0.f});
  g->transform()->SetEulerAngles({0.f, 90.f, 0.f});
  std::vector<TrackSegment*> raised;
  auto sub = TrackGenerator::OnSegmentCreated.Subscribe([&](TrackSegment* s) { raised.push_back(s); });
  g->StartGeneration();
  // Start is absent: Awake and the callback run inside StartGeneration, while Start waits for a
  // frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.Created"}));
  Frames(4);
  ASSERT_EQ(g->SegmentCount(), 3);
  EXPECT_EQ(raised, g->Segments());
  // Created after Awake and before Start, for every segment.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"a.Awake", "a.Created", "a.Start", "b.Awake", "b.Created", "b.Start",
                                               "c.Awake", "c.Created", "c.Start"}));
  for (TrackSegment* s : g->Segments()) {
    SCOPED_TRACE(s->TemplateName());
    auto* probe = s->gameObject()->GetComponentInChildren<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->heard, s);
    // The root sits at the segment's start; content at local z halfway rides the curve there.
    const TrackPose start = g->WorldPose(s->StartDistance());
    EXPECT_LT(glm::length(s->transform()->Position() - start.position), 1e-3f);
    // Half of the piece matches the content's local z of half the length. The pose is in path
    // space, so the offset is applied there first and the result then carried into the world.
    const TrackPose localMid = g->Path().EvaluatePiece(static_cast<std::size_t>(s->Index()), 0.5f);
    const glm::vec3 expected = g->transform()->TransformPoint(localMid.Offset({2.f, 0.5f}));
    EXPECT_LT(glm::length(probe->positionWhenHeard - expected), 1e-3f);
    EXPECT_LT(glm::length(probe->transform()->Position() - expected), 1e-3f);
  }
}

TEST_F(TrackGeneratorTest, BuildsTheWholeLayoutWhileTheFollowersRunAndTrimsBehindTheLastOne) {
  auto* g = Make(OneLayout({Sequence("Road", std::vector<TrackSegmentTemplate>(200, Segment("road", {20.f, 5.f, 0.f})))}));
  g->initialSegments = 4;
  g->keepBehind = 40.f;
  g->StartGeneration();
  ASSERT_GE(FramesUntilReady(g), 0);
  auto* hero = GameObject::Create("Hero")->AddComponent<TrackFollower>();
  auto* camera = GameObject::Create("Camera")->AddComponent<TrackFollower>();
  // The camera is the slower of the two, so it falls behind and decides where trimming happens;
  // trimming by the hero would remove road the camera is still on.
  hero->follow = camera->follow = true;
  hero->followSpeed = 30.f;
  camera->followSpeed = 25.f;
  for (int frame = 0; frame < 600; ++frame) {
    // BuiltCount includes trimmed segments. It stands at 4 when the loop begins, reaches 200 after
    // 196 frames and must hold there for the other 404.
    const int built = g->BuiltCount();
    Frames(1);
    EXPECT_EQ(g->BuiltCount(), std::min(built + 1, 200)) << "one segment a frame until the layout runs out, at " << frame;
  }
  EXPECT_TRUE(g->Finished());
  EXPECT_EQ(g->BuiltCount(), 200);
  ASSERT_GT(hero->Distance(), 290.f);
  const auto segs = g->Segments();
  ASSERT_FALSE(segs.empty());
  // Nothing kept that lies wholly behind the camera by more than keepBehind, nothing behind it lost.
  EXPECT_GE(segs.front()->EndDistance(), camera->Distance() - 40.f);
  // Segments go whole, so one straddling the cut stays; the extra 20 is about one segment. With
  // the camera at 250 the cut is at 210, so the first segment must end at 210 or later and start
  // by 230.
  EXPECT_LE(segs.front()->StartDistance(), camera->Distance() - 40.f + 20.f);
  EXPECT_EQ(segs.back()->Index(), 199);
  EXPECT_EQ(g->gameObject()->ChildCount(), segs.size());
}

// Costs real CPU time when it wakes, like a fractured wall.
class Heavy : public Component {
 public:
  void Awake() override {
    // Measures the thread's own CPU time, so time spent waiting for a core does not count toward
    // the 3 ms.
    const double until = ThreadMs() + 3.0;
    volatile double x = 0;
    while (ThreadMs() < until) x = x + 1.0;
  }
  static double ThreadMs() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
  }
};

TEST_F(TrackGeneratorTest, ClockPacedBuildTakesCheapSegmentsManyAFrameAndHeavyOnesAtLeastOne) {
  TrackGenerator::clockPaced = true;
  TrackSegmentTemplate heavy = Segment("heavy");
  heavy.prefab = Prefab("heavy", [](GameObject& root) { root.AddComponent<Heavy>(); });
  auto* cheap = Make(OneLayout({Sequence("Road", std::vector<TrackSegmentTemplate>(40, Segment("road")))}), "Cheap");
  cheap->initialSegments = 3;
  cheap->buildBudgetMs = 50.f;
  cheap->StartGeneration();
  Frames(1);
  EXPECT_TRUE(cheap->Ready());
  EXPECT_TRUE(cheap->Finished()) << cheap->BuiltCount() << " of 40 cheap segments within one frame's budget";

  auto* slow = Make(OneLayout({Sequence("Road", std::vector<TrackSegmentTemplate>(4, heavy))}), "Slow");
  // Each heavy segment burns 3 ms against a budget of 1 ms, so none ever fits. One is built in the
  // call and one in each frame, giving 2, 3 and 4; without that minimum the track would never
  // grow.
  slow->buildBudgetMs = 1.f;
  slow->StartGeneration();
  for (int frame = 1; frame <= 3; ++frame) {
    Frames(1);
    EXPECT_EQ(slow->BuiltCount(), 1 + frame) << "a segment over the budget still builds, one a frame";
  }
  EXPECT_TRUE(slow->Finished());
}

// Draws from the shared generator while it wakes and when it starts, like a placer choosing what
// to put down.
class Chooser : public Component {
 public:
  // Draws with no scope of its own, so the value repeats between builds only if the segment's
  // draws are already in place while its content is created.
  void Awake() override { woke = Random::NextU64(); }
  void Start() override {
    if (TrackSegment* seg = TrackSegment::Of(gameObject())) {
      // Start runs later, from a frame, so it switches to the segment's own draws itself, until
      // the end of this block.
      Random::Scope own(seg->Draws());
      started = Random::NextU64();
    }
  }
  std::uint64_t woke = 0, started = 0;
};

TEST_F(TrackGeneratorTest, SegmentContentDrawsTheSameWhateverTheBuildPaceAndTheSharedGeneratorDid) {
  TrackSegmentTemplate t = Segment("choice");
  t.prefab = Prefab("choice", [](GameObject& root) { GameObject::Create("Placer", &root)->AddComponent<Chooser>(); });
  auto build = [&](bool paced, std::uint64_t sharedSeed, std::uint64_t seed) {
    TrackGenerator::clockPaced = paced;
    Random::Seed(sharedSeed);
    auto* g = Make(OneLayout({Sequence("Road", std::vector<TrackSegmentTemplate>(12, t))}));
    g->seed = seed;
    g->initialSegments = 2;
    g->StartGeneration();
    std::vector<std::pair<std::uint64_t, std::uint64_t>> out;
    // Thirty frames cover the 12 segments even at one a frame. The scene has no follower and
    // nothing is trimmed, so all 12 can be read back afterwards.
    for (int i = 0; i < 30; ++i) {
      Frames(1);
      Random::NextU64();  // what else the frame draws: a civilian's clip, a bout's timing
    }
    for (TrackSegment* s : g->Segments()) {
      auto* c = s->gameObject()->GetComponentInChildren<Chooser>();
      out.emplace_back(c->woke, c->started);
    }
    EXPECT_EQ(out.size(), 12u);
    Destroy(g->gameObject());
    Frames(1);
    return out;
  };
  // The baseline. The next line changes pace and shared seed and must match it; the one after
  // changes just the track seed and must differ.
  const auto onePerFrame = build(false, 1, 77);
  EXPECT_EQ(build(true, 2, 77), onePerFrame);
  EXPECT_NE(build(false, 1, 78), onePerFrame);
  const std::set<std::pair<std::uint64_t, std::uint64_t>> distinct(onePerFrame.begin(), onePerFrame.end());
  EXPECT_EQ(distinct.size(), onePerFrame.size()) << "each segment draws its own";
}

TEST_F(TrackGeneratorTest, DebugLinesTraceTheBuiltRoad) {
  auto* g = Make(OneLayout({Sequence("Road", {Segment("a", {30.f, 40.f, 2.f}), Segment("b", {30.f, -40.f, 0.f})})}));
  std::vector<glm::vec3> lines;
  TrackGenerator::CollectDebugLines(lines);
  EXPECT_TRUE(lines.empty()) << "nothing before a track is built";
  g->StartGeneration();
  Frames(2);
  TrackGenerator::CollectDebugLines(lines, 1.f);
  ASSERT_EQ(lines.size() % 2, 0u);
  // The centre line comes first: a chain of one-unit steps from start to end on the path.
  const int steps = static_cast<int>(std::ceil(g->Path().Length()));
  ASSERT_GE(lines.size(), static_cast<std::size_t>(2 * steps));
  for (int i = 0; i < steps; ++i) {
    const glm::vec3 a = lines[static_cast<std::size_t>(2 * i)];
    const glm::vec3 b = lines[static_cast<std::size_t>(2 * i + 1)];
    if (i > 0) {
      EXPECT_EQ(a, lines[static_cast<std::size_t>(2 * i - 1)]);
    }
    // Projecting a point and evaluating there gives the same point back only if it lies on the
    // path.
    EXPECT_LT(glm::length(g->WorldPose(g->ProjectWorld(b)).position - b), 1e-2f);
  }
  // The path is in the generator's space and the lines in the world's; they compare directly
  // because this generator is never moved.
  EXPECT_LT(glm::length(lines[static_cast<std::size_t>(2 * steps - 1)] - g->Path().EndPosition()), 1e-3f);
}

TEST_F(TrackGeneratorTest, BadSetupIsLoggedAndSkipped) {
  // The ready field separates the cases: with no layout at all the generator stays unready, while
  // a layout that yields nothing to build still becomes ready.
  struct Case {
    const char* name;
    TrackTemplate tpl;
    int startLevel;
    const char* message;
    bool ready;
  };
  TrackTemplate twoLayouts = OneLayout({Sequence("Road", {Segment("road")})});
  twoLayouts.layouts.push_back({"Second", {Sequence("Road", {Segment("second")})}});
  TrackSegmentTemplate bare;
  bare.piece = {10.f, 0.f, 0.f};
  const Case kCases[] = {
      {"no layouts", TrackTemplate{"Empty", {}}, 0, "has no layouts", false},
      {"no segments", OneLayout({Sequence("Road", {}), Sequence("Off", {Segment("x")}, false)}), 0,
       "has no enabled sequence with segments", true},
      {"layout out of range", twoLayouts, 5, "startLevel 5 is not a layout (0..1)", true},
      {"template without prefab", OneLayout({Sequence("Road", {bare})}), 0, "has no template", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    // Drops the previous case's messages, which could otherwise satisfy this case's checks.
    logs.clear();
    auto* g = Make(c.tpl, c.name);
    g->startLevel = c.startLevel;
    g->StartGeneration();
    Frames(3);
    EXPECT_TRUE(Logged(LogType::Error, c.message) || Logged(LogType::Warning, c.message));
    EXPECT_TRUE(Logged(LogType::Error, c.name) || Logged(LogType::Warning, c.name)) << "names its owner";
    EXPECT_EQ(g->Ready(), c.ready);
  }
  // The out-of-range layout falls back to the nearest one.
  auto* g = Make(twoLayouts);
  // With two layouts, 9 ends at index 1. The names can be read without running a frame since the
  // first segment is built in the call.
  g->startLevel = 9;
  g->StartGeneration();
  EXPECT_EQ(g->CurrentLayout(), 1);
  EXPECT_EQ(Names(*g), (std::vector<std::string>{"Road/second"}));
}

}  // namespace
}  // namespace engine
