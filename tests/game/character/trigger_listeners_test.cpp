/*
 * Feeds colliders to the trigger listeners and checks how the hero, the level state and a set of
 * spy components respond. Most tests call OnTriggerEnter directly, while the finish line test
 * moves the hero and leaves it to the physics step to find the overlaps. The spies write short
 * strings through Note into a log owned by the fixture, so one vector comparison checks both what
 * was called and in which order. Several listeners may fire once only, so tests enter the same
 * zone again and expect nothing new.
 */
#include "game/character/trigger_listeners.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/scene/transform.h"
#include "engine/track/track_follower.h"
#include "game/level/level_data.h"
#include "game/obstacles/tools_manager.h"
#include "game/ui/screens/level_failed_screen.h"
#include "tests/game/character/hero_test_support.h"

namespace {

using namespace game;  // NOLINT: the hero's names read as the game uses them

using hero_testing::HeroTest;
using engine::GameObject;

// Borrowed pointer to the running test's log. It is null outside SetUp and TearDown, and Note then
// drops its text.
std::vector<std::string>* g_log = nullptr;
void Note(const std::string& s) {
  if (g_log) g_log->push_back(s);
}

// The override can stay private in this spy and the two below: a call made through the hook base
// is checked against the base's access, not the spy's.
class SpyGem : public engine::Component, public LootGemHook {
  void OnLootGem() override { Note("gem"); }
};
class SpyKey : public engine::Component, public LootKeyHook {
  void OnLootKey() override { Note("key"); }
};
class SpyPower : public engine::Component, public LootPowerHook {
  void OnLootPower() override { Note("power"); }
};
class SpyObstacle : public engine::Component, public ObstacleHook {
 public:
  // Prefixes each note, so two obstacles can share one log and still be told apart.
  std::string name = "obstacle";
  float maxVelocity = 0.f;
  // Starts at zero, so a test must place the body elsewhere for the recorded point to prove
  // anything.
  glm::vec3 hitAt{0.f};
  void InteractWithObstacle() override { Note(name + ":interact"); }
  void ExitObstacle() override { Note(name + ":exit"); }
  void InteractWithEnemyBody(const glm::vec3& p, float v) override {
    hitAt = p;
    // The cast drops any fraction, which keeps the note free of float formatting: 12.f becomes
    // "wall:enemy:12".
    Note(name + ":enemy:" + std::to_string(static_cast<int>(v)));
  }
  float MaxVelocity() const override { return maxVelocity; }
  void ToolLooted(int type) override { Note(name + ":tool:" + std::to_string(type)); }
};
// Reports tool type 3, the number expected back in the "obstacle:tool:3" note. The linked obstacle
// is borrowed and may be null.
class SpyBubble : public engine::Component, public ToolBubbleHook {
 public:
  ObstacleHook* linked = nullptr;
  int ToolType() const override { return 3; }
  ObstacleHook* LinkedObstacle() const override { return linked; }
};

class TriggerTest : public HeroTest {
 protected:
  void SetUp() override {
    HeroTest::SetUp();
    g_log = &log;
  }
  void TearDown() override {
    // Detached before the base teardown, so a spy called during it writes nothing, and the pointer
    // never outlives the log member.
    g_log = nullptr;
    HeroTest::TearDown();
  }
  engine::Collider* HeroCollider(PlayersCharacter* hero) { return hero->mainCollider; }
  std::vector<std::string> log;
};

TEST_F(TriggerTest, OneColliderRoutesGemKeyPowerObstacleThenToolBubble) {
  // The prefab's builder is empty because the test asks only whether the hero holds a tool, not
  // what it looks like.
  tools->_allTools.push_back({ToolType::Extinguisher, engine::Prefab("Tool", [](GameObject&) {}), {}});
  PlayersCharacter* hero = SpawnRunning();
  auto* obstacle = GameObject::Create("Wall")->AddComponent<SpyObstacle>();
  GameObject* thing = GameObject::Create("Everything");
  // Added in reverse, so only the routing can give the order.
  auto* bubble = thing->AddComponent<SpyBubble>();
  // The bubble and the obstacle listener point at the same spy, so both the interact note and the
  // tool note carry its name. Their order in the log shows that the obstacle is handled before the
  // bubble.
  bubble->linked = obstacle;
  thing->AddComponent<TriggerListenerObstacle>()->SetObstacleLink(obstacle);
  thing->AddComponent<SpyPower>();
  thing->AddComponent<SpyKey>();
  thing->AddComponent<SpyGem>();
  auto* box = thing->AddComponent<engine::BoxCollider>();
  box->SetIsTrigger(true);

  auto* listener = hero->scaleRoot->GetComponent<TriggerListenerPlayer>();
  // An assertion rather than an expectation, since the next lines dereference the listener.
  ASSERT_NE(listener, nullptr);
  listener->OnTriggerEnter(box);
  EXPECT_EQ(log, (std::vector<std::string>{"gem", "key", "power", "obstacle:interact", "obstacle:tool:3"}));
  EXPECT_NE(hero->GeneratedTool(), nullptr);  // the hero carries what it ran through
  listener->OnTriggerExit(box);
  EXPECT_EQ(log.back(), "obstacle:exit");
}

TEST_F(TriggerTest, AThrownEnemyBreaksOtherObstaclesButNeverItsOwn) {
  auto* own = GameObject::Create("Thug")->AddComponent<SpyObstacle>();
  own->name = "own";
  // Only the thrown enemy's own obstacle gets a speed; the wall keeps 0. The 12 in "wall:enemy:12"
  // must therefore come from the obstacle linked to the enemy, not from the one it hits.
  own->maxVelocity = 12.f;
  auto* wall = GameObject::Create("Wall")->AddComponent<SpyObstacle>();
  wall->name = "wall";
  GameObject* body = GameObject::Create("ThugBody");
  // A position away from the origin, so that hitAt can be matched to this body and not to its zero
  // default.
  body->GetTransform().SetPosition({1.f, 2.f, 3.f});
  auto* enemy = body->AddComponent<TriggerListenerEnemy>();
  enemy->SetLinkedObstacle(own);

  GameObject* ownZone = GameObject::Create("OwnZone");
  ownZone->AddComponent<TriggerListenerObstacle>()->SetObstacleLink(own);
  auto* ownBox = ownZone->AddComponent<engine::BoxCollider>();
  GameObject* wallZone = GameObject::Create("WallZone");
  wallZone->AddComponent<TriggerListenerObstacle>()->SetObstacleLink(wall);
  auto* wallBox = wallZone->AddComponent<engine::BoxCollider>();

  // This zone links to the same obstacle as the enemy, so the hit is ignored and the log stays
  // empty for the next check.
  enemy->OnTriggerEnter(ownBox);
  EXPECT_TRUE(log.empty());
  enemy->OnTriggerEnter(wallBox);
  EXPECT_EQ(log, (std::vector<std::string>{"wall:enemy:12"}));
  EXPECT_EQ(wall->hitAt, glm::vec3(1.f, 2.f, 3.f));
}

// The hero's capsule really passes through the zones: the physics step finds the entries.
TEST_F(TriggerTest, FinishLineFiresOnceAndComputesTheReachBeforeTheStateChange) {
  // Power 0.3 of ten power levels reaches three walls.
  Set(Keys::FitUpLevel0, 10);
  Set(Keys::FitUpLevel2, 10);
  PlayersCharacter* hero = SpawnRunning();
  hero->worldRunner->follow = false;  // placed by hand below
  // Drops what spawning traced, so the counts below start from zero.
  engine::Trace::ClearCaptured();
  // Stays at -1 if the callback never sees FinishLine. The reach is sampled inside the callback
  // because a reach computed after the state change would look correct by the end of the test.
  int reachSeen = -1;
  auto sub = LevelData::OnLevelStateChanged.Subscribe([&](LevelDataState s) {
    if (s == LevelDataState::FinishLine) reachSeen = Level().maxWallHit;
  });
  GameObject* line = GameObject::Create("FinishLine");
  line->GetTransform().SetPosition({0.f, 1.f, 20.f});
  auto* box = line->AddComponent<engine::BoxCollider>(glm::vec3(10.f, 2.f, 1.f));
  box->SetIsTrigger(true);
  auto* finish = line->AddComponent<TriggerListenerLevelFinish>();
  Frames(2);
  // Checked before the hero is placed on the line, so this does not depend on a crossing.
  EXPECT_EQ(Count("sequence:Walls"), 1);  // the generator goes on with the finale

  // Three visits to the line at z 20, with two departures to z 40 between them. Each stop lasts
  // three frames so the physics step can notice the move. A listener that answered every entry
  // would report the level state three times instead of once.
  for (float z : {20.f, 40.f, 20.f, 40.f, 20.f}) {
    hero->transform()->SetPosition({0.f, 0.f, z});
    Frames(3);
  }
  EXPECT_TRUE(finish->IsFinished());
  EXPECT_EQ(Count("level:FinishLine"), 1);
  EXPECT_EQ(reachSeen, 3);
  EXPECT_EQ(hero->CurrentPlayerState(), PlayersCharacter::PlayerState::FinishLine);
}

TEST_F(TriggerTest, FinaleAndGravityZonesAnswerOnlyTheHeroAndOnlyOnce) {
  using S = PlayersCharacter::PlayerState;
  using L = LevelDataState;
  PlayersCharacter* hero = SpawnRunning();
  GameObject* stranger = GameObject::Create("Stranger");
  // A collider on an object that is not the hero. Entering with it must neither change the state
  // nor use up the table, which the hero triggers next.
  auto* strangerBox = stranger->AddComponent<engine::BoxCollider>();

  auto* table = GameObject::Create("Table")->AddComponent<TriggerListenerWrestlingTable>();
  table->OnTriggerEnter(strangerBox);
  EXPECT_EQ(hero->CurrentPlayerState(), S::Following);
  table->OnTriggerEnter(hero->mainCollider);
  EXPECT_EQ(hero->CurrentPlayerState(), S::ArmWrestlingTable);
  EXPECT_EQ(Level().LevelState(), L::ArmwrestlingTable);

  auto* bonus = GameObject::Create("Safe")->AddComponent<TriggerListenerBonusSafe>();
  bonus->OnTriggerEnter(hero->mainCollider);
  EXPECT_EQ(hero->CurrentPlayerState(), S::BonusStart);
  auto* boss = GameObject::Create("Boss")->AddComponent<TriggerListenerBoss>();
  boss->OnTriggerEnter(hero->mainCollider);
  EXPECT_EQ(hero->CurrentPlayerState(), S::BossStart);
  EXPECT_EQ(Level().LevelState(), L::BossStart);
  // The hero is in BossStart by now, so a table that fired again would show up as a return to
  // ArmWrestlingTable.
  table->OnTriggerEnter(hero->mainCollider);  // spent
  EXPECT_EQ(hero->CurrentPlayerState(), S::BossStart);

  auto* fall = GameObject::Create("Fall")->AddComponent<TriggerListenerPlayerGravity>();
  fall->OnTriggerEnter(hero->mainCollider);
  EXPECT_TRUE(hero->IsGravityOn());

  // The fail state is static and could hold a value from earlier, so it is cleared to make Fall
  // attributable to this listener.
  LevelFailedScreen::SetCurrentFailState(FailState::None);
  engine::Trace::ClearCaptured();
  auto* death = GameObject::Create("Below")->AddComponent<TriggerListenerPlayerGravityDeath>();
  death->OnTriggerEnter(hero->mainCollider);
  // The second entry must add nothing: the failure and the finished level are each counted once
  // below.
  death->OnTriggerEnter(hero->mainCollider);
  EXPECT_EQ(hero->CurrentPlayerState(), S::Death);
  EXPECT_EQ(LevelFailedScreen::CurrentFailState(), FailState::Fall);
  EXPECT_EQ(Count("failed:Fall"), 1);  // the reason was set before the hero fell
  EXPECT_EQ(Count("stats:FinishLevel:L_7"), 1);
  EXPECT_FALSE(hero->animator->Enabled());  // instant ragdoll
}

TEST_F(TriggerTest, AFenceScattersFartherDuringARage) {
  // Both cases use the same two pieces. The near one must fly either way, the far one only during
  // a rage.
  const struct {
    bool rage;
    bool farPieceFlies;
  } kCases[] = {{false, false}, {true, true}};
  const int drop = engine::Layers::NameToLayer("DropToFloor");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.rage);
    // Each case gets a new hero, so the pointer has to be fetched after this call.
    pc->ReplaceCharacter();
    PlayersCharacter* hero = pc->CurrentCharacter();
    hero->SetCurrentPlayerState(PlayersCharacter::PlayerState::Following);
    hero->worldRunner->follow = false;  // stays at the start of the road, beside the fence
    Frames(1);
    pc->ActivateRage(c.rage);

    GameObject* fence = GameObject::Create("Fence");
    GameObject* full = GameObject::Create("Full", fence);
    GameObject* broken = GameObject::Create("Broken", fence);
    auto* touch = fence->AddComponent<TriggerListenerPlayerTouch>();
    touch->fullRoot = full;
    touch->fracturedRoot = broken;
    engine::Rigidbody* pieces[2];
    // Below the hero's feet (the push still goes up) and 2.6 away.
    const glm::vec3 at[2] = {{0.f, -0.8f, 1.2f}, {0.f, 1.f, 2.4f}};
    for (int i = 0; i < 2; ++i) {
      GameObject* piece = GameObject::Create("Piece", broken);
      piece->SetLayer(drop);
      piece->GetTransform().SetPosition(at[i]);
      pieces[i] = piece->AddComponent<engine::Rigidbody>();
      // Pieces begin kinematic, so a cleared flag after the touch marks the ones the fence let go.
      pieces[i]->SetIsKinematic(true);
      pieces[i]->SetUseGravity(false);
      piece->AddComponent<engine::BoxCollider>(glm::vec3(0.2f));
    }
    // Both roots are assigned before this frame, in which the listener hides the broken one. It
    // was created active.
    Frames(1);
    EXPECT_TRUE(full->ActiveSelf());
    EXPECT_FALSE(broken->ActiveSelf());

    touch->OnTriggerEnter(hero->mainCollider);
    touch->OnTriggerEnter(hero->mainCollider);
    EXPECT_FALSE(full->ActiveSelf());
    EXPECT_TRUE(broken->ActiveSelf());
    // The trace is not cleared between cases, so the second fence brings the total to 2.
    EXPECT_EQ(Count("sound:PM_WallFence"), c.rage ? 2 : 1);  // once per fence
    EXPECT_FALSE(pieces[0]->IsKinematic());
    EXPECT_EQ(!pieces[1]->IsKinematic(), c.farPieceFlies);
    // Gives the physics step time to turn the push into velocity. The piece lies at positive z
    // from the hero, so moving away means a positive z velocity.
    Frames(3);
    EXPECT_GT(pieces[0]->Velocity().y, 0.f);  // up, though it lay below
    EXPECT_GT(pieces[0]->Velocity().z, 0.f);
    // Removes this fence and lets a frame pass before the next case builds another in the same
    // place.
    engine::Destroy(fence);
    Frames(1);
  }
}

}  // namespace
