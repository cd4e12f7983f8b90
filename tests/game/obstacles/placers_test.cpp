// Placers, pickups and effects.
#include <gtest/gtest.h>

#include "engine/render/particle_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/track/track_generator.h"
#include "game/obstacles/loot_gem.h"
#include "game/obstacles/loot_power.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_placer.h"
#include "game/obstacles/particles_pool_object.h"
#include "game/player_data/persisted_keys.h"
#include "tests/game/obstacles/obstacle_test_support.h"
#include "tests/game/obstacles/run_scene.h"

namespace game {
namespace {

using obstacle_testing::ObstacleTest;
using obstacle_testing::RunSceneTest;

// Counts how often a template of the catalog was created.
class CreationSpy : public ObstacleBase {
 public:
  void OnCreateObstacle() override { ++created; }
  // Shared by all spies and kept between tests, so the fixture resets it. It counts creations, and
  // destroying a copy does not lower it.
  static inline int created = 0;
};

engine::Prefab SpyTemplate(const std::string& name) {
  return engine::Prefab(name, [](engine::GameObject& root) {
    // The offset of 1 lets the tests see that a copy keeps its template's local position under the
    // placer.
    root.GetTransform().SetLocalPosition({0.f, 0.f, 1.f});
    root.AddComponent<CreationSpy>();
  });
}

class PlacerTest : public RunSceneTest {
 protected:
  void SetUp() override {
    RunSceneTest::SetUp();
    BuildRun();
    CreationSpy::created = 0;
    segment = engine::GameObject::Create("Segment");
    // Fills the catalog by hand with one template per list. Each has its own name and there is
    // nothing to draw between, so the results do not depend on chance.
    manager->_simpleObstacle = {{ObstacleType::DeathWall, {SpyTemplate("death")}}};
    manager->_guesWall = {{ObstacleType::FracturedWallBrick, {SpyTemplate("guess")}}};
    manager->_finishWalls = {SpyTemplate("finish")};
    manager->_gemLink = engine::Prefab("Gem", [](engine::GameObject& r) { r.AddComponent<LootGem>(); });
    manager->_keyLink = engine::Prefab("Key", [](engine::GameObject& r) { r.AddComponent<LootKey>(); });
    auto food = [](const std::string& name) {
      return engine::Prefab(name, [](engine::GameObject& r) {
        // Food gets a named effect so that the test can find the sparkle by that name after the
        // pickup.
        r.AddComponent<LootPower>()->_fxLink = engine::Prefab("Sparkle", [](engine::GameObject&) {});
      });
    };
    manager->_powerPackData = {
        {PowerPackType::Protein, {{PowerLootType::Small, {food("shake")}}, {PowerLootType::Big, {food("tub")}}}}};
  }
  ObstaclePlacer* Placer(ObstacleType t, float chance = 1.f, bool finish = false, bool queued = false) {
    engine::GameObject* g = engine::GameObject::Create("Placer", segment);
    // Turned by 30 degrees so that a copy with an identity local rotation is shown to follow its
    // placer instead of standing square to the world.
    g->GetTransform().SetLocalRotation(engine::QuatFromEuler({0.f, 30.f, 0.f}));
    auto* p = g->AddComponent<ObstaclePlacer>();
    p->type = t;
    p->spawnChance = chance;
    p->isFinishWall = finish;
    p->queuedObstacle = queued;
    return p;
  }
  engine::GameObject* segment = nullptr;
};

TEST_F(PlacerTest, PlacersCopyTheirKindOntoThemselvesWhenTheyStart) {
  struct Case {
    ObstacleType type;
    float chance;
    bool finish;
    const char* placed;
  };
  // Chance decides only for an ordinary kind: at 0 the death wall is left out, yet a None placer
  // still takes a guess wall and a finish placer a finish wall.
  const Case kCases[] = {
      {ObstacleType::DeathWall, 1.f, false, "death"}, {ObstacleType::DeathWall, 0.f, false, nullptr},
      {ObstacleType::None, 0.f, false, "guess"},      {ObstacleType::DeathWall, 0.f, true, "finish"},
      {ObstacleType::Jumper, 1.f, false, nullptr},  // no catalog entry: an error, nothing placed
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << Name(c.type) << " chance " << c.chance << (c.finish ? " finish" : ""));
    ObstaclePlacer* p = Placer(c.type, c.chance, c.finish);
    // Nothing is placed when the component is added. The fields are set first, and the placer
    // reads them when it starts in this frame.
    Frames(1);
    if (!c.placed) {
      EXPECT_EQ(p->CurrentObject(), nullptr);
      continue;
    }
    ASSERT_NE(p->CurrentObject(), nullptr);
    engine::GameObject* copy = p->CurrentObject()->gameObject();
    EXPECT_EQ(copy->Parent(), p->gameObject());
    EXPECT_EQ(copy->GetTransform().LocalPosition(), glm::vec3(0.f, 0.f, 1.f));
    EXPECT_EQ(copy->GetTransform().LocalRotation(), glm::quat(1.f, 0.f, 0.f, 0.f));
  }
  // Of the five cases only the guess, death and finish placers create something, one copy each.
  EXPECT_EQ(CreationSpy::created, 3);
  EXPECT_TRUE(Logged(engine::LogType::Error, "no templates for Jumper"));
}

TEST_F(PlacerTest, RegeneratingReplacesTheCopy) {
  ObstaclePlacer* p = Placer(ObstacleType::DeathWall);
  Frames(1);
  // The reference turns false once its object is destroyed, so it can tell a replaced copy from
  // one that was merely hidden.
  engine::ObjectRef<ObstacleBase> first = p->CurrentObject();
  p->GenerateObstacle();
  Frames(1);
  EXPECT_FALSE(first);
  // Regenerating must remove the old copy as well as add a new one, or two would stand on top of
  // each other.
  EXPECT_EQ(p->gameObject()->ChildCount(), 1u);
}

TEST_F(PlacerTest, QueuedPlacerWorksOffOnePlacerPerFrame) {
  auto* queue = segment->AddComponent<ObstaclePlacerQueued>();
  std::vector<ObstaclePlacer*> placers;
  // Index 2 is the only placer not marked as queued, so it creates its copy by itself although it
  // is also on the queue's list.
  for (int i = 0; i < 4; ++i) placers.push_back(Placer(ObstacleType::DeathWall, 1.f, false, i != 2));
  for (auto* p : placers) queue->_obstaclesList.emplace_back(p);
  std::vector<int> perFrame;
  for (int f = 0; f < 6; ++f) {
    Frames(1);
    // The recorded value is a running total. It goes from 1 to 3 in frame 2, stands still while
    // index 2 takes its turn, and reaches 4 with the last entry.
    perFrame.push_back(CreationSpy::created);
  }
  // Frame 1: only the direct placer (index 2). Frame 2: entry 0, and entry 1 at that frame's end;
  // then one entry a frame, index 2 taking its turn without creating anything.
  EXPECT_EQ(perFrame, (std::vector<int>{1, 3, 3, 4, 4, 4}));
}

TEST_F(PlacerTest, KeysReplaceGemsByLevelParityKeysHeldAndLevelState) {
  // The value is text holding a JSON list: the first number is the chance on even levels, the
  // second on odd ones. 100 and 0 remove the luck from the test.
  obstacle_testing::Configure({{"chestKeyChance", "[100, 0]"}});  // even levels always, odd levels never
  struct Case {
    int level, keysHeld;
    bool started, keyAlready, key;
  };
  // Level 4 with 2 keys held is the only row that gives a key. Level 3 has chance 0; levels 2 and
  // 6 have chance 100 but are ruled out by the low level and by the 3 keys already held.
  const Case kCases[] = {
      {4, 2, true, false, true},  {3, 2, true, false, false}, {2, 0, true, false, false}, {1, 0, true, false, false},
      {6, 3, true, false, false}, {4, 0, false, false, false}, {4, 0, true, true, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "level " << c.level << ", keys " << c.keysHeld << (c.started ? "" : ", not started")
                                      << (c.keyAlready ? ", key placed" : ""));
    // Level, wallet, state and flag must all be set before the frame below, in which the new spot
    // makes its choice.
    Set(Keys::CurrentPlayerLevel, c.level);
    wallet->SetTotalKeys(c.keysHeld);
    Level().SetLevelState(c.started ? LevelDataState::Started : LevelDataState::NotStarted);
    Level().KeyGenerated = c.keyAlready;
    auto* spot = engine::GameObject::Create("Gems", segment)->AddComponent<LootGemPlacer>();
    Frames(1);
    EXPECT_EQ(spot->CurrentKey() != nullptr, c.key);
    // A spot holds exactly one of the two: whenever the key is refused, a gem takes its place, so
    // no spot stays empty.
    EXPECT_EQ(spot->CurrentGem() != nullptr, !c.key);
    // Placing a key sets the flag, and a spot that gets a gem must not clear a flag set earlier.
    EXPECT_EQ(Level().KeyGenerated, c.key || c.keyAlready);
  }
}

TEST_F(PlacerTest, OneKeyALevelAtMost) {
  obstacle_testing::Configure({{"chestKeyChance", "[100, 100]"}});
  Set(Keys::CurrentPlayerLevel, 5);
  Level().SetLevelState(LevelDataState::Started);
  int keys = 0;
  // All five spots start in the same frame with a chance of 100. The first to place a key sets
  // KeyGenerated and the other four fall back to gems.
  for (int i = 0; i < 5; ++i) engine::GameObject::Create("Gems", segment)->AddComponent<LootGemPlacer>();
  Frames(1);
  for (auto* spot : segment->GetComponentsInChildren<LootGemPlacer>()) keys += spot->CurrentKey() != nullptr;
  EXPECT_EQ(keys, 1);
}

// The whole level stands before the run: on a track, the stretch laid for the start never holds
// the key, and the road past it may, whether or not the run has started.
TEST_F(PlacerTest, OnATrackTheKeyLiesPastTheRoadLaidForTheStart) {
  obstacle_testing::Configure({{"chestKeyChance", "[100, 100]"}});
  Set(Keys::CurrentPlayerLevel, 5);
  // A loose spot gets no key before the start, as the not-started row of the parity test shows. On
  // a track the position of the segment decides instead.
  Level().SetLevelState(LevelDataState::NotStarted);
  engine::TrackSequence road{"Run", true, {}, 0};
  for (int i = 0; i < 4; ++i) {
    engine::TrackSegmentTemplate t;
    t.piece = {20.f, 0.f, 0.f};
    t.prefab = engine::Prefab("Gems", [](engine::GameObject& r) {
      engine::GameObject::Create("Spot", &r)->AddComponent<LootGemPlacer>();
    });
    road.segments.push_back(t);
  }
  engine::TrackTemplate tpl{"Track", {{"Layout", {road}}}};
  auto* g = engine::GameObject::Create("Generator")->AddComponent<engine::TrackGenerator>(tpl);
  // Makes segments 0 and 1 the stretch laid for the start, leaving 2 and 3 as the road past it.
  g->initialSegments = 2;
  g->StartGeneration();
  Frames(6);
  // Generation is spread over frames, so the test makes sure that all segments exist before it
  // looks into them.
  ASSERT_TRUE(g->Finished());
  std::vector<bool> keys;
  for (engine::TrackSegment* seg : g->Segments())
    keys.push_back(seg->gameObject()->GetComponentInChildren<LootGemPlacer>()->CurrentKey() != nullptr);
  // With a chance of 100 the key lands on segment 2, the first one past the start. Segment 3 stays
  // without because the level already has its key.
  EXPECT_EQ(keys, (std::vector<bool>{false, false, true, false}));
}

TEST_F(PlacerTest, FoodFeedsThePowerBarOnce) {
  struct Case {
    PowerLootType size;
    float added;
    const char* sound;
    const char* haptic;
  };
  const Case kCases[] = {{PowerLootType::Big, 10.f, "PM_FoodBig", "selection"},
                         {PowerLootType::Small, 5.f, "PM_FoodSmall", "light"}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(Name(c.size));
    // Each case begins again at 30, so the gain can be read off directly: 40 after big food, 35
    // after small.
    SetPower(30.f);
    engine::Trace::ClearCaptured();
    auto* placer = engine::GameObject::Create("Food", segment)->AddComponent<LootPowerPlacer>();
    placer->type = c.size;
    // The size is set before this frame, in which the placer starts and picks a template of that
    // size.
    Frames(1);
    LootPower* food = placer->CurrentObject();
    ASSERT_NE(food, nullptr);
    EXPECT_EQ(food->currentType, c.size);
    food->OnLootPower();
    // A second pickup in the same moment must give nothing: power, sound, haptic and mission all
    // stay at a single entry.
    food->OnLootPower();
    EXPECT_EQ(Level().CurrentPower, 30.f + c.added);
    EXPECT_EQ(Sounds(), std::vector<std::string>{c.sound});
    EXPECT_EQ(Haptics(), std::vector<std::string>{c.haptic});
    EXPECT_EQ(Missions(), std::vector<std::string>{"CollectPower"});
    EXPECT_FALSE(food->gameObject()->ActiveSelf());
    // The sparkle hangs under the placer and not under the food, which is switched off on pickup
    // and would hide its own effect.
    EXPECT_NE(placer->gameObject()->Find("Sparkle"), nullptr);
  }
  const auto traced = Traced("food");
  ASSERT_EQ(traced.size(), 1u);  // the trace was cleared before the second case
  EXPECT_EQ(traced[0]["amount"], 5.f);
}

TEST_F(PlacerTest, GemsAndKeysFeedTheLevelOnce) {
  // Read beforehand because the wallet may not start at zero; only the increase by one matters.
  const int keysBefore = wallet->TotalKeys();
  auto* gem = engine::GameObject::Create("Gem", segment)->AddComponent<LootGem>();
  auto* key = engine::GameObject::Create("Key", segment)->AddComponent<LootKey>();
  gem->OnLootGem();
  gem->OnLootGem();
  key->OnLootKey();
  key->OnLootKey();
  EXPECT_EQ(Level().GemsLooted, 1);
  EXPECT_EQ(wallet->TotalKeys(), keysBefore + 1);
  EXPECT_EQ(Sounds(), (std::vector<std::string>{"PM_Money", "PM_Key"}));
  EXPECT_FALSE(gem->gameObject()->ActiveSelf());
  EXPECT_FALSE(key->gameObject()->ActiveSelf());
}

TEST_F(PlacerTest, FoodPackChangeRegeneratesTheFood) {
  auto* placer = engine::GameObject::Create("Food", segment)->AddComponent<LootPowerPlacer>();
  Frames(1);
  engine::ObjectRef<LootPower> first = placer->CurrentObject();
  ObstacleManager::OnPickUpChanged.Raise();
  Frames(1);
  // The old food must be destroyed, not just hidden, and a new one stands in its place after the
  // same frame.
  EXPECT_FALSE(first);
  EXPECT_NE(placer->CurrentObject(), nullptr);
}

class EffectTest : public ObstacleTest {};

TEST_F(EffectTest, AnEffectStartedInactiveCompletesAtOnce) {
  engine::GameObject* parent = engine::GameObject::Create("Pool");
  engine::GameObject* fxObj = engine::GameObject::Create("Fx", parent);
  auto* fx = fxObj->AddComponent<ParticlesPoolObject>();
  fxObj->AddComponent<engine::ParticleSystem>();
  // Only the parent is switched off. The effect's own flag stays on, so it must look at whether it
  // is active in the whole scene tree.
  parent->SetActive(false);
  int completed = 0;
  // An inactive object gets no updates and could never run down its time, so the callback comes at
  // once and nobody waits for it forever.
  fx->OnCreateFromPool([&] { ++completed; });
  EXPECT_EQ(completed, 1);
}

TEST_F(EffectTest, AnActiveEffectPlaysForItsLifeTimeThenSwitchesOff) {
  engine::GameObject* fxObj = engine::GameObject::Create("Fx");
  auto* fx = fxObj->AddComponent<ParticlesPoolObject>();
  auto* ps = engine::GameObject::Create("Sparks", fxObj)->AddComponent<engine::ParticleSystem>();
  // The only particle system sits on an inactive child, and PSystems() must still find it.
  ps->gameObject()->SetActive(false);
  fx->lifeTime = 0.5f;
  int completed = 0;
  fx->OnCreateFromPool([&] { ++completed; });
  EXPECT_EQ(fx->PSystems().size(), 1u);
  // 0.4 s is short of the life of 0.5 s and 0.6 s is past it, so the callback and the switch-off
  // must fall between the two checks.
  Advance(0.4);
  EXPECT_EQ(completed, 0);
  EXPECT_TRUE(fxObj->ActiveSelf());
  Advance(0.2);
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(fxObj->ActiveSelf());
}

// A sparkle as the pickups carry it: one burst, a short life.
engine::Prefab Sparkle(const std::string& name) {
  return engine::Prefab(name, [](engine::GameObject& root) {
    root.GetTransform().SetLocalPosition({0.f, 0.8f, 0.f});
    auto* fx = root.AddComponent<ParticlesPoolObject>();
    fx->lifeTime = 0.5f;
    fx->playOnStart = true;
    auto* ps = root.AddComponent<engine::ParticleSystem>();
    // Looping, play on awake and the steady rate are all off, so the 12 particles of the burst are
    // the only ones and a doubled start would show up in the count.
    ps->looping = false;
    ps->playOnAwake = false;
    ps->duration = 0.1f;
    ps->rateOverTime = 0.f;
    ps->bursts = {{0.f, 12}};
    // Each particle lives exactly 0.3 s, which is less than the effect's 0.5 s, so they are gone
    // before the copy is switched off.
    ps->startLifetime = {0.3f, 0.3f};
  });
}

TEST_F(EffectTest, WarmedCopiesPlayLikeFreshOnesWithoutBuildingMore) {
  const engine::Prefab fx = Sparkle("WarmSparkle");
  engine::GameObject* placer = engine::GameObject::Create("Placer");
  // Away from the origin on purpose: with the sparkle's own height of 0.8, a copy has to appear at
  // (3, 0.8, 40).
  placer->GetTransform().SetPosition({3.f, 0.f, 40.f});
  ParticlesPoolObject::Warm(fx, 2);
  ASSERT_EQ(ParticlesPoolObject::PooledCopies(fx), 2);
  ParticlesPoolObject::Warm(fx, 2);
  EXPECT_EQ(ParticlesPoolObject::PooledCopies(fx), 2) << "warming again builds nothing";

  // Takes both warmed copies, so the pool has none left and the count must still be 2.
  engine::GameObject* a = ParticlesPoolObject::Spawn(fx, placer);
  engine::GameObject* b = ParticlesPoolObject::Spawn(fx, placer);
  ASSERT_TRUE(a && b);
  EXPECT_NE(a, b) << "a playing copy is not handed out twice";
  EXPECT_EQ(ParticlesPoolObject::PooledCopies(fx), 2);
  EXPECT_EQ(glm::vec3(3.f, 0.8f, 40.f), a->GetTransform().Position()) << "stands where a new copy under the placer would";
  Frames(1);
  EXPECT_EQ(a->GetComponent<engine::ParticleSystem>()->ParticleCount(), 12) << "the burst fires once, on the first frame";
  Advance(0.4);
  EXPECT_TRUE(a->ActiveSelf());
  // About 0.6 s have passed since the spawn, beyond the life of 0.5 s, so both copies are idle
  // again.
  Advance(0.2);
  EXPECT_FALSE(a->ActiveSelf()) << "its life ends on time, once";
  EXPECT_FALSE(b->ActiveSelf());

  EXPECT_EQ(ParticlesPoolObject::Spawn(fx, placer), a) << "a finished copy is the first to go out again";
  engine::GameObject* third = ParticlesPoolObject::Spawn(fx, placer);
  EXPECT_EQ(third, b);
  // Copies a and b were both handed out again just above, so this request finds none free and the
  // pool grows from 2 to 3.
  ParticlesPoolObject::Spawn(fx, placer);
  EXPECT_EQ(ParticlesPoolObject::PooledCopies(fx), 3) << "with every copy playing, one more is made and kept";
}

TEST_F(EffectTest, CopiesOutliveASceneLoadAndStopPlayingAtIt) {
  engine::SceneManager::Instance().Register("EffectsNext", [] { engine::GameObject::Create("NextRoot"); });
  const engine::Prefab fx = Sparkle("LoadSparkle");
  engine::GameObject* placer = engine::GameObject::Create("Placer");
  engine::GameObject* first = ParticlesPoolObject::Spawn(fx, placer);
  ASSERT_NE(first, nullptr);
  // Lets the effect start playing first; otherwise the load would have nothing to stop.
  Frames(1);
  ASSERT_TRUE(first->ActiveSelf());
  engine::SceneManager::Instance().LoadScene("EffectsNext");
  // The load takes effect in the frames after the request, so the pool is checked only then.
  Frames(2);
  EXPECT_EQ(ParticlesPoolObject::PooledCopies(fx), 1) << "the copy survived the load";
  EXPECT_FALSE(first->ActiveSelf()) << "a sparkle of the old scene does not finish over the new one";
  // The old placer belongs to the scene that was left, so a new one is needed. The surviving copy
  // must go to it instead of a second being built.
  engine::GameObject* again = ParticlesPoolObject::Spawn(fx, engine::GameObject::Create("NewPlacer"));
  EXPECT_EQ(again, first);
  Frames(1);
  // A full burst of 12 shows that the stopped copy was properly rewound and does not carry on from
  // where the load cut it off.
  EXPECT_EQ(first->GetComponent<engine::ParticleSystem>()->ParticleCount(), 12);
}

TEST_F(PlacerTest, PlacersWarmTheSparklesOfWhatTheyPlace) {
  // Replaces the fixture's plain gem with one that has an effect, and must come before the placer
  // starts in the frame below.
  manager->_gemLink = engine::Prefab("Gem", [](engine::GameObject& r) { r.AddComponent<LootGem>()->_fxLink = Sparkle("GemFx"); });
  engine::GameObject* g = engine::GameObject::Create("GemPlacer", segment);
  g->AddComponent<LootGemPlacer>();
  Frames(1);
  // Sparkle() builds a new Prefab with each call, yet the pool is found, so copies belong to the
  // effect's name and not to one Prefab object.
  const int warmed = ParticlesPoolObject::PooledCopies(Sparkle("GemFx"));
  EXPECT_GE(warmed, 2) << "a row of gems needs several sparkles at once";
  engine::GameObject::Create("GemPlacer2", segment)->AddComponent<LootGemPlacer>();
  Frames(1);
  // A second placer with the same effect must find the pool already filled; if each placer added
  // its own copies, a long row of gems would keep enlarging it.
  EXPECT_EQ(ParticlesPoolObject::PooledCopies(Sparkle("GemFx")), warmed) << "the next gem reuses them";
}

}  // namespace
}  // namespace game
