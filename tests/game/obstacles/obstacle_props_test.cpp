// Box piles, saws and blocks, treadmills and jumpers.
#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "game/obstacles/obstacle_cardboard_boxes.h"
#include "game/obstacles/obstacle_jumper.h"
#include "game/obstacles/obstacle_simple_block.h"
#include "game/obstacles/obstacle_treadmill.h"
#include "game/sdk/trevik.h"
#include "tests/game/obstacles/run_scene.h"

namespace game {
namespace {

using obstacle_testing::RunSceneTest;

class PropsTest : public RunSceneTest {
 protected:
  void SetUp() override {
    RunSceneTest::SetUp();
    BuildRun();
  }
  // Builds a pile at z 20 with three gravity-driven boxes and one body without gravity. Everything
  // is in place before OnCreateObstacle(), because that call gathers the bodies to freeze.
  ObstacleCardboardBoxes* MakePile(ObstacleType kind) {
    engine::GameObject* root = engine::GameObject::Create("Pile");
    root->GetTransform().SetPosition({0.f, 0.f, 20.f});
    auto* pile = root->AddComponent<ObstacleCardboardBoxes>();
    pile->type = kind;
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* box = engine::GameObject::Create("Box", root);
      box->GetTransform().SetLocalPosition({0.f, 0.5f + i, 0.f});
      box->AddComponent<engine::BoxCollider>(glm::vec3(1.f));
      box->AddComponent<engine::Rigidbody>();
      if (i == 2) box->SetActive(false);  // inactive bodies are locked too
    }
    // This body has gravity off from the start. The lock must leave it out, or releasing the pile
    // would switch on gravity that it never had; hence 3 locked bodies from 4.
    engine::GameObject* still = engine::GameObject::Create("Still", root);
    still->AddComponent<engine::BoxCollider>(glm::vec3(1.f));
    still->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
    pile->OnCreateObstacle();
    return pile;
  }
};

TEST_F(PropsTest, PilesStayFrozenUntilTheHeroIsWithin10Units) {
  ObstacleCardboardBoxes* pile = MakePile(ObstacleType::CardboardBoxes);
  ASSERT_EQ(pile->GravityLock().size(), 3u);
  for (auto& b : pile->GravityLock()) {
    EXPECT_TRUE(b->IsKinematic());
    EXPECT_FALSE(b->UseGravity());
  }
  // The pile stands at z 20, so z 9.5 is 10.5 units away and z 10.5 is 9.5 away. The two positions
  // straddle the limit of 10.
  MoveHero({0.f, 0.f, 9.5f});
  Frames(1);
  EXPECT_FALSE(pile->IsBoxesActivated());
  MoveHero({0.f, 0.f, 10.5f});
  Frames(1);
  EXPECT_TRUE(pile->IsBoxesActivated());
  // Release has to restore both settings on every locked body, including the box that is inactive.
  for (auto& b : pile->GravityLock()) {
    EXPECT_FALSE(b->IsKinematic());
    EXPECT_TRUE(b->UseGravity());
  }
}

TEST_F(PropsTest, PilesCostTheSmallAmountAddRageAndCountByKind) {
  struct Case {
    ObstacleType kind;
    std::vector<std::string> sounds, missions;
  };
  // Cardboard and wooden boxes share a sound and a mission, barrels have their own, and a pile of
  // type LandSaw reports neither but still gives rage and a haptic.
  const Case kCases[] = {
      {ObstacleType::CardboardBoxes, {"PM_Boxes"}, {"KickBoxes"}},
      {ObstacleType::WoodenBoxes, {"PM_Boxes"}, {"KickBoxes"}},
      {ObstacleType::Barrels, {"PM_Trash"}, {"KickTrash"}},
      {ObstacleType::LandSaw, {}, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(Name(c.kind));
    SetPower(30.f);
    Level().CurrentRage = 0.f;
    engine::Trace::ClearCaptured();
    ObstacleCardboardBoxes* pile = MakePile(c.kind);
    pile->InteractWithObstacle();
    // The repeated hit must change nothing: rage ends at 5 rather than 10, and the haptic, sound
    // and mission lists hold no second entry.
    pile->InteractWithObstacle();
    EXPECT_TRUE(pile->IsBoxesActivated());
    EXPECT_EQ(Level().CurrentPower, 30.f);
    EXPECT_EQ(Level().CurrentRage, 5.f);
    EXPECT_EQ(Haptics(), std::vector<std::string>{"light"});
    EXPECT_EQ(Sounds(), c.sounds);
    EXPECT_EQ(Missions(), c.missions);
  }
}

TEST_F(PropsTest, PileScatteredByAThrownBodyIsNotCountedForTheHero) {
  ObstacleCardboardBoxes* pile = MakePile(ObstacleType::Barrels);
  // The body uses up the pile's single interaction. The sound plays once for it, and the hero's
  // later hit brings no rage and no mission.
  pile->InteractWithEnemyBody({}, {});
  pile->InteractWithObstacle();
  EXPECT_EQ(Sounds(), std::vector<std::string>{"PM_Trash"});
  EXPECT_TRUE(Missions().empty());
  EXPECT_EQ(Level().CurrentRage, 0.f);
}

TEST_F(PropsTest, SawsAndBlocksCostOnEveryEntry) {
  // The value of hitConfig is itself a string of JSON, so its inner quotes are escaped and it is
  // parsed a second time. The cost is written as a negative number.
  Trevik::LoadRemoteConfigText(R"({"hitConfig": "{\"powerHitSmallObstacle\": -3}"})");
  engine::GameObject* root = engine::GameObject::Create("Hazards");
  ObstacleBase* hazards[] = {root->AddComponent<ObstacleSaw>(), root->AddComponent<ObstacleSimpleBlock>()};
  for (ObstacleBase* h : hazards) {
    h->InteractWithObstacle();
    h->InteractWithObstacle();
  }
  // Two hazards entered twice each give four hits of 3, so 30 drops to 18. Unlike the piles, these
  // have no once-only guard, and each hit adds its own bars entry.
  EXPECT_EQ(Level().CurrentPower, 30.f - 4 * 3.f);
  EXPECT_TRUE(HeroPlays(AnimatorState::InjuredWalk));
  EXPECT_EQ(Traced("bars").size(), 4u);
}

TEST_F(PropsTest, TreadmillSlowsOnceAndReleasesOnEveryExit) {
  auto* belt = engine::GameObject::Create("Belt")->AddComponent<ObstacleTreadmill>();
  belt->slowSpeed = 3.f;
  belt->ExitObstacle();  // never entered: nothing to release
  EXPECT_FALSE(Hero()->IsPowerProgressLocked());
  belt->InteractWithObstacle();
  // A second entry while already slowed must not report again, so the trace below holds a single
  // "slow".
  belt->InteractWithObstacle();
  EXPECT_TRUE(Hero()->IsPowerProgressLocked());
  EXPECT_FLOAT_EQ(Hero()->FollowSpeed(), 3.f);
  EXPECT_EQ(TracedField("obstacle", "outcome"), std::vector<std::string>{"slow"});
  belt->ExitObstacle();
  EXPECT_FALSE(Hero()->IsPowerProgressLocked());
  // Leaving again after the release must be harmless and keep the progress unlocked.
  belt->ExitObstacle();
  EXPECT_FALSE(Hero()->IsPowerProgressLocked());
}

TEST_F(PropsTest, JumperThrowsTheHeroOnceAndCountsTheHint) {
  struct Case {
    int clicked;
    bool arrow;
    int clickedAfter;
  };
  // The arrow shows while the stored count is at most 2. The jump from 2 raises it to 3, and from
  // there the arrow stays hidden and the count no longer grows.
  const Case kCases[] = {{0, true, 1}, {2, true, 3}, {3, false, 3}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.clicked);
    engine::Trace::ClearCaptured();
    // The count is static and outlives each jumper, so every case sets its own starting value
    // before OnCreateObstacle() reads it for the arrow.
    ObstacleJumper::SetJumperClicked(c.clicked);
    engine::GameObject* segment = engine::GameObject::Create("Segment");
    engine::GameObject* placer = engine::GameObject::Create("Placer", segment);
    placer->GetTransform().SetLocalPosition({3.f, 0.f, 40.f});
    engine::GameObject* root = engine::GameObject::Create("Jumper", placer);
    auto* jumper = root->AddComponent<ObstacleJumper>();
    jumper->fenceRoot = engine::GameObject::Create("Fence", root);
    jumper->fenceRoot->GetTransform().SetLocalPosition({0.f, 0.5f, 8.f});
    jumper->fakeJumperRoot = engine::GameObject::Create("Fake", root);
    jumper->jumperRoot = engine::GameObject::Create("Real", root);
    jumper->jumperArrowRoot = engine::GameObject::Create("Arrow", root);
    jumper->deathTrigger = engine::GameObject::Create("Death", root);
    jumper->OnCreateObstacle();
    EXPECT_EQ(jumper->fenceRoot->Parent(), segment);
    // The fence moves from the jumper to the segment and keeps its distance along the road: 40
    // from the placer plus 8 of its own makes z 48. The placer's sideways offset of 3 is not
    // carried over, so x stays 0.
    EXPECT_EQ(jumper->fenceRoot->GetTransform().LocalPosition(), glm::vec3(0.f, 0.5f, 48.f));
    EXPECT_FALSE(jumper->jumperRoot->ActiveSelf());
    EXPECT_TRUE(jumper->fakeJumperRoot->ActiveSelf());
    EXPECT_EQ(jumper->jumperArrowRoot->ActiveSelf(), c.arrow);
    jumper->InteractWithObstacle();
    jumper->InteractWithObstacle();
    EXPECT_EQ(Sounds(), std::vector<std::string>{"PM_Jumper"}) << "one jump";
    EXPECT_TRUE(HeroPlays(AnimatorState::Jump));
    EXPECT_TRUE(jumper->jumperRoot->ActiveSelf());
    EXPECT_FALSE(jumper->jumperArrowRoot->ActiveSelf());
    // The jump also switches off the death trigger, so it is no longer active while the hero is in
    // the air.
    EXPECT_FALSE(jumper->deathTrigger->ActiveSelf());
    EXPECT_EQ(ObstacleJumper::JumperClicked(), c.clickedAfter);
  }
}

}  // namespace
}  // namespace game
