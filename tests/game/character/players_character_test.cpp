#include "game/character/players_character.h"

#include <gtest/gtest.h>

#include "engine/animation/animation_player.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "engine/track/track_follower.h"
#include "game/character/animation_event_trigger.h"
#include "game/character/character_outfit.h"
#include "game/character/muscle_ik_puppet.h"
#include "game/character/ragdoll_helper.h"
#include "game/character/trigger_hooks.h"
#include "tests/game/character/hero_test_support.h"

namespace {

using namespace game;  // NOLINT: the hero's names read as the game uses them

using hero_testing::HeroTest;
using Level = HeroLinks::LevelState;
using Finale = HeroLinks::Finale;
using State = PlayersCharacter::PlayerState;

// ------------------------------------------------------------------ lifetime and start

TEST_F(HeroTest, StartIsRefusedWhileTheTrackIsBuilding) {
  PlayersCharacter* hero = Spawn();
  ASSERT_NE(hero, nullptr);
  links.generatorReady = false;
  EXPECT_FALSE(pc->StartLevelClicked());
  Frames(2);
  EXPECT_EQ(hero->CurrentPlayerState(), State::None);
  EXPECT_FALSE(hero->worldRunner->follow);
  EXPECT_EQ(links.Count("LevelStart:L_7"), 0);

  links.generatorReady = true;
  EXPECT_TRUE(pc->StartLevelClicked());
  EXPECT_EQ(hero->CurrentPlayerState(), State::Following);
  EXPECT_TRUE(hero->worldRunner->follow);
  EXPECT_EQ(links.level, Level::Started);
  EXPECT_LT(links.IndexOf("LevelStart:L_7"), links.IndexOf("TrackLevelStarted:7"));
}

TEST_F(HeroTest, WithoutAHeroRequestsAreIgnoredAndQueriesAnswerZero) {
  EXPECT_FALSE(pc->StartLevelClicked());
  pc->LevelFailed(true, true);
  pc->ActivateRage(true);
  pc->Jump(engine::Curve::Constant(1.f), 1.f, 10.f);
  EXPECT_FALSE(pc->IsRageActive());
  EXPECT_EQ(pc->PlayerPos(), glm::vec3(0.f));
  EXPECT_EQ(pc->InteractPosition(), glm::vec3(0.f));
  EXPECT_EQ(pc->GetPlayerOffset(), glm::vec2(0.f));
  EXPECT_TRUE(links.calls.empty());
}

TEST_F(HeroTest, AnUnknownSelectedHeroFallsBackToTheFirstTemplateAndSaysSo) {
  links.charName = "Player_9_9";
  PlayersCharacter* hero = Spawn();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->gameObject()->Name(), pc->_heroes.front().playerChar);
  EXPECT_TRUE(Logged(engine::LogType::Error, "no hero template for Player_9_9"));
}

TEST_F(HeroTest, CreationAppliesBodyUpgradeAndStartingMuscle) {
  const struct {
    int xUpBody;
    bool bonus;
    float rootScale;
    float muscle;
  } kCases[] = {{1, false, 0.5f, 0.3f}, {2, false, 0.6f, 0.3f}, {11, true, 1.5f, 1.f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xUpBody);
    links.xUpBody = c.xUpBody;
    links.bonusLevel = c.bonus;
    links.power = c.bonus ? 1.f : 0.3f;
    pc->ReplaceCharacter();
    PlayersCharacter* hero = pc->CurrentCharacter();
    ASSERT_NE(hero, nullptr);
    Frames(10);
    EXPECT_NEAR(hero->transform()->LocalScale().x, c.rootScale, 1e-5f);
    EXPECT_NEAR(hero->PrevProgress(), c.muscle, 1e-5f);
    EXPECT_NEAR(hero->scaleRoot->GetTransform().LocalScale().x, 1.8f + 0.4f * c.muscle, 1e-4f);
  }
}

TEST_F(HeroTest, ReplacingDuringARageStopsTheRageRoutineBeforeTheHeroGoes) {
  PlayersCharacter* first = SpawnRunning();
  pc->ActivateRage(true);
  Frames(5);
  ASSERT_GT(links.rageWrites, 0);
  engine::ObjectRef<PlayersCharacter> old(first);
  pc->ReplaceCharacter();
  const int writes = links.rageWrites;
  Frames(3);
  EXPECT_EQ(links.rageWrites, writes);  // the old routine never wrote the bar again
  EXPECT_FALSE(old.Get());
  ASSERT_NE(pc->CurrentCharacter(), nullptr);
  EXPECT_FALSE(pc->CurrentCharacter()->IsRageActive());
}

// ------------------------------------------------------------------ steering

TEST_F(HeroTest, AFirstDragOnlyAsksToStart) {
  PlayersCharacter* hero = Spawn();
  int swipes = 0;
  auto sub = PlayersCharacter::OnFirstSwipe.Subscribe([&] { ++swipes; });
  hero->TranslateAB({5.f, 0.f});
  hero->TranslateAB({5.f, 0.f});
  Frames(20);
  EXPECT_EQ(swipes, 2);
  EXPECT_EQ(hero->GetPlayerOffset().x, 0.f);
  EXPECT_EQ(hero->NextYRotate(), 0.f);
}

TEST_F(HeroTest, TheBodyTurnsOnlyPastStrictThresholds) {
  const struct {
    float mx;
    int sign;
  } kCases[] = {{-0.11f, -1}, {-0.1f, 0}, {0.f, 0}, {0.1f, 0}, {0.11f, 1}, {3.f, 1}};
  PlayersCharacter* hero = SpawnRunning();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mx);
    pc->ReplaceCharacter();
    hero = pc->CurrentCharacter();
    hero->SetCurrentPlayerState(State::Following);
    Frames(1);
    hero->TranslateAB({c.mx, 0.f});
    const float yaw = hero->NextYRotate();
    EXPECT_EQ((yaw > 0.f) - (yaw < 0.f), c.sign) << yaw;
  }
}

TEST_F(HeroTest, YawHoldsUnderARestingFingerAndEasesBackWhenLifted) {
  PlayersCharacter* hero = SpawnRunning();
  engine::Input::FingerDown(0, {540.f, 300.f});
  Frames(1);
  for (int i = 0; i < 30; ++i) {
    hero->TranslateAB({2.f, 0.f});
    Frames(1);
  }
  const float turned = hero->NextYRotate();
  EXPECT_GT(turned, 1.f);
  EXPECT_LE(turned, hero->maxRotateOffset);
  Frames(10);  // finger down, no drag events
  EXPECT_FLOAT_EQ(hero->NextYRotate(), turned);
  engine::Input::FingerUp(0);
  Frames(30);
  EXPECT_LT(hero->NextYRotate(), turned);
  EXPECT_GT(hero->NextYRotate(), 0.f);
}

TEST_F(HeroTest, SteeringPastTheEdgeIsLostNotStored) {
  PlayersCharacter* hero = SpawnRunning();
  hero->TranslateAB({100.f, 0.f});  // 100 x 20 / 60 = 33 units to the right
  Frames(120);
  EXPECT_FLOAT_EQ(hero->GetPlayerOffset().x, hero->minMaxX.y);
  hero->TranslateAB({-3.f, 0.f});  // one unit back
  Frames(120);
  EXPECT_NEAR(hero->GetPlayerOffset().x, hero->minMaxX.y - 1.f, 1e-3f);
}

TEST_F(HeroTest, DragsEaseInAtTheDampingRate) {
  PlayersCharacter* hero = SpawnRunning();
  hero->TranslateAB({3.f, 0.f});  // one unit
  Frames(1);
  const float f = 1.f - std::exp(-10.f / 60.f);
  EXPECT_NEAR(hero->GetPlayerOffset().x, f, 1e-4f);
  Frames(120);
  EXPECT_NEAR(hero->GetPlayerOffset().x, 1.f, 1e-3f);
}

TEST_F(HeroTest, TapFinalesStopLateralSteeringOnceTheHeroLeavesFollowing) {
  const struct {
    Finale finale;
    bool steers;
  } kCases[] = {
      {Finale::Walls, true}, {Finale::Armwrestling, false}, {Finale::Bonus, false}, {Finale::BossFight, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(Name(c.finale));
    links.finale = c.finale;
    pc->ReplaceCharacter();
    PlayersCharacter* hero = pc->CurrentCharacter();
    hero->SetCurrentPlayerState(State::Following);
    Frames(1);
    hero->TranslateAB({3.f, 0.f});
    Frames(60);
    EXPECT_NEAR(hero->GetPlayerOffset().x, 1.f, 1e-3f);  // still Following: every finale steers
    hero->SetCurrentPlayerState(State::BossStart);
    hero->TranslateAB({3.f, 0.f});
    Frames(60);
    EXPECT_NEAR(hero->GetPlayerOffset().x, c.steers ? 2.f : 1.f, 1e-3f);
  }
}

// ------------------------------------------------------------------ speeds

TEST_F(HeroTest, PowerSetsTheForwardSpeedAndTheCameraHearsIt) {
  PlayersCharacter* hero = SpawnRunning();
  const struct {
    float power;
    float speed;
  } kCases[] = {{0.f, 17.f}, {0.5f, 21.f}, {1.f, 25.f}, {1.4f, 25.f}, {-0.2f, 17.f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.power);
    hero->OnPowerProgressChanged(c.power);
    EXPECT_FLOAT_EQ(hero->FollowSpeed(), c.speed);
    EXPECT_FLOAT_EQ(links.lastFollowerSpeed, c.speed);
  }
  links.tuning.playerMaxSpeed = 35.f;  // read at each use
  hero->OnPowerProgressChanged(1.f);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 35.f);
  pc->ActivateRage(true);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 30.f);
}

TEST_F(HeroTest, FinishLineSpeedFollowsTheFinaleAndTheWallsLeft) {
  PlayersCharacter* hero = SpawnRunning();
  pc->finishCurve = engine::Curve::Linear(0.f, 0.5f, 1.f, 1.f);
  const struct {
    Finale finale;
    int left, hit;
    float speed;
  } kCases[] = {
      {Finale::Armwrestling, 5, 10, 10.f},
      {Finale::Bonus, 5, 10, 10.f},
      {Finale::BossFight, 5, 10, 30.f},
      {Finale::Walls, 10, 10, 50.f},    // 60 clamped to 50, x curve(1)
      {Finale::Walls, 3, 10, 19.5f},    // 18 raised to 30, x curve(0.3) = 0.65
      {Finale::Walls, 3, 0, 15.f},      // no reach: the curve is read at 0
  };
  links.level = Level::FinishLine;
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(Name(c.finale)) + " " + std::to_string(c.left) + "/" + std::to_string(c.hit));
    links.finale = c.finale;
    links.maxWallLeft = c.left;
    links.maxWallHit = c.hit;
    hero->Slow(1.f, true);  // the lock does not hold at the finish line
    hero->OnPowerProgressChanged(0.5f);
    EXPECT_NEAR(hero->FollowSpeed(), c.speed, 1e-4f);
    hero->Slow(1.f, false);
  }
}

TEST_F(HeroTest, JumpAndTreadmillLockTheSpeedWhileTheBodyStillGrows) {
  PlayersCharacter* hero = SpawnRunning();
  Frames(10);
  hero->Jump(engine::Curve::Linear(0.f, 0.f, 1.f, 0.f), 0.5f, 12.f);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 12.f);
  links.power = 1.f;
  links.powerChanged.Raise(1.f);  // a power pickup mid-air
  Frames(12);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 12.f);
  EXPECT_NEAR(hero->PrevProgress(), 1.f, 0.1f);
  Frames(30);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 25.f);

  hero->Slow(5.f, true);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 5.f);
  links.power = 0.f;
  links.powerChanged.Raise(0.f);
  Frames(12);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 5.f);
  EXPECT_NEAR(hero->PrevProgress(), 0.f, 0.1f);
  hero->Slow(5.f, false);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 17.f);
}

TEST_F(HeroTest, TreadmillFeedsPowerAtOnceAndEveryQuarterSecond) {
  PlayersCharacter* hero = SpawnRunning();
  hero->Slow(5.f, true);
  EXPECT_EQ(links.addPowerCalls, 1);
  Frames(36);  // 0.6 s
  EXPECT_EQ(links.addPowerCalls, 3);
  hero->Slow(5.f, false);
  Frames(60);
  EXPECT_EQ(links.addPowerCalls, 3);
}

TEST_F(HeroTest, ASecondJumpRestartsAndTheFirstNeverLands) {
  PlayersCharacter* hero = SpawnRunning();
  const engine::Curve arc = engine::Curve::Linear(0.f, 2.f, 1.f, 2.f);
  hero->Jump(arc, 0.5f, 12.f);
  Frames(20);
  EXPECT_FLOAT_EQ(hero->GetPlayerOffset().y, 2.f);
  hero->Jump(engine::Curve::Linear(0.f, 3.f, 1.f, 3.f), 0.5f, 14.f);
  Frames(20);  // the first jump would have landed by now
  EXPECT_EQ(links.Count("Sound:PM_Landing"), 0);
  EXPECT_FLOAT_EQ(hero->GetPlayerOffset().y, 3.f);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 14.f);
  Frames(20);
  EXPECT_EQ(links.Count("Sound:PM_Landing"), 1);
  EXPECT_EQ(links.Count("Sound:PM_Jumper"), 2);
  EXPECT_FLOAT_EQ(hero->GetPlayerOffset().y, 0.f);
  EXPECT_FALSE(hero->IsPowerProgressLocked());
}

TEST_F(HeroTest, GravitySwitchesTheCapsuleAndTheFootsteps) {
  PlayersCharacter* hero = SpawnRunning();
  auto* feet = hero->gameObject()->GetComponentInChildren<AnimationEventTrigger>();
  ASSERT_NE(feet, nullptr);
  pc->EnableGravity(true);
  EXPECT_FALSE(hero->capsuleBody->IsKinematic());
  EXPECT_TRUE(hero->capsuleBody->UseGravity());
  EXPECT_FALSE(feet->IsStepsOn());
  Frames(30);
  const glm::vec3 local = hero->scaleRoot->GetTransform().LocalPosition();
  EXPECT_LT(local.y, 0.f);  // fell
  EXPECT_EQ(local.x, 0.f);
  EXPECT_EQ(local.z, 0.f);
  // Falling feet raise no step dust, while the clips' explicit foot events still do.
  const int before = feet->DustShown();
  feet->Event_Foot(1);
  EXPECT_EQ(feet->DustShown(), before);
  feet->FootL();
  EXPECT_EQ(feet->DustShown(), before + 1);
  pc->EnableGravity(false);
  EXPECT_TRUE(hero->capsuleBody->IsKinematic());
  EXPECT_TRUE(feet->IsStepsOn());
}

// ------------------------------------------------------------------ growth

TEST_F(HeroTest, GrowthStepsByFrameTimeAndOvershootsWithoutSnapping) {
  PlayersCharacter* hero = SpawnRunning();
  Frames(10, 0.03f);
  hero->SetPrevProgress(0.f);
  hero->OnPowerProgressChanged(1.f);
  const float kSteps[] = {0.3f, 0.6f, 0.9f, 1.2f, 1.2f, 1.2f};
  auto* muscle = hero->_blendRenderers.front();
  for (float expected : kSteps) {
    SCOPED_TRACE(expected);
    Frames(1, 0.03f);
    EXPECT_NEAR(hero->PrevProgress(), expected, 1e-4f);
    EXPECT_NEAR(hero->scaleRoot->GetTransform().LocalScale().x, 1.8f + 0.4f * expected, 1e-4f);
    EXPECT_NEAR(muscle->GetBlendShapeWeight(0), std::min(100.f, expected * 100.f), 1e-2f);
  }
}

TEST_F(HeroTest, ASecondPowerChangeGrowsFromWhereTheFirstGot) {
  PlayersCharacter* hero = SpawnRunning();
  Frames(10, 0.03f);
  hero->SetPrevProgress(0.f);
  hero->OnPowerProgressChanged(1.f);
  Frames(2, 0.03f);  // at 0.6
  hero->OnPowerProgressChanged(0.f);
  Frames(1, 0.03f);
  EXPECT_NEAR(hero->PrevProgress(), 0.6f - 0.6f * 0.3f, 1e-4f);
}

TEST_F(HeroTest, BodyStopsGrowingAfterTheFinishLineExceptAtTheWrestlingTable) {
  const struct {
    Level level;
    Finale finale;
    bool grows;
  } kCases[] = {
      {Level::Started, Finale::Walls, true},
      {Level::FinishLine, Finale::Walls, false},
      {Level::FinishLine, Finale::Armwrestling, true},
      {Level::Finished, Finale::Armwrestling, false},
  };
  PlayersCharacter* hero = SpawnRunning();
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    links.level = c.level;
    links.finale = c.finale;
    hero->SetPrevProgress(0.f);
    hero->OnPowerProgressChanged(1.f);
    Frames(20);
    EXPECT_EQ(hero->PrevProgress() > 0.5f, c.grows);
  }
}

// ------------------------------------------------------------------ rage

TEST_F(HeroTest, RageRaisesSpeedColliderAndEffectThenDrainsAndEnds) {
  links.rageTimer = 1.f;
  PlayersCharacter* hero = SpawnRunning();
  engine::Trace::CaptureToMemory(true);
  engine::Trace::ClearCaptured();
  std::vector<bool> raised;
  auto sub = PlayersCharacter::OnRageActivated.Subscribe([&](bool v) { raised.push_back(v); });
  std::vector<PerfectTextType> captions;
  auto sub2 = PlayerController::OnShowPerfectText.Subscribe([&](PerfectTextType t) { captions.push_back(t); });
  pc->ActivateRage(true);
  pc->ActivateRage(true);  // no second start
  EXPECT_TRUE(pc->IsRageActive());
  EXPECT_FLOAT_EQ(hero->mainCollider->Radius(), 1.f);
  EXPECT_TRUE(hero->rageFxRoot->ActiveSelf());
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 30.f);
  EXPECT_EQ(links.Count("Mission:FillRush"), 1);
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(captions[0], PerfectTextType::RushOn);
  Frames(30);
  EXPECT_NEAR(links.rageValue, 0.5f, 0.03f);
  Frames(40);
  EXPECT_FALSE(pc->IsRageActive());
  EXPECT_EQ(links.rageValue, 0.f);
  EXPECT_FLOAT_EQ(hero->mainCollider->Radius(), 0.5f);
  EXPECT_FALSE(hero->rageFxRoot->ActiveSelf());
  EXPECT_NEAR(hero->FollowSpeed(), 17.f + 8.f * 0.3f, 1e-4f);
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));
  int rageLines = 0;
  for (const auto& line : engine::Trace::Captured()) rageLines += line.value("event", "") == "hero_rage";
  EXPECT_EQ(rageLines, 2);
  engine::Trace::CaptureToMemory(false);
}

TEST_F(HeroTest, TheFinishLineEndsARageAndTheBarStaysWhereItWas) {
  PlayersCharacter* hero = SpawnRunning();
  pc->ActivateRage(true);
  Frames(30);
  const float bar = links.rageValue;
  links.level = Level::FinishLine;
  pc->FinishLineReached();
  EXPECT_FALSE(hero->IsRageActive());
  EXPECT_EQ(hero->CurrentPlayerState(), State::FinishLine);
  Frames(30);
  EXPECT_EQ(links.rageValue, bar);
  EXPECT_TRUE(hero->trailRoot->ActiveSelf());  // a Walls level shows the trail
}

TEST_F(HeroTest, WhileRagingOnlyTheCycloneMayPlay) {
  PlayersCharacter* hero = SpawnRunning();
  pc->ActivateRage(true);
  Frames(2);
  bool ran = false;
  hero->PlayAnimationState(AnimatorState::TwoHandHit, [&] { ran = true; });
  Frames(60);
  EXPECT_FALSE(ran);
  EXPECT_EQ(hero->animator->CurrentState(1), nullptr);
  EXPECT_EQ(hero->animator->CurrentState(0)->Name(), "RageCyclone");
}

// ------------------------------------------------------------------ animation and endings

TEST_F(HeroTest, AMissingRowLeavesTheCurrentClipPlaying) {
  PlayersCharacter* hero = SpawnRunning();
  Frames(5);
  std::erase_if(pc->_playerStates, [](const StateAndClip& r) { return r._state == AnimatorState::Walk; });
  hero->PlayAnimationState(AnimatorState::Walk);
  EXPECT_TRUE(Logged(engine::LogType::Error, "No data for state - Walk"));
  Frames(5);
  EXPECT_EQ(hero->animator->CurrentState(0)->Name(), "Run");
}

TEST_F(HeroTest, RunClipSpeedFollowsPower) {
  PlayersCharacter* hero = SpawnRunning();
  const StateAndClip* run = FindStateRow(pc->_playerStates, AnimatorState::Run);
  hero->OnPowerProgressChanged(1.f);
  EXPECT_FLOAT_EQ(hero->animator->FindState(*run->_clip)->Speed(), run->speedMax);
  hero->OnPowerProgressChanged(0.f);
  EXPECT_FLOAT_EQ(hero->animator->FindState(*run->_clip)->Speed(), run->speedMin);
}

TEST_F(HeroTest, DeathWaitsAMomentBeforeGoingLimpUnlessInstant) {
  for (bool instant : {false, true}) {
    SCOPED_TRACE(instant);
    pc->ReplaceCharacter();
    PlayersCharacter* hero = pc->CurrentCharacter();
    hero->SetCurrentPlayerState(State::Following);
    Frames(2);
    int dead = 0;
    auto sub = PlayersCharacter::OnPlayerDead.Subscribe([&] { ++dead; });
    links.calls.clear();
    pc->LevelFailed(instant, false);
    pc->LevelFailed(instant, false);  // reported again, entered once
    EXPECT_EQ(hero->CurrentPlayerState(), State::Death);
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(links.Count("LevelFinish:L_7"), 2);
    EXPECT_EQ(links.Count("Screen:0"), 1);
    EXPECT_FALSE(hero->worldRunner->follow);
    EXPECT_EQ(hero->animator->Enabled(), !instant);
    Frames(6);  // 0.1 s
    EXPECT_EQ(hero->animator->Enabled(), !instant);
    Frames(6);
    EXPECT_FALSE(hero->animator->Enabled());
    ASSERT_FALSE(hero->RagdollBodies().empty());
    for (RagdollHelper* bone : hero->RagdollBodies()) EXPECT_FALSE(bone->CachedBody()->IsKinematic());
  }
}

class SpyFinishWall : public engine::Component, public FinishWallHook {
 public:
  int lastHits = 0;
  void OnLastWallHit() override { ++lastHits; }
};

TEST_F(HeroTest, LevelFinishedPicksTheEndingByFinaleAndTellsTheLastWall) {
  const struct {
    Finale finale;
    State state;
    int wrestlingWins;
  } kCases[] = {{Finale::Walls, State::FinalDance, 0},
                {Finale::Armwrestling, State::FinalFlex, 1},
                {Finale::Bonus, State::FinalFlex, 0},
                {Finale::BossFight, State::FinalFlex, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(Name(c.finale));
    links.finale = c.finale;
    links.calls.clear();
    pc->ReplaceCharacter();
    PlayersCharacter* hero = pc->CurrentCharacter();
    auto* wall = engine::GameObject::Create("Wall")->AddComponent<SpyFinishWall>();
    pc->PlayFinishPush(wall);
    pc->LevelFinished();
    EXPECT_EQ(hero->CurrentPlayerState(), c.state);
    EXPECT_EQ(links.Count("Mission:WinArmwrestling"), c.wrestlingWins);
    EXPECT_EQ(wall->lastHits, 1);
    EXPECT_EQ(links.Count("Sound:PM_Music"), 1);
  }
}

TEST_F(HeroTest, ALostWrestleAndAReviveRestoreTheSavedPose) {
  links.finale = Finale::Armwrestling;
  links.power = 0.625f;
  PlayersCharacter* hero = SpawnRunning();
  hero->SetCurrentPlayerState(State::ArmWrestlingTable);
  Frames(2);
  EXPECT_EQ(hero->animator->CurrentState(0)->Name(), "Armwrestling50");
  hero->transform()->SetPosition({1.f, 2.f, 3.f});
  hero->OnWrestlingLooser();
  EXPECT_EQ(hero->CurrentPlayerState(), State::ArmWrestlingLoose);
  EXPECT_FALSE(hero->animator->Enabled());
  Frames(20);
  hero->transform()->SetPosition({9.f, 9.f, 9.f});
  hero->OnRevive();
  EXPECT_EQ(hero->CurrentPlayerState(), State::ArmWrestlingTable);
  EXPECT_EQ(hero->transform()->Position(), glm::vec3(1.f, 2.f, 3.f));
  EXPECT_TRUE(hero->animator->Enabled());
  for (RagdollHelper* bone : hero->RagdollBodies()) EXPECT_TRUE(bone->CachedBody()->IsKinematic());
  hero->transform()->SetPosition({4.f, 5.f, 6.f});
  hero->OnWrestlingLooser();  // the second loss saves the new pose
  hero->OnRevive();
  EXPECT_EQ(hero->transform()->Position(), glm::vec3(4.f, 5.f, 6.f));
}

TEST_F(HeroTest, NoHatShowsTheDefaultHairAndHidesHatAndVariant) {
  PlayersCharacter* hero = Spawn();
  CharacterOutfit* outfit = hero->Outfit();
  ASSERT_NE(outfit, nullptr);
  outfit->CheckOutfit();
  EXPECT_TRUE(outfit->disableWithHat->ActiveSelf());
  EXPECT_FALSE(outfit->hairFix->ActiveSelf());
  EXPECT_FALSE(outfit->MainHat()->gameObject()->ActiveSelf());
  outfit->EnableDefaultHair(false);
  EXPECT_FALSE(outfit->disableWithHat->ActiveSelf());
  EXPECT_TRUE(outfit->hairFix->ActiveSelf());
  EXPECT_TRUE(outfit->MainHat()->gameObject()->ActiveSelf());
}

TEST_F(HeroTest, ToolsHangFromTheSocketAndAreReplaced) {
  engine::Prefab hammer("Hammer", [](engine::GameObject&) {});
  links.tool = &hammer;
  PlayersCharacter* hero = Spawn();
  pc->GenerateToolByType(1);
  engine::GameObject* first = hero->GeneratedTool();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetTransform().Parent(), &hero->toolSocket->GetTransform());
  engine::ObjectRef<engine::GameObject> firstRef(first);
  pc->GenerateToolByType(2);
  Frames(1);
  EXPECT_FALSE(firstRef.Get());
  ASSERT_NE(hero->GeneratedTool(), nullptr);
  pc->CleanTool();
  EXPECT_EQ(hero->GeneratedTool(), nullptr);
}

}  // namespace

namespace {

using namespace game;  // NOLINT
using hero_testing::HeroTest;

TEST_F(HeroTest, FinishLineMovesTheHeroToTheMiddleForTheTapFinales) {
  const struct {
    HeroLinks::Finale finale;
    glm::vec2 offset;
    float rootScale;
    const char* clip;
  } kCases[] = {
      {HeroLinks::Finale::Armwrestling, {0.f, 0.f}, 1.f, "Walk"},
      {HeroLinks::Finale::Bonus, {0.f, 0.f}, 0.5f, "Walk"},
      {HeroLinks::Finale::BossFight, {0.f, 2.f}, 0.5f, "Run"},  // JumpOneLayer plays on the upper body
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(Name(c.finale));
    links.finale = c.finale;
    links.level = HeroLinks::LevelState::NotStarted;
    pc->ReplaceCharacter();
    PlayersCharacter* hero = pc->CurrentCharacter();
    hero->SetCurrentPlayerState(PlayersCharacter::PlayerState::Following);
    hero->TranslateAB({9.f, 0.f});
    Frames(60);
    ASSERT_GT(hero->GetPlayerOffset().x, 2.f);
    links.level = HeroLinks::LevelState::FinishLine;
    pc->FinishLineReached();
    Frames(20);
    EXPECT_EQ(hero->animator->CurrentState(0)->Name(), c.clip);
    Advance(2.1);
    EXPECT_NEAR(hero->GetPlayerOffset().x, c.offset.x, 1e-4f);
    EXPECT_NEAR(hero->GetPlayerOffset().y, c.offset.y, 1e-4f);
    EXPECT_NEAR(hero->transform()->LocalScale().x, c.rootScale, 1e-4f);
    EXPECT_FLOAT_EQ(hero->FollowSpeed(), c.finale == HeroLinks::Finale::BossFight ? 30.f : 10.f);
  }
}

TEST_F(HeroTest, FinaleGamesDriveTheHandsAndFinishTheLevel) {
  links.power = 1.f;
  links.finale = HeroLinks::Finale::Armwrestling;
  PlayersCharacter* hero = SpawnRunning();
  hero->SetCurrentPlayerState(PlayersCharacter::PlayerState::ArmWrestlingTable);
  engine::AnimationState* hands = hero->constraintsAnimator->CurrentState(0);
  ASSERT_NE(hands, nullptr);
  EXPECT_EQ(hands->Name(), "ArmConstraint100");
  EXPECT_FLOAT_EQ(hands->NormalizedTime(), 0.5f);
  hero->OnWrestlingStarted();
  EXPECT_TRUE(hero->puppet->Enabled());
  hero->OnWrestlingProgress(0.8f);
  Frames(5);
  EXPECT_NEAR(hands->NormalizedTime(), 0.2f, 1e-4f);  // paused where the contest put it
  hero->OnWrestlingWinner();
  EXPECT_FALSE(hero->puppet->Enabled());
  EXPECT_EQ(links.Count("FinishLevel"), 1);

  links.finale = HeroLinks::Finale::BossFight;
  hero->worldRunner->motion.offset = {1.f, 2.f};
  hero->OnBossComplete();
  Frames(3);
  EXPECT_EQ(links.Count("FinishLevel"), 1);  // only once the hero is down
  Frames(12);
  EXPECT_EQ(links.Count("FinishLevel"), 2);
  EXPECT_EQ(hero->GetPlayerOffset(), glm::vec2(1.f, 0.f));
  hero->OnBonusComplete();
  EXPECT_EQ(links.Count("FinishLevel"), 3);
}

}  // namespace

namespace {

using namespace game;  // NOLINT
using hero_testing::HeroTest;

TEST_F(HeroTest, FootDustIsReusedOnceItSettlesAndOnlyTheHeroIsHeard) {
  PlayersCharacter* hero = Spawn();
  auto* feet = hero->gameObject()->GetComponentInChildren<AnimationEventTrigger>();
  ASSERT_NE(feet, nullptr);
  links.calls.clear();
  feet->Event_Foot(0);
  feet->Event_Foot(1);  // the first puff is still in the air: a second one is made
  EXPECT_EQ(feet->IdleDustCount(), 0);
  Advance(feet->dustLifetime + 0.05);
  EXPECT_EQ(feet->IdleDustCount(), 2);
  feet->Event_Foot(1);
  EXPECT_EQ(feet->IdleDustCount(), 1);
  EXPECT_EQ(links.Count("Sound:PM_Step"), 3);
  feet->isPlayer = false;
  feet->Event_Foot(0);
  EXPECT_EQ(links.Count("Sound:PM_Step"), 3);
  EXPECT_EQ(feet->DustShown(), 4);
}

}  // namespace
