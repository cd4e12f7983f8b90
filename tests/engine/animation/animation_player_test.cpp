/*
 * Plays short clips on a small bone rig and checks poses, weights, events and end callbacks after
 * a counted number of frames. Play and CrossFade return the state that runs a clip on a layer,
 * either the one already there or another copy, and the weights of the states decide how their
 * poses mix on each bone. Higher layers cover lower ones through bone masks and layer weights.
 * Many of the clips move a bone along x, so a blend can be read as one number. Frame counts turn
 * into seconds at 60 frames per second unless a test passes its own step.
 */
#include "engine/animation/animation_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "tests/support/engine_fixture.h"

namespace engine {
namespace {

constexpr float kDt = 1.f / 60.f;

// A clip that holds each listed bone at one local x from start to end (or ramps from..to).
struct BoneX {
  // Slash-separated names below the object that holds the player, such as Hips/Spine/Arm; the
  // object's own name is left out.
  std::string path;
  float from;
  float to;
};
ClipPtr MakeClip(std::string name, float length, bool loop, std::vector<BoneX> bones) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = length;
  c.loop = loop;
  for (const auto& b : bones) {
    BoneTrack& t = c.Track(b.path);
    t.position.SetInterpolation(KeyInterpolation::Linear);
    t.position.AddKey(0.f, {b.from, 0.f, 0.f});
    t.position.AddKey(length, {b.to, 0.f, 0.f});
  }
  return std::make_shared<const AnimationClip>(std::move(c));
}

// Records events and end callbacks in the order they arrive.
class EventSpy : public Component, public AnimationEventReceiver {
 public:
  std::vector<std::string> seen;
  std::string handles = "Step";
  bool OnAnimationEvent(const AnimationEvent& e) override {
    if (e.name != handles) return false;
    seen.push_back(e.name + ":" + std::to_string(e.intParameter));
    return true;
  }
};

class AnimationPlayerTest : public testing_support::EngineTest {
 protected:
  // Tests that loop over cases call this again after resetting the engine, which replaces the
  // pointers to the old rig. Two branches hang from Hips, Spine with Arm and Leg alone, so a mask
  // on Hips/Spine parts them.
  void SetUp() override {
    EngineTest::SetUp();
    rig = GameObject::Create("Rig");
    GameObject* hips = GameObject::Create("Hips", rig);
    GameObject* spine = GameObject::Create("Spine", hips);
    arm = GameObject::Create("Arm", spine);
    leg = GameObject::Create("Leg", hips);
    player = rig->AddComponent<AnimationPlayer>();
  }
  float ArmX() const { return arm->GetTransform().LocalPosition().x; }
  float LegX() const { return leg->GetTransform().LocalPosition().x; }

  GameObject* rig = nullptr;
  GameObject* arm = nullptr;
  GameObject* leg = nullptr;
  AnimationPlayer* player = nullptr;
};

TEST_F(AnimationPlayerTest, CrossFadeBlendsTwoPosesByTheirWeightsAtMidFade) {
  AnimationClip rotA;
  rotA.name = "A";
  rotA.loop = true;
  rotA.Track("Hips/Spine/Arm").rotation.AddKey(0.f, glm::quat(1, 0, 0, 0));
  rotA.Track("Hips/Spine/Arm").position.AddKey(0.f, {0, 0, 0});
  // B copies A and then adds keys at time 0, where A's keys already are. The 10 expected at the
  // end depends on the later key winning over the copied one.
  AnimationClip rotB = rotA;
  rotB.name = "B";
  const glm::quat quarterTurn = glm::angleAxis(glm::radians(90.f), glm::vec3(0, 1, 0));
  rotB.Track("Hips/Spine/Arm").rotation.AddKey(0.f, quarterTurn);
  rotB.Track("Hips/Spine/Arm").position.AddKey(0.f, {10, 0, 0});
  auto a = std::make_shared<const AnimationClip>(rotA);
  auto b = std::make_shared<const AnimationClip>(rotB);

  AnimationState* sa = player->Play(a);
  Frames(3);
  AnimationState* sb = player->CrossFade(b, 0.5f);
  Frames(15);  // 0.25 s of a 0.5 s fade

  // At half the fade both weights are 0.5: x is 0 * 0.5 + 10 * 0.5 = 5, and the turn is 45 of 90
  // degrees.
  EXPECT_NEAR(sa->Weight(), 0.5f, 1e-4f);
  EXPECT_NEAR(sb->Weight(), 0.5f, 1e-4f);
  EXPECT_NEAR(ArmX(), 5.f, 1e-3f);
  const glm::quat half = glm::angleAxis(glm::radians(45.f), glm::vec3(0, 1, 0));
  EXPECT_GT(std::fabs(glm::dot(arm->GetTransform().LocalRotation(), half)), 0.99999f);

  // 15 + 16 = 31 frames, one past the 30 of the fade, so that rounding cannot leave it unfinished.
  // The weights must then be exactly 0 and 1.
  Frames(16);
  EXPECT_EQ(sa->Weight(), 0.f);
  EXPECT_EQ(sb->Weight(), 1.f);
  EXPECT_NEAR(ArmX(), 10.f, 1e-5f);
  EXPECT_EQ(player->CurrentState(0), sb);
}

TEST_F(AnimationPlayerTest, EveryClipStartIsTraced) {
  Trace::CaptureToMemory(true);
  Trace::ClearCaptured();
  player->CrossFade(MakeClip("Run", 1.f, true, {{"Hips", 0.f, 0.f}}), 0.25f);
  player->Play(MakeClip("Hit", 1.f, false, {{"Hips/Spine", 0.f, 0.f}}), 1);
  Trace::CaptureToMemory(false);
  const auto& lines = Trace::Captured();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "animation");
  EXPECT_EQ(lines[0]["object"], "Rig");
  EXPECT_EQ(lines[0]["clip"], "Run");
  EXPECT_EQ(lines[0]["layer"], 0);
  EXPECT_EQ(lines[1]["clip"], "Hit");
  EXPECT_EQ(lines[1]["layer"], 1);
  Trace::ClearCaptured();
}

TEST_F(AnimationPlayerTest, FadeModesRestartOrContinue) {
  struct Case {
    const char* name;
    FadeMode mode;
    bool otherClipInBetween;  // replay while fading out behind another clip
    float expectedTime;       // seconds into the replayed clip right after the call
  };
  // Walk has run 30 frames, 0.5 s, when it is replayed directly. With Hit in between it goes on
  // for 6 more frames while fading out, which makes 0.6 s. FromStart gives 0 either way.
  const Case kCases[] = {
      {"fixed speed, already current", FadeMode::FixedSpeed, false, 0.5f},
      {"fixed speed, fading out", FadeMode::FixedSpeed, true, 0.6f},
      {"from start, already current", FadeMode::FromStart, false, 0.f},
      {"from start, fading out", FadeMode::FromStart, true, 0.f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Engine::Instance().ResetForTests();
    SetUp();
    auto walk = MakeClip("Walk", 2.f, true, {{"Hips/Spine/Arm", 0.f, 2.f}});
    auto hit = MakeClip("Hit", 1.f, false, {{"Hips/Spine/Arm", 7.f, 7.f}});
    AnimationState* first = player->Play(walk);
    Frames(30);
    if (c.otherClipInBetween) {
      player->CrossFade(hit, 0.5f);
      Frames(6);
    }
    AnimationState* again = player->CrossFade(walk, 0.2f, 0, c.mode);
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->Time(), c.expectedTime, 1e-4f);
    EXPECT_EQ(again->Name(), "Walk");
    // A restart of a visible clip keeps the old pass fading out on its own state.
    if (c.mode == FadeMode::FromStart) {
      EXPECT_NE(again, first);
      EXPECT_GT(first->Weight(), 0.f);
    } else {
      EXPECT_EQ(again, first);
    }
  }
}

TEST_F(AnimationPlayerTest, FixedSpeedReplayOfAFinishedClipStartsOver) {
  auto hit = MakeClip("Hit", 0.25f, false, {{"Hips/Spine/Arm", 0.f, 1.f}});
  player->Play(hit);
  // 30 frames are 0.5 s, twice the clip's length, so the clip has finished. FixedSpeed otherwise
  // keeps the time of a state; here that would leave the replay stuck on its last pose.
  Frames(30);
  AnimationState* s = player->CrossFade(hit, 0.1f, 0, FadeMode::FixedSpeed);
  EXPECT_EQ(s->Time(), 0.f);
  EXPECT_FALSE(s->Finished());
}

TEST_F(AnimationPlayerTest, EndCallbackFiresOnceAndIsReplacedByTheNextClip) {
  auto hit = MakeClip("Hit", 0.5f, false, {{"Hips/Spine/Arm", 0.f, 1.f}});
  auto push = MakeClip("Push", 0.5f, false, {{"Hips/Spine/Arm", 1.f, 2.f}});
  std::vector<std::string> calls;
  player->CrossFade(hit, 0.1f, 0, FadeMode::FromStart, [&] { calls.push_back("hit"); });
  Frames(60);
  EXPECT_EQ(calls, (std::vector<std::string>{"hit"}));

  player->Play(hit, 0, FadeMode::FromStart, [&] { calls.push_back("hit2"); });
  // 10 frames are about 0.17 s, well before hit's end at 0.5 s, so hit2 is dropped before it could
  // run.
  Frames(10);
  player->CrossFade(push, 0.1f, 0, FadeMode::FromStart, [&] { calls.push_back("push"); });
  Frames(60);
  EXPECT_EQ(calls, (std::vector<std::string>{"hit", "push"}));

  // A clip started without a callback drops the one installed before it.
  player->Play(hit, 0, FadeMode::FromStart, [&] { calls.push_back("lost"); });
  player->Play(push);
  Frames(60);
  EXPECT_EQ(calls, (std::vector<std::string>{"hit", "push"}));
}

TEST_F(AnimationPlayerTest, EndCallbackMayStartTheFollowUpClip) {
  auto hit = MakeClip("Hit", 0.5f, false, {{"Hips/Spine/Arm", 3.f, 3.f}});
  auto run = MakeClip("Run", 1.f, true, {{"Hips/Spine/Arm", 9.f, 9.f}});
  int runEnds = 0;
  // The callback runs during the frame update and starts a clip from there, so the player has to
  // cope with a change of its states while it works on them.
  player->Play(hit, 0, FadeMode::FromStart, [&] {
    AnimationState* s = player->CrossFade(run, 0.f, 0, FadeMode::FixedSpeed);
    s->SetOnEnd([&] { ++runEnds; });
  });
  Frames(31);
  ASSERT_NE(player->CurrentState(0), nullptr);
  EXPECT_EQ(player->CurrentState(0)->Name(), "Run");
  // Speed changes find the state by its clip (the run speed follows the power bar).
  EXPECT_EQ(player->FindState(*run), player->CurrentState(0));
  EXPECT_EQ(player->FindState("Hit")->Name(), "Hit");
  EXPECT_EQ(player->FindState("Swim"), nullptr);
  Frames(1);
  EXPECT_NEAR(ArmX(), 9.f, 1e-5f);
  // With the frame before, that is 126 frames, about 2.1 s of a one-second loop, hence two ends.
  Frames(125);  // a looping clip reports every loop end
  EXPECT_EQ(runEnds, 2);
}

TEST_F(AnimationPlayerTest, MaskedLayerMovesOnlyItsBonesAndFadingItOutShowsTheBase) {
  auto base = MakeClip("Base", 1.f, true, {{"Hips/Spine/Arm", 0.f, 0.f}, {"Hips/Leg", 0.f, 0.f}});
  auto upper = MakeClip("Upper", 1.f, true, {{"Hips/Spine/Arm", 10.f, 10.f}, {"Hips/Leg", 10.f, 10.f}});
  player->SetLayerMask(1, BoneMask::Subtree(*rig, "Hips/Spine"));
  player->Play(base);
  player->Play(upper, 1);
  Frames(2);
  EXPECT_NEAR(ArmX(), 10.f, 1e-5f);
  // Upper keys the leg with 10 as well, but the mask limits layer 1 to Spine and what is below it,
  // so the base's 0 stays.
  EXPECT_NEAR(LegX(), 0.f, 1e-5f);

  // The layer's weight falls from 1 to 0 in 0.5 s. After 15 frames it is 0.5 and the arm sits at 0
  // * 0.5 + 10 * 0.5 = 5.
  player->FadeLayerWeight(1, 0.f, 0.5f);
  Frames(15);
  EXPECT_NEAR(player->LayerWeight(1), 0.5f, 1e-4f);
  EXPECT_NEAR(ArmX(), 5.f, 1e-3f);
  Frames(16);
  EXPECT_EQ(player->LayerWeight(1), 0.f);
  EXPECT_NEAR(ArmX(), 0.f, 1e-5f);
  EXPECT_NEAR(LegX(), 0.f, 1e-5f);

  // Playing on the faded layer brings it back.
  player->CrossFade(upper, 0.25f, 1, FadeMode::FromStart);
  Frames(16);
  EXPECT_EQ(player->LayerWeight(1), 1.f);
  EXPECT_NEAR(ArmX(), 10.f, 1e-5f);

  // A whole-body clip takes the masked bones back too.
  player->CrossFadeWholeBody(base, 0.f);
  Frames(1);
  EXPECT_NEAR(ArmX(), 0.f, 1e-5f);
}

TEST_F(AnimationPlayerTest, EventsFireOncePerPassWhateverTheFrameTime) {
  AnimationClip c;
  c.name = "Run";
  c.length = 1.f;
  c.loop = true;
  c.Track("Hips").position.AddKey(0.f, {0, 0, 0});
  // Event times are fractions of the clip's length; with a length of 1 s they are seconds too.
  c.AddEvent(0.f, "Step", 0);
  c.AddEvent(0.5f, "Step", 1);
  c.AddEvent(1.f, "Step", 2);  // the end of a pass, before the next pass starts
  auto clip = std::make_shared<const AnimationClip>(c);

  // 2.8 s of play in steps from one 60 fps frame up to the whole run in one step (a frame of
  // game time is capped, so the long steps come from a fast clip).
  struct Case {
    float dt;
    float speed;
    int frames;
  };
  // Frames times step times speed is 2.8 s in each row, such as 4 * 0.175 * 4 or 1 * 0.25 * 11.2.
  // The last row crosses two loop ends in a single frame and still has to send all eight events in
  // order.
  const Case kCases[] = {{1.f / 60.f, 1.f, 168}, {0.1f, 1.f, 28}, {0.175f, 4.f, 4}, {0.2f, 7.f, 2}, {0.25f, 11.2f, 1}};
  // Two whole passes give 0, 1, 2 twice; the third stops at 0.8, past the events at 0 and 0.5 but
  // short of the one at 1.
  const std::vector<std::string> want = {"Step:0", "Step:1", "Step:2", "Step:0", "Step:1",
                                         "Step:2", "Step:0", "Step:1"};
  for (const auto& k : kCases) {
    SCOPED_TRACE("step " + std::to_string(k.dt * k.speed));
    Engine::Instance().ResetForTests();
    SetUp();
    auto* spy = rig->AddComponent<EventSpy>();
    player->Play(clip)->SetSpeed(k.speed);
    Frames(k.frames, k.dt);
    EXPECT_EQ(spy->seen, want);
  }
}

TEST_F(AnimationPlayerTest, NonLoopingClipFiresEachEventOnceEvenInOneLongFrame) {
  AnimationClip c;
  c.name = "Jump";
  c.length = 0.8f;
  c.Track("Hips").position.AddKey(0.f, {0, 0, 0});
  c.AddEvent(0.1f, "Step", 1);
  c.AddEvent(1.f, "Step", 2);
  auto clip = std::make_shared<const AnimationClip>(c);
  auto* spy = rig->AddComponent<EventSpy>();
  int ends = 0;
  player->Play(clip, 0, FadeMode::FromStart, [&] { ++ends; })->SetSpeed(10.f);
  // One frame of 0.25 s at speed 10 is 2.5 s of clip time, over three times the 0.8 s length. The
  // 30 frames after it must not send an event or an end again.
  Frames(1, 0.25f);
  Frames(30);
  EXPECT_EQ(spy->seen, (std::vector<std::string>{"Step:1", "Step:2"}));
  EXPECT_EQ(ends, 1);
}

TEST_F(AnimationPlayerTest, AnEventNobodyHandlesIsReportedOnce) {
  AnimationClip c;
  c.name = "Run";
  c.length = 0.5f;
  c.loop = true;
  c.Track("Hips").position.AddKey(0.f, {0, 0, 0});
  c.AddEvent(0.5f, "Land", 0);
  player->Play(std::make_shared<const AnimationClip>(c));
  // 120 frames are four passes of 0.5 s, so Land comes up several times but may be reported once.
  Frames(120);
  int reports = 0;
  for (auto& [type, text] : logs) reports += text.find("sends event Land") != std::string::npos ? 1 : 0;
  EXPECT_EQ(reports, 1);
  EXPECT_TRUE(Logged(LogType::Warning, "clip Run sends event Land but no component of the object handles it"));
}

TEST_F(AnimationPlayerTest, NormalizedTimeOnAPausedClipGivesThatPose) {
  auto squeeze = MakeClip("Squeeze", 2.f, false, {{"Hips/Spine/Arm", 0.f, 8.f}});
  AnimationState* s = player->Play(squeeze);
  // Speed 0 stops the clock of the state, but the pose is still written: x is 8 * 0.5 = 4, later 8
  // * 0.25 = 2.
  s->SetSpeed(0.f);
  s->SetNormalizedTime(0.5f);
  Frames(3);
  EXPECT_NEAR(ArmX(), 4.f, 1e-5f);
  EXPECT_FLOAT_EQ(s->NormalizedTime(), 0.5f);
  s->SetNormalizedTime(0.25f);
  Frames(1);
  EXPECT_NEAR(ArmX(), 2.f, 1e-5f);
  // The bone holds the pose while the whole player is off (a ragdoll takes over).
  player->SetEnabled(false);
  // The new time is stored while the player is off and takes effect once it is on again: the arm
  // goes from -3 to 8, the clip's end.
  s->SetNormalizedTime(1.f);
  arm->GetTransform().SetLocalPosition({-3.f, 0, 0});
  Frames(3);
  EXPECT_EQ(ArmX(), -3.f);
  player->SetEnabled(true);
  Frames(1);
  EXPECT_NEAR(ArmX(), 8.f, 1e-5f);
}

TEST_F(AnimationPlayerTest, PausedGameStallsGameTimePlayersButNotRealTimeOnes) {
  auto ramp = MakeClip("Ramp", 1.f, false, {{"Hips/Spine/Arm", 0.f, 1.f}});
  GameObject* preview = GameObject::Create("Preview");
  GameObject::Create("Arm", preview);
  auto* previewPlayer = preview->AddComponent<AnimationPlayer>();
  previewPlayer->SetUnscaledTime(true);
  auto ramp2 = MakeClip("Ramp2", 1.f, false, {{"Arm", 0.f, 1.f}});
  AnimationState* game = player->Play(ramp);
  AnimationState* real = previewPlayer->Play(ramp2);
  Time::SetTimeScale(0.f);
  Frames(30);
  EXPECT_EQ(game->Time(), 0.f);
  // Unscaled time ignores the scale of 0: 30 frames give 0.5 s and x = 0.5, while the other player
  // stays at 0.
  EXPECT_NEAR(real->Time(), 0.5f, 1e-4f);
  EXPECT_NEAR(preview->Find("Arm")->GetTransform().LocalPosition().x, 0.5f, 1e-4f);
}

TEST_F(AnimationPlayerTest, LoopingClipKeepsTimeOverAnHourOfFrames) {
  AnimationClip c;
  c.name = "Idle";
  c.length = 1.f;
  c.loop = true;
  c.Track("Hips").position.AddKey(0.f, {0, 0, 0});
  c.AddEvent(0.5f, "Step", 0);
  auto* spy = rig->AddComponent<EventSpy>();
  AnimationState* s = player->Play(std::make_shared<const AnimationClip>(c));
  // 216000 frames, or 3600 passes. The event sits mid-pass, so a small rounding error at the end
  // of the run cannot change the count.
  Frames(60 * 60 * 60);
  EXPECT_EQ(spy->seen.size(), 3600u);
  // NormalizedTime counts finished passes as well, 3600 here, whereas Time is wrapped into the
  // current pass and stays below the length.
  EXPECT_NEAR(s->NormalizedTime(), 3600.f, 0.05f);
  EXPECT_GE(s->Time(), 0.f);
  EXPECT_LT(s->Time(), 1.f);
}

TEST_F(AnimationPlayerTest, BadRequestsAreLoggedAndChangeNothing) {
  auto walk = MakeClip("Walk", 1.f, true, {{"Hips/Spine/Arm", 4.f, 4.f}, {"Hips/Tail", 1.f, 1.f}});
  // Hips/Tail is not in the rig. The clip plays all the same, with a warning, and moves the bone
  // it can find.
  EXPECT_NE(player->Play(walk), nullptr);
  EXPECT_TRUE(Logged(LogType::Warning, "clip Walk moves \"Hips/Tail\", which is not under the object"));
  EXPECT_EQ(player->Play(nullptr), nullptr);
  EXPECT_EQ(player->Play(walk, AnimationPlayer::kMaxLayers), nullptr);
  EXPECT_TRUE(Logged(LogType::Error, "asks for layer 4, but layers run 0..3"));
  // A negative speed becomes 0 and does not play backwards; the arm still holds 4, the same at any
  // time of Walk.
  player->CurrentState(0)->SetSpeed(-2.f);
  EXPECT_EQ(player->CurrentState(0)->Speed(), 0.f);
  Frames(2);
  EXPECT_NEAR(ArmX(), 4.f, 1e-5f);
  EXPECT_EQ(player->CurrentState(0)->Name(), "Walk");
}

TEST_F(AnimationPlayerTest, ClipOnTheObjectItselfAndBonesOnlyOneClipMoves) {
  AnimationClip shake;
  shake.name = "Shake";
  shake.length = 0.5f;
  shake.Track("").position.AddKey(0.f, {0, 1, 0});
  shake.Track("").position.AddKey(0.5f, {0, 1, 0});
  player->Play(std::make_shared<const AnimationClip>(shake));
  Frames(1);
  EXPECT_EQ(rig->GetTransform().LocalPosition(), glm::vec3(0, 1, 0));
  // The leg is never keyed: code may move it freely.
  leg->GetTransform().SetLocalPosition({0, -2, 0});
  Frames(2);
  EXPECT_EQ(LegX(), 0.f);
  EXPECT_EQ(leg->GetTransform().LocalPosition().y, -2.f);
}

// A clip turning and moving every bone it names, each bone a little differently, so blends of
// three or more clips come out differently when they are summed in another order.
ClipPtr MakeSwingClip(std::string name, float length, bool loop, float angle, std::vector<std::string> paths) {
  AnimationClip c;
  c.name = std::move(name);
  c.length = length;
  c.loop = loop;
  // Grows by 0.61 for each path: 1, 1.61, 2.22 and so on, which gives each bone its own angle,
  // axis and offset.
  float k = 1.f;
  for (const auto& path : paths) {
    BoneTrack& t = c.Track(path);
    // Five keys at quarters of the length, so i = 4 falls on the end. At i = 0 the sine is 0 and
    // the bone is not turned.
    for (int i = 0; i <= 4; ++i) {
      const float at = length * static_cast<float>(i) / 4.f;
      const float a = glm::radians(angle * k * std::sin(static_cast<float>(i) * 1.3f));
      t.rotation.AddKey(at, glm::angleAxis(a, glm::normalize(glm::vec3(0.3f * k, 1.f, 0.7f))));
      t.position.AddKey(at, glm::vec3(0.1f * k * static_cast<float>(i), 0.37f * angle / 90.f, -0.2f * k));
    }
    k += 0.61f;
  }
  return std::make_shared<const AnimationClip>(std::move(c));
}

TEST_F(AnimationPlayerTest, APreparedPlayerPosesBitForBitAsOneThatBindsOnFirstPlay) {
  // Two rigs alike; the first plays with nothing prepared, the second was prepared in another
  // order than the clips are first played.
  struct Rig {
    GameObject* root;
    AnimationPlayer* player;
    std::vector<GameObject*> bones;
  };
  const std::vector<std::string> paths = {"Hips", "Hips/Spine", "Hips/Spine/Arm", "Hips/Leg"};
  auto build = [&](const char* name) {
    Rig r{GameObject::Create(name), nullptr, {}};
    for (const auto& path : paths) {
      const auto slash = path.rfind('/');
      // A path splits at its last slash: Hips/Spine/Arm gives parent Hips/Spine and name Arm. The
      // parent must exist already, so paths lists parents before children.
      GameObject* parent = slash == std::string::npos ? r.root : r.root->Find(path.substr(0, slash));
      r.bones.push_back(GameObject::Create(path.substr(slash == std::string::npos ? 0 : slash + 1), parent));
      r.bones.back()->GetTransform().SetLocalPosition({0.f, 0.5f, 0.1f * static_cast<float>(r.bones.size())});
    }
    r.player = r.root->AddComponent<AnimationPlayer>();
    r.player->SetLayerMask(1, BoneMask::Subtree(*r.root, "Hips/Spine"));
    return r;
  };
  Rig lazy = build("Lazy");
  Rig ready = build("Ready");
  auto walk = MakeSwingClip("Walk", 1.1f, true, 40.f, paths);
  auto run = MakeSwingClip("Run", 0.7f, true, 170.f, paths);
  auto jump = MakeSwingClip("Jump", 0.6f, false, -120.f, {"Hips", "Hips/Leg", "Hips/Spine"});
  auto punch = MakeSwingClip("Punch", 0.4f, false, 95.f, {"Hips/Spine", "Hips/Spine/Arm"});
  ready.player->Prepare(punch, 1, FadeMode::FromStart);
  ready.player->Prepare(jump, 0);
  ready.player->Prepare(run, 0);
  ready.player->Prepare(walk, 0);
  ready.player->Prepare(walk, 0);  // again: nothing more

  struct Step {
    int frame;
    const ClipPtr* clip;
    float fade;
    int layer;
    FadeMode mode;
  };
  // Jump starts at frame 30, while run's 30-frame fade from frame 20 has 20 frames to go, so walk
  // still shows. The punches at 34, 37 and 39 are closer together than their 6-frame fade.
  const Step kScript[] = {
      {0, &walk, 0.f, 0, FadeMode::FixedSpeed},     {20, &run, 0.5f, 0, FadeMode::FixedSpeed},
      {30, &jump, 0.5f, 0, FadeMode::FixedSpeed},   // three clips visible at once
      {34, &punch, 0.1f, 1, FadeMode::FromStart},   {37, &punch, 0.1f, 1, FadeMode::FromStart},
      {39, &punch, 0.1f, 1, FadeMode::FromStart},   // restarts while the last pass still shows
      {45, &walk, 0.3f, 0, FadeMode::FixedSpeed},   {48, &run, 0.3f, 0, FadeMode::FixedSpeed},
      {80, &punch, 0.1f, 1, FadeMode::FromStart},
  };
  for (int frame = 0; frame < 120; ++frame) {
    SCOPED_TRACE(frame);
    for (const Step& s : kScript) {
      if (s.frame != frame) continue;
      AnimationState* a = lazy.player->CrossFade(*s.clip, s.fade, s.layer, s.mode);
      AnimationState* b = ready.player->CrossFade(*s.clip, s.fade, s.layer, s.mode);
      ASSERT_TRUE(a && b);
      EXPECT_EQ(a->Name(), b->Name());
    }
    Frames(1);
    for (std::size_t i = 0; i < paths.size(); ++i) {
      SCOPED_TRACE(paths[i]);
      const Transform& x = lazy.bones[i]->GetTransform();
      const Transform& y = ready.bones[i]->GetTransform();
      // No tolerance: floating-point sums depend on their order, so a bone that mixed its clips in
      // another order could differ in the last bits.
      ASSERT_EQ(x.LocalPosition(), y.LocalPosition());
      ASSERT_EQ(x.LocalRotation(), y.LocalRotation());
      ASSERT_EQ(x.LocalScale(), y.LocalScale());
    }
    for (int l = 0; l < 2; ++l) ASSERT_EQ(lazy.player->LayerWeight(l), ready.player->LayerWeight(l));
  }
  // Shows that the comparison covered both ways: the first player built states while playing, the
  // second had them ready.
  EXPECT_GT(lazy.player->StatesBuiltInPlay(), 0);
  EXPECT_EQ(ready.player->StatesBuiltInPlay(), 0);
  EXPECT_EQ(lazy.player->BoneCount(), ready.player->BoneCount());
}

TEST_F(AnimationPlayerTest, PreparedStatesCoverEveryRestartTheirFadeModeAllows) {
  auto hit = MakeClip("Hit", 1.f, false, {{"Hips/Spine/Arm", 0.f, 1.f}});
  auto walk = MakeClip("Walk", 1.f, true, {{"Hips/Leg", 0.f, 1.f}});
  player->Prepare(hit, 1, FadeMode::FromStart);
  player->Prepare(walk, 0, FadeMode::FixedSpeed);
  EXPECT_EQ(player->FindState("Hit"), nullptr);  // prepared, not yet played
  player->Play(walk);
  // More restarts than copies kept: the faintest copy is taken over, nothing new is built.
  for (int i = 0; i < 2 * AnimationPlayer::kMaxCopiesPerClip; ++i) {
    ASSERT_NE(player->CrossFade(hit, 0.5f, 1, FadeMode::FromStart), nullptr);
    // Restarts come 2 frames apart with a 30-frame fade, so earlier copies are still visible when
    // the next is asked for.
    Frames(2);
  }
  EXPECT_EQ(player->StatesBuiltInPlay(), 0);
  // The same clip on another layer, or restarted in a mode it was not prepared for, is built then.
  player->CrossFade(walk, 0.5f, 0, FadeMode::FromStart);
  // Walk was prepared for FixedSpeed, which goes on with one state; restarting it while it is
  // visible takes a second one.
  EXPECT_EQ(player->StatesBuiltInPlay(), 1);
  // Hit was prepared for layer 1, and states are not shared between layers.
  player->Play(hit, 2);
  EXPECT_EQ(player->StatesBuiltInPlay(), 2);
  player->Prepare(nullptr, 0);
  EXPECT_TRUE(Logged(LogType::Warning, "no clip to prepare for layer 0"));
}

}  // namespace
}  // namespace engine
