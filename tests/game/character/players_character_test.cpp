/*
 * Takes a hero through a level of the run scene: spawning, steering, speeds, growth, rage,
 * finales, death, hats, tools and footsteps. HeroTest has the level loaded before a test begins;
 * the test then gets its hero from Spawn(), SpawnRunning() or ReplaceCharacter(), writes the
 * level's state or finale directly, steps frames and reads the result from the hero, the captured
 * trace or an event subscription. Many table tests replace the hero for each row, since offset,
 * yaw and player state would otherwise carry over. Level fields that a hero reads at creation or
 * on a state change must be written before that step. A frame lasts 1/60 s unless a length is
 * passed.
 */
#include "game/character/players_character.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/animation/animation_player.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/transform.h"
#include "engine/track/track_follower.h"
#include "game/character/animation_event_trigger.h"
#include "game/character/character_outfit.h"
#include "game/character/muscle_ik_puppet.h"
#include "game/character/ragdoll_helper.h"
#include "game/character/trigger_hooks.h"
#include "game/level/level_data.h"
#include "game/player_data/persisted_keys.h"
#include "tests/game/character/hero_test_support.h"
#include "tests/game/progression/heroes_fixture.h"

namespace {

using namespace game;  // NOLINT: the hero's names read as the game uses them

using hero_testing::HeroTest;
using Finale = SequenceName;
using State = PlayersCharacter::PlayerState;

// ------------------------------------------------------------------ lifetime and start

TEST_F(HeroTest, StartIsRefusedWhileTheTrackIsBuilding) {
  // The next level's load spawns its hero before its road is built.
  levelManager->GenerateNextLevel();
  // Drops what the fixture's own level load has traced, so the counts and the order checked below
  // concern this level alone.
  engine::Trace::ClearCaptured();
  PlayersCharacter* hero = nullptr;
  // Stops at the first frame that has a hero. Waiting any longer could let the road finish and
  // miss the moment this test is about.
  for (int i = 0; i < 60 && !hero; ++i) {
    Frames(1);
    hero = pc->CurrentCharacter();
  }
  ASSERT_NE(hero, nullptr);
  ASSERT_FALSE(levelManager->IsGeneratorReady());
  // A refused start must leave no mark: the state stays None, the runner stands still and no level
  // start is counted.
  EXPECT_FALSE(pc->StartLevelClicked());
  Frames(1);
  EXPECT_EQ(hero->CurrentPlayerState(), State::None);
  EXPECT_FALSE(hero->worldRunner->follow);
  EXPECT_EQ(Count("stats:StartLevel:L_7"), 0);

  UntilReady();
  EXPECT_TRUE(pc->StartLevelClicked());
  EXPECT_EQ(hero->CurrentPlayerState(), State::Following);
  EXPECT_TRUE(hero->worldRunner->follow);
  EXPECT_EQ(Level().LevelState(), LevelDataState::Started);
  EXPECT_LT(IndexOf("stats:StartLevel:L_7"), IndexOf("analytics:trackLevelStarted"));
  // One call although the start was asked for twice. The size is asserted first because the next
  // line indexes into the list.
  ASSERT_EQ(AnalyticsCalls("trackLevelStarted").size(), 1u);
  EXPECT_EQ(AnalyticsCalls("trackLevelStarted")[0][0], kStoredLevel);
}

TEST_F(HeroTest, WithoutAHeroRequestsAreIgnoredAndQueriesAnswerZero) {
  UntilReady();
  pc->CleanPlayer();
  // The frame and the two clears come after CleanPlayer(), so anything the removal itself reports
  // is not mistaken for an answer to the requests below.
  Frames(1);
  engine::Trace::ClearCaptured();
  screensAsked.clear();
  EXPECT_FALSE(pc->StartLevelClicked());
  pc->LevelFailed(true, true);
  pc->ActivateRage(true);
  pc->Jump(engine::Curve::Constant(1.f), 1.f, 10.f);
  EXPECT_FALSE(pc->IsRageActive());
  EXPECT_EQ(pc->PlayerPos(), glm::vec3(0.f));
  EXPECT_EQ(pc->InteractPosition(), glm::vec3(0.f));
  EXPECT_EQ(pc->GetPlayerOffset(), glm::vec2(0.f));
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(screensAsked.empty());
}

TEST_F(HeroTest, AnUnknownSelectedHeroFallsBackToTheFirstTemplateAndSaysSo) {
  UntilReady();
  upgrades->_unlockCharData = game_testing::TestHeroCatalog();
  upgrades->SetCurrentChar(PlayerCharType::Player_2_6);
  // The catalog still knows this hero and only the controller's template is gone. The choice is
  // therefore valid, and the spawn itself has to fall back and log an error, unlike a stored value
  // the catalog lacks, which gives a warning.
  std::erase_if(pc->_heroes, [](const PlayerController::HeroTemplate& h) { return h.playerChar == "Player_2_6"; });
  pc->ReplaceCharacter();
  PlayersCharacter* hero = pc->CurrentCharacter();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->gameObject()->Name(), pc->_heroes.front().playerChar);
  EXPECT_TRUE(Logged(engine::LogType::Error, "no hero template for Player_2_6"));
}

// The stored choice of the heroes catalog picks the template; a choice the catalog lacks plays
// the catalog's default hero, and a scene without the catalog's owner the first template.
TEST_F(HeroTest, SpawnsTheChosenHeroAndFallsBackToTheDefault) {
  UntilReady();
  upgrades->_unlockCharData = game_testing::TestHeroCatalog();
  // 77 matches no hero of the catalog and gives its default with a warning. In the last row the
  // catalog is out of reach, so the stored choice counts for nothing; the null name stands for the
  // controller's first template.
  const struct {
    int stored;
    bool withUpgrades;
    const char* hero;
    bool warned;
  } kCases[] = {{static_cast<int>(PlayerCharType::Player_2_6), true, "Player_2_6", false},
                {static_cast<int>(PlayerCharType::Player_1_3), true, "Player_1_3", false},
                {77, true, "Player_1_1", true},
                {static_cast<int>(PlayerCharType::Player_2_6), false, nullptr, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored);
    // Cleared for each row, or the warning raised for 77 would still be found in the row after it.
    logs.clear();
    Set(Keys::CurrentChar, c.stored);
    run->upgrades = c.withUpgrades ? upgrades : nullptr;
    pc->ReplaceCharacter();
    ASSERT_NE(pc->CurrentCharacter(), nullptr);
    EXPECT_EQ(pc->CurrentCharacter()->gameObject()->Name(), c.hero ? c.hero : pc->_heroes.front().playerChar);
    EXPECT_EQ(Logged(engine::LogType::Warning, "is not in the heroes catalog"), c.warned);
  }
}

TEST_F(HeroTest, CreationAppliesBodyUpgradeAndStartingMuscle) {
  // Each body level adds 0.1 to a root scale of 0.5 at level 1, so level 11 gives 0.5 + 10 x 0.1 =
  // 1.5, and level 0 counts as level 1. Muscle is the power out of 100: 30 gives 0.3.
  const struct {
    int xUpBody;
    bool bonus;
    float rootScale;
    float muscle;
  } kCases[] = {{1, false, 0.5f, 0.3f}, {2, false, 0.6f, 0.3f}, {11, true, 1.5f, 1.f}, {0, false, 0.5f, 0.3f}};
  UntilReady();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.xUpBody);
    Set(Keys::XUpBody, c.xUpBody);
    Level().LevelType = c.bonus ? LevelType::Bonus : LevelType::Regular;
    Level().CurrentPower = c.bonus ? 100.f : 30.f;
    pc->ReplaceCharacter();
    PlayersCharacter* hero = pc->CurrentCharacter();
    ASSERT_NE(hero, nullptr);
    Frames(10);
    EXPECT_NEAR(hero->transform()->LocalScale().x, c.rootScale, 1e-5f);
    EXPECT_NEAR(hero->PrevProgress(), c.muscle, 1e-5f);
    // The inner scale runs from 1.8 without muscle to 2.2 at full muscle; 0.3 gives 1.92. It is
    // separate from the root scale, which only the body level sets here.
    EXPECT_NEAR(hero->scaleRoot->GetTransform().LocalScale().x, 1.8f + 0.4f * c.muscle, 1e-4f);
  }
}

TEST_F(HeroTest, ReplacingDuringARageStopsTheRageRoutineBeforeTheHeroGoes) {
  PlayersCharacter* first = SpawnRunning();
  int rageWrites = 0;
  auto sub = LevelData::OnRageProgressChanged.Subscribe([&](float) { ++rageWrites; });
  pc->ActivateRage(true);
  Frames(5);
  ASSERT_GT(rageWrites, 0);
  // The reference turns empty once the hero is destroyed, which the raw pointer cannot show. After
  // ReplaceCharacter() the pointer must not be used.
  engine::ObjectRef<PlayersCharacter> old(first);
  pc->ReplaceCharacter();
  // Read after the swap, so a write made while the old hero is being removed is allowed; what must
  // not happen is one in a later frame.
  const int writes = rageWrites;
  Frames(3);
  EXPECT_EQ(rageWrites, writes);  // the old routine never wrote the bar again
  EXPECT_FALSE(old.Get());
  ASSERT_NE(pc->CurrentCharacter(), nullptr);
  EXPECT_FALSE(pc->CurrentCharacter()->IsRageActive());
}

// ------------------------------------------------------------------ steering

TEST_F(HeroTest, AFirstDragOnlyAsksToStart) {
  PlayersCharacter* hero = Spawn();
  int swipes = 0;
  auto sub = PlayersCharacter::OnFirstSwipe.Subscribe([&] { ++swipes; });
  // Every drag before the start raises OnFirstSwipe, not just the first one: two drags give two
  // calls. Neither is stored, so the hero does not jump sideways once the level starts.
  hero->TranslateAB({5.f, 0.f});
  hero->TranslateAB({5.f, 0.f});
  Frames(20);
  EXPECT_EQ(swipes, 2);
  EXPECT_EQ(hero->GetPlayerOffset().x, 0.f);
  EXPECT_EQ(hero->NextYRotate(), 0.f);
}

TEST_F(HeroTest, TheBodyTurnsOnlyPastStrictThresholds) {
  // The limits themselves do not count: exactly 0.1 either way leaves the body straight, and 0.11
  // turns it.
  const struct {
    float mx;
    int sign;
  } kCases[] = {{-0.11f, -1}, {-0.1f, 0}, {0.f, 0}, {0.1f, 0}, {0.11f, 1}, {3.f, 1}};
  PlayersCharacter* hero = SpawnRunning();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.mx);
    // Yaw builds up over drags, so each row needs a hero that has not turned yet.
    pc->ReplaceCharacter();
    hero = pc->CurrentCharacter();
    hero->SetCurrentPlayerState(State::Following);
    Frames(1);
    hero->TranslateAB({c.mx, 0.f});
    // Read before another frame runs, as a frame without a finger down would already ease the yaw
    // back.
    const float yaw = hero->NextYRotate();
    EXPECT_EQ((yaw > 0.f) - (yaw < 0.f), c.sign) << yaw;
  }
}

TEST_F(HeroTest, YawHoldsUnderARestingFingerAndEasesBackWhenLifted) {
  PlayersCharacter* hero = SpawnRunning();
  // This finger never moves. The drags are handed to the hero directly, and the touch is there
  // only so that the yaw is held instead of easing back.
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
  // Half a second is enough to see the yaw shrink but not reach zero, so it eases back rather than
  // snapping.
  Frames(30);
  EXPECT_LT(hero->NextYRotate(), turned);
  EXPECT_GT(hero->NextYRotate(), 0.f);
}

TEST_F(HeroTest, SteeringPastTheEdgeIsLostNotStored) {
  PlayersCharacter* hero = SpawnRunning();
  hero->TranslateAB({100.f, 0.f});  // 100 x 20 / 60 = 33 units to the right
  Frames(120);
  EXPECT_FLOAT_EQ(hero->GetPlayerOffset().x, hero->minMaxX.y);
  // If the distance beyond the edge were kept, this step back would be used up by it and the hero
  // would stay at the edge.
  hero->TranslateAB({-3.f, 0.f});  // one unit back
  Frames(120);
  EXPECT_NEAR(hero->GetPlayerOffset().x, hero->minMaxX.y - 1.f, 1e-3f);
}

TEST_F(HeroTest, DragsEaseInAtTheDampingRate) {
  PlayersCharacter* hero = SpawnRunning();
  hero->TranslateAB({3.f, 0.f});  // one unit
  Frames(1);
  // The share of the gap closed in one frame at a damping rate of 10 per second: 1 - exp(-1/6),
  // about 0.154. The 120 frames that follow leave next to nothing of it.
  const float f = 1.f - std::exp(-10.f / 60.f);
  EXPECT_NEAR(hero->GetPlayerOffset().x, f, 1e-4f);
  Frames(120);
  EXPECT_NEAR(hero->GetPlayerOffset().x, 1.f, 1e-3f);
}

TEST_F(HeroTest, TapFinalesStopLateralSteeringOnceTheHeroLeavesFollowing) {
  // Among these finales only Walls keeps steering after Following ends. Each drag of 3 is worth 3
  // x 20 / 60 = 1 unit, so a hero that still steers ends at 2 and the others stay at 1.
  const struct {
    Finale finale;
    bool steers;
  } kCases[] = {
      {Finale::Walls, true}, {Finale::Armwrestling, false}, {Finale::Bonus, false}, {Finale::BossFight, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(Name(c.finale));
    Level().FinishType = c.finale;
    pc->ReplaceCharacter();
    PlayersCharacter* hero = pc->CurrentCharacter();
    hero->SetCurrentPlayerState(State::Following);
    Frames(1);
    hero->TranslateAB({3.f, 0.f});
    Frames(60);
    EXPECT_NEAR(hero->GetPlayerOffset().x, 1.f, 1e-3f);  // still Following: every finale steers
    // BossStart is used for all four finales merely as a state other than Following.
    hero->SetCurrentPlayerState(State::BossStart);
    hero->TranslateAB({3.f, 0.f});
    Frames(60);
    EXPECT_NEAR(hero->GetPlayerOffset().x, c.steers ? 2.f : 1.f, 1e-3f);
  }
}

// ------------------------------------------------------------------ speeds

TEST_F(HeroTest, PowerSetsTheForwardSpeedAndTheCameraHearsIt) {
  PlayersCharacter* hero = SpawnRunning();
  // The speed is 17 + 8 x power, with power held between 0 and 1: 0.5 gives 21, while 1.4 and -0.2
  // end at 25 and 17.
  const struct {
    float power;
    float speed;
  } kCases[] = {{0.f, 17.f}, {0.5f, 21.f}, {1.f, 25.f}, {1.4f, 25.f}, {-0.2f, 17.f}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.power);
    hero->OnPowerProgressChanged(c.power);
    EXPECT_FLOAT_EQ(hero->FollowSpeed(), c.speed);
    EXPECT_FLOAT_EQ(CameraSpeed(), c.speed);
  }
  Config(R"({"playerMaxSpeed":35})");  // read at each use
  hero->OnPowerProgressChanged(1.f);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 35.f);
  // Rage replaces the power speed instead of taking the higher of the two: it gives 30 even with
  // 35 configured as the maximum.
  pc->ActivateRage(true);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 30.f);
}

TEST_F(HeroTest, FinishLineSpeedFollowsTheFinaleAndTheWallsLeft) {
  PlayersCharacter* hero = SpawnRunning();
  pc->finishCurve = engine::Curve::Linear(0.f, 0.5f, 1.f, 1.f);
  // For Walls the speed is 6 x walls left, held between 30 and 50, then multiplied by finishCurve
  // at left / hit. The curve rises from 0.5 to 1, so 3 of 10 reads 0.5 + 0.5 x 0.3 = 0.65. With
  // hit at 0 there is no division: the curve is read at 0, and 30 x 0.5 = 15.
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
  Level().levelState = LevelDataState::FinishLine;
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(Name(c.finale)) + " " + std::to_string(c.left) + "/" + std::to_string(c.hit));
    Level().FinishType = c.finale;
    Level().maxWallLeft = c.left;
    Level().maxWallHit = c.hit;
    hero->Slow(1.f, true);  // the lock does not hold at the finish line
    hero->OnPowerProgressChanged(0.5f);
    EXPECT_NEAR(hero->FollowSpeed(), c.speed, 1e-4f);
    // Released so that the next row takes the lock afresh.
    hero->Slow(1.f, false);
  }
}

TEST_F(HeroTest, JumpAndTreadmillLockTheSpeedWhileTheBodyStillGrows) {
  PlayersCharacter* hero = SpawnRunning();
  Frames(10);
  // The arc is flat at zero, which leaves only the speed lock of the jump to look at. The lock
  // holds from the call itself, before any frame has run.
  hero->Jump(engine::Curve::Linear(0.f, 0.f, 1.f, 0.f), 0.5f, 12.f);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 12.f);
  Level().SetPower(1.f);  // a power pickup mid-air
  Frames(12);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 12.f);
  EXPECT_NEAR(hero->PrevProgress(), 1.f, 0.1f);
  // 42 frames in all, 0.7 s, so the 0.5 s jump is over. The speed is worked out anew from the
  // power picked up in the air, 25, and is not put back to what it was before the jump.
  Frames(30);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 25.f);

  hero->Slow(5.f, true);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 5.f);
  Level().SetPower(0.f);
  Frames(12);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 5.f);
  EXPECT_NEAR(hero->PrevProgress(), 0.f, 0.1f);
  // Leaving the treadmill works the same way: the power fell to 0 meanwhile, so the speed becomes
  // 17.
  hero->Slow(5.f, false);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 17.f);
}

TEST_F(HeroTest, TreadmillFeedsPowerAtOnceAndEveryQuarterSecond) {
  PlayersCharacter* hero = SpawnRunning();
  int feeds = 0;
  auto sub = LevelData::OnPowerProgressChanged.Subscribe([&](float) { ++feeds; });
  hero->Slow(5.f, true);
  EXPECT_EQ(feeds, 1);
  // One feed came with the call, the others at 0.25 s and 0.5 s; the next would be due at 0.75 s.
  // After the release no more come, even over a full second.
  Frames(36);  // 0.6 s
  EXPECT_EQ(feeds, 3);
  hero->Slow(5.f, false);
  Frames(60);
  EXPECT_EQ(feeds, 3);
}

TEST_F(HeroTest, ASecondJumpRestartsAndTheFirstNeverLands) {
  PlayersCharacter* hero = SpawnRunning();
  // Both arcs are flat, at 2 and at 3, so the height alone tells which jump is in control.
  const engine::Curve arc = engine::Curve::Linear(0.f, 2.f, 1.f, 2.f);
  hero->Jump(arc, 0.5f, 12.f);
  Frames(20);
  EXPECT_FLOAT_EQ(hero->GetPlayerOffset().y, 2.f);
  hero->Jump(engine::Curve::Linear(0.f, 3.f, 1.f, 3.f), 0.5f, 14.f);
  // 40 frames, 0.67 s, after the first jump and 0.33 s into the second. A first routine still
  // alive would have ended at 0.5 s, played the landing sound and brought the hero down.
  Frames(20);  // the first jump would have landed by now
  EXPECT_EQ(Count("sound:PM_Landing"), 0);
  EXPECT_FLOAT_EQ(hero->GetPlayerOffset().y, 3.f);
  EXPECT_FLOAT_EQ(hero->FollowSpeed(), 14.f);
  Frames(20);
  EXPECT_EQ(Count("sound:PM_Landing"), 1);
  EXPECT_EQ(Count("sound:PM_Jumper"), 2);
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
  // The fall shows in the local position of scaleRoot. Only y may change, or the body would drift
  // away from the hero's own position.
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
  // Lets the growth caused by the start finish first, so that it does not add to the steps
  // measured below.
  Frames(10, 0.03f);
  hero->SetPrevProgress(0.f);
  hero->OnPowerProgressChanged(1.f);
  // Each 0.03 s frame adds 0.3 of the gap. The fourth step passes the target, the growth ends
  // there, and the value stays at 1.2 instead of being pulled back to 1.
  const float kSteps[] = {0.3f, 0.6f, 0.9f, 1.2f, 1.2f, 1.2f};
  auto* muscle = hero->_blendRenderers.front();
  for (float expected : kSteps) {
    SCOPED_TRACE(expected);
    Frames(1, 0.03f);
    EXPECT_NEAR(hero->PrevProgress(), expected, 1e-4f);
    EXPECT_NEAR(hero->scaleRoot->GetTransform().LocalScale().x, 1.8f + 0.4f * expected, 1e-4f);
    // The blend weight is capped at 100 while the scale follows the overshoot: at 1.2 the weight
    // is 100 and the scale 2.28.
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
  // The new growth starts at 0.6 with a gap of -0.6, so its first frame gives 0.6 - 0.18 = 0.42.
  // Starting from the old target of 1 would give 0.7.
  EXPECT_NEAR(hero->PrevProgress(), 0.6f - 0.6f * 0.3f, 1e-4f);
}

TEST_F(HeroTest, BodyStopsGrowingAfterTheFinishLineExceptAtTheWrestlingTable) {
  // FinishLine stops growth for Walls but not for Armwrestling, where power still shapes the body.
  // Finished stops it even there.
  const struct {
    LevelDataState level;
    Finale finale;
    bool grows;
  } kCases[] = {
      {LevelDataState::Started, Finale::Walls, true},
      {LevelDataState::FinishLine, Finale::Walls, false},
      {LevelDataState::FinishLine, Finale::Armwrestling, true},
      {LevelDataState::Finished, Finale::Armwrestling, false},
  };
  PlayersCharacter* hero = SpawnRunning();
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.level));
    Level().levelState = c.level;
    Level().FinishType = c.finale;
    hero->SetPrevProgress(0.f);
    hero->OnPowerProgressChanged(1.f);
    // A third of a second, well beyond the few frames a growth needs, so a low value means that
    // growth was refused and not just slow.
    Frames(20);
    EXPECT_EQ(hero->PrevProgress() > 0.5f, c.grows);
  }
}

// ------------------------------------------------------------------ rage

TEST_F(HeroTest, RageRaisesSpeedColliderAndEffectThenDrainsAndEnds) {
  Config(R"({"rushTime":1})");
  PlayersCharacter* hero = SpawnRunning();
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
  EXPECT_EQ(Count("mission:FillRush"), 1);
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(captions[0], PerfectTextType::RushOn);
  // rushTime is set to 1 s, so after 30 frames half the bar is left, and the 40 frames after that
  // go past its end.
  Frames(30);
  EXPECT_NEAR(Level().RageProgress(), 0.5f, 0.03f);
  Frames(40);
  EXPECT_FALSE(pc->IsRageActive());
  EXPECT_EQ(Level().RageProgress(), 0.f);
  EXPECT_FLOAT_EQ(hero->mainCollider->Radius(), 0.5f);
  EXPECT_FALSE(hero->rageFxRoot->ActiveSelf());
  // Back to the speed of the stored power: 17 + 8 x 0.3 = 19.4.
  EXPECT_NEAR(hero->FollowSpeed(), 17.f + 8.f * 0.3f, 1e-4f);
  // One start and one end, although ActivateRage(true) was called twice.
  EXPECT_EQ(raised, (std::vector<bool>{true, false}));
  int rageLines = 0;
  for (const auto& line : engine::Trace::Captured()) rageLines += line.value("event", "") == "hero_rage";
  EXPECT_EQ(rageLines, 2);
}

TEST_F(HeroTest, TheFinishLineEndsARageAndTheBarStaysWhereItWas) {
  PlayersCharacter* hero = SpawnRunning();
  pc->ActivateRage(true);
  Frames(30);
  const float bar = Level().RageProgress();
  Level().levelState = LevelDataState::FinishLine;
  pc->FinishLineReached();
  EXPECT_FALSE(hero->IsRageActive());
  EXPECT_EQ(hero->CurrentPlayerState(), State::FinishLine);
  Frames(30);
  // Exactly equal: the drain has stopped, and the bar is not emptied either, unlike a rage that
  // runs its full time and ends at 0.
  EXPECT_EQ(Level().RageProgress(), bar);
  EXPECT_TRUE(hero->trailRoot->ActiveSelf());  // a Walls level shows the trail
}

TEST_F(HeroTest, WhileRagingOnlyTheCycloneMayPlay) {
  PlayersCharacter* hero = SpawnRunning();
  pc->ActivateRage(true);
  Frames(2);
  bool ran = false;
  // The request is dropped, not put off: its end action never runs. Game logic that waits for an
  // action would wait forever if it were asked for during a rage.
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
  // The hero looks rows up in the controller's table when it plays, so removing one after the
  // spawn takes effect.
  std::erase_if(pc->_playerStates, [](const StateAndClip& r) { return r._state == AnimatorState::Walk; });
  hero->PlayAnimationState(AnimatorState::Walk);
  EXPECT_TRUE(Logged(engine::LogType::Error, "No data for state - Walk"));
  Frames(5);
  EXPECT_EQ(hero->animator->CurrentState(0)->Name(), "Run");
}

TEST_F(HeroTest, RunClipSpeedFollowsPower) {
  PlayersCharacter* hero = SpawnRunning();
  // The pointer leads into the controller's table, so the table must not change while it is in
  // use.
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
    engine::Trace::ClearCaptured();
    screensAsked.clear();
    pc->LevelFailed(instant, false);
    // The second report changes neither the state nor the number of OnPlayerDead events and Failed
    // screens, but the finish is still counted in the stats, hence 2 below.
    pc->LevelFailed(instant, false);  // reported again, entered once
    EXPECT_EQ(hero->CurrentPlayerState(), State::Death);
    EXPECT_EQ(dead, 1);
    EXPECT_EQ(Count("stats:FinishLevel:L_7"), 2);
    EXPECT_EQ(ScreensAsked(ScreenId::Failed), 1);
    EXPECT_FALSE(hero->worldRunner->follow);
    EXPECT_EQ(hero->animator->Enabled(), !instant);
    // Without instant, the animator still runs after 0.1 s and is off by 0.2 s. With instant it is
    // already off before the first frame.
    Frames(6);  // 0.1 s
    EXPECT_EQ(hero->animator->Enabled(), !instant);
    Frames(6);
    EXPECT_FALSE(hero->animator->Enabled());
    ASSERT_FALSE(hero->RagdollBodies().empty());
    // Limp means that physics moves the bones: the animator is off and no body is kinematic any
    // more. OnRevive() has to undo both.
    for (RagdollHelper* bone : hero->RagdollBodies()) EXPECT_FALSE(bone->CachedBody()->IsKinematic());
  }
}

// A component that is also the wall hook, so it can be passed to PlayFinishPush() and count how
// often it is told of the last hit.
class SpyFinishWall : public engine::Component, public FinishWallHook {
 public:
  int lastHits = 0;
  void OnLastWallHit() override { ++lastHits; }
};

TEST_F(HeroTest, LevelFinishedPicksTheEndingByFinaleAndTellsTheLastWall) {
  // Walls and a level without a finale end in the dance with the same camera view; the other three
  // end in the flex. Only Armwrestling counts as a wrestling win.
  const struct {
    Finale finale;
    State state;
    int wrestlingWins;
    const char* view;
  } kCases[] = {{Finale::Walls, State::FinalDance, 0, "camera:FinishWalls"},
                {Finale::Armwrestling, State::FinalFlex, 1, "camera:FinishArmwrestling"},
                {Finale::Bonus, State::FinalFlex, 0, "camera:FinishBonus"},
                {Finale::BossFight, State::FinalFlex, 0, "camera:FinishBoss"},
                {Finale::None, State::FinalDance, 0, "camera:FinishWalls"}};
  UntilReady();
  for (const auto& c : kCases) {
    SCOPED_TRACE(Name(c.finale));
    Level().FinishType = c.finale;
    engine::Trace::ClearCaptured();
    pc->ReplaceCharacter();
    PlayersCharacter* hero = pc->CurrentCharacter();
    auto* wall = engine::GameObject::Create("Wall")->AddComponent<SpyFinishWall>();
    // Has to come before LevelFinished(): this is how the hero learns which wall to tell about the
    // last hit.
    pc->PlayFinishPush(wall);
    pc->LevelFinished();
    EXPECT_EQ(hero->CurrentPlayerState(), c.state);
    EXPECT_EQ(Count("mission:WinArmwrestling"), c.wrestlingWins);
    EXPECT_EQ(wall->lastHits, 1);
    EXPECT_EQ(Count("sound:PM_Music"), 1);
    EXPECT_EQ(Count(c.view), 1);
  }
}

TEST_F(HeroTest, ALostWrestleAndAReviveRestoreTheSavedPose) {
  PlayersCharacter* hero = SpawnRunning();
  Level().FinishType = Finale::Armwrestling;
  // 62.5 of 100 is 0.625, midway between the 50 and 75 poses, and a tie goes to the earlier entry,
  // so Armwrestling50 plays.
  Level().CurrentPower = 62.5f;
  hero->SetCurrentPlayerState(State::ArmWrestlingTable);
  Frames(2);
  EXPECT_EQ(hero->animator->CurrentState(0)->Name(), "Armwrestling50");
  hero->transform()->SetPosition({1.f, 2.f, 3.f});
  hero->OnWrestlingLooser();
  EXPECT_EQ(hero->CurrentPlayerState(), State::ArmWrestlingLoose);
  EXPECT_FALSE(hero->animator->Enabled());
  Frames(20);
  // Moved away on purpose, so the position after OnRevive() can only come from the pose saved when
  // the wrestle was lost.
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
  // The three objects switch together: disableWithHat shows while no hat is worn, hairFix and the
  // hat object while one is. EnableDefaultHair(false) below flips all three.
  outfit->CheckOutfit();
  EXPECT_TRUE(outfit->disableWithHat->ActiveSelf());
  EXPECT_FALSE(outfit->hairFix->ActiveSelf());
  EXPECT_FALSE(outfit->MainHat()->gameObject()->ActiveSelf());
  outfit->EnableDefaultHair(false);
  EXPECT_FALSE(outfit->disableWithHat->ActiveSelf());
  EXPECT_TRUE(outfit->hairFix->ActiveSelf());
  EXPECT_TRUE(outfit->MainHat()->gameObject()->ActiveSelf());
}

// The worn hat of the hats catalog goes on the hero; no hat, or one the catalog lacks, shows the hair.
TEST_F(HeroTest, WearsTheChosenHatsMeshAndNothingForNone) {
  PlayersCharacter* hero = Spawn();
  upgrades->_unlockHatData = game_testing::TestHatCatalog();
  auto mesh = std::make_shared<engine::Mesh>();
  for (auto& page : upgrades->_unlockHatData.playerHatPages)
    for (auto& h : page.playerHats) h.playerHat = mesh;
  CharacterOutfit* outfit = hero->Outfit();
  ASSERT_NE(outfit, nullptr);
  const struct {
    int stored;
    bool worn;
  } kCases[] = {{static_cast<int>(PlayerHatType::Hat_3_3), true}, {0, false}, {99, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.stored);
    // Takes the hat off first, so a mesh found below was put on by this row's CheckOutfit() and is
    // not left from the row before.
    outfit->MainHat()->SetHat(nullptr);
    Set(Keys::CurrentHat, c.stored);
    outfit->CheckOutfit();
    EXPECT_EQ(outfit->MainHat()->CurrentMesh(), c.worn ? mesh : nullptr);
    EXPECT_EQ(outfit->disableWithHat->ActiveSelf(), !c.worn);
  }
}

// A replaced tool is put away, not destroyed, and the next pick-up of its kind brings back that
// same copy in the hand's pose, whatever was done to it before.
TEST_F(HeroTest, ToolsHangFromTheSocketAndAreReplaced) {
  // This fills the fixture's catalog, and must come before the local function of the same name
  // hides it.
  for (ToolType type : {ToolType::Hammer, ToolType::Umbrella})
    tools->_allTools.push_back({type, engine::Prefab("Tool", [](engine::GameObject&) {}), {}});
  PlayersCharacter* hero = Spawn();
  // Counts the objects named "Tool" in the whole tree under the hero, put away ones included. It
  // is a std::function because it calls itself for the children.
  std::function<int(const engine::GameObject&)> tools = [&](const engine::GameObject& g) {
    int n = g.Name() == "Tool" ? 1 : 0;
    for (const auto& child : g.Children()) n += tools(*child);
    return n;
  };
  pc->GenerateToolByType(1);
  // Every kind of the catalog is made by the first pick-up at the latest (with the hero when the
  // level's catalog is reachable as it is set up).
  EXPECT_EQ(tools(*hero->gameObject()), 2);
  engine::GameObject* first = hero->GeneratedTool();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_EQ(first->GetTransform().Parent(), &hero->toolSocket->GetTransform());
  // Shifts the copy away from the hand, so that finding it at zero after the next pick-up proves
  // its pose was reset.
  first->GetTransform().SetLocalPosition({0.f, 3.f, 0.f});
  engine::ObjectRef<engine::GameObject> firstRef(first);
  pc->GenerateToolByType(2);
  // Gives a destroy that waits for the end of the frame time to happen; the reference would then
  // be empty.
  Frames(1);
  ASSERT_TRUE(firstRef.Get());
  EXPECT_FALSE(first->ActiveSelf());
  engine::GameObject* second = hero->GeneratedTool();
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first);
  EXPECT_TRUE(second->ActiveSelf());
  pc->GenerateToolByType(1);
  EXPECT_EQ(hero->GeneratedTool(), first);
  EXPECT_TRUE(first->ActiveSelf());
  EXPECT_FALSE(second->ActiveSelf());
  EXPECT_EQ(first->GetTransform().LocalPosition(), glm::vec3(0.f));
  // Leaves the hero without a current tool but keeps the copies, which is why the final count is
  // still 2.
  pc->CleanTool();
  EXPECT_EQ(hero->GeneratedTool(), nullptr);
  EXPECT_FALSE(first->ActiveSelf());
  Frames(1);
  EXPECT_EQ(tools(*hero->gameObject()), 2) << "every later pick-up reused a kept copy";
}

}  // namespace

namespace {

using namespace game;  // NOLINT
using hero_testing::HeroTest;

TEST_F(HeroTest, FinishLineMovesTheHeroToTheMiddleForTheTapFinales) {
  // BossFight keeps the hero 2 units up while the others stay on the ground, and only Armwrestling
  // brings the root scale to 1; the other two keep the 0.5 of the first body level.
  const struct {
    SequenceName finale;
    glm::vec2 offset;
    float rootScale;
    const char* clip;
  } kCases[] = {
      {SequenceName::Armwrestling, {0.f, 0.f}, 1.f, "Walk"},
      {SequenceName::Bonus, {0.f, 0.f}, 0.5f, "Walk"},
      {SequenceName::BossFight, {0.f, 2.f}, 0.5f, "Run"},  // JumpOneLayer plays on the upper body
  };
  UntilReady();
  for (const auto& c : kCases) {
    SCOPED_TRACE(Name(c.finale));
    Level().FinishType = c.finale;
    // The row before left the level at FinishLine, and the new hero must begin in a level that has
    // not got there.
    Level().levelState = LevelDataState::NotStarted;
    pc->ReplaceCharacter();
    PlayersCharacter* hero = pc->CurrentCharacter();
    hero->SetCurrentPlayerState(PlayersCharacter::PlayerState::Following);
    // 9 x 20 / 60 = 3 units to the side, so there is a real distance to cover on the way to the
    // middle.
    hero->TranslateAB({9.f, 0.f});
    Frames(60);
    ASSERT_GT(hero->GetPlayerOffset().x, 2.f);
    Level().levelState = LevelDataState::FinishLine;
    pc->FinishLineReached();
    Frames(20);
    EXPECT_EQ(hero->animator->CurrentState(0)->Name(), c.clip);
    Advance(2.1);
    EXPECT_NEAR(hero->GetPlayerOffset().x, c.offset.x, 1e-4f);
    EXPECT_NEAR(hero->GetPlayerOffset().y, c.offset.y, 1e-4f);
    EXPECT_NEAR(hero->transform()->LocalScale().x, c.rootScale, 1e-4f);
    EXPECT_FLOAT_EQ(hero->FollowSpeed(), c.finale == SequenceName::BossFight ? 30.f : 10.f);
  }
}

TEST_F(HeroTest, FinaleGamesDriveTheHandsAndFinishTheLevel) {
  PlayersCharacter* hero = SpawnRunning();
  Level().CurrentPower = 100.f;
  Level().FinishType = SequenceName::Armwrestling;
  hero->SetCurrentPlayerState(PlayersCharacter::PlayerState::ArmWrestlingTable);
  engine::AnimationState* hands = hero->constraintsAnimator->CurrentState(0);
  ASSERT_NE(hands, nullptr);
  EXPECT_EQ(hands->Name(), "ArmConstraint100");
  // The contest opens level, with the hands halfway through the clip.
  EXPECT_FLOAT_EQ(hands->NormalizedTime(), 0.5f);
  hero->OnWrestlingStarted();
  EXPECT_TRUE(hero->puppet->Enabled());
  // Progress runs against the clip: 0.8 puts the hands at 1 - 0.8 = 0.2. The clip does not advance
  // by itself, so the frames in between change nothing.
  hero->OnWrestlingProgress(0.8f);
  Frames(5);
  EXPECT_NEAR(hands->NormalizedTime(), 0.2f, 1e-4f);  // paused where the contest put it
  hero->OnWrestlingWinner();
  EXPECT_FALSE(hero->puppet->Enabled());
  EXPECT_EQ(Count("level:Finished"), 1);

  Level().FinishType = SequenceName::BossFight;
  Level().levelState = LevelDataState::BossStart;
  // The hero is 2 units up when the boss falls. The level ends only after the hero has come down,
  // not within 3 frames but within 15, and the sideways offset of 1 is kept.
  hero->worldRunner->motion.offset = {1.f, 2.f};
  hero->OnBossComplete();
  Frames(3);
  EXPECT_EQ(Count("level:Finished"), 1);  // only once the hero is down
  Frames(12);
  EXPECT_EQ(Count("level:Finished"), 2);
  EXPECT_EQ(hero->GetPlayerOffset(), glm::vec2(1.f, 0.f));
  Level().levelState = LevelDataState::BonusStart;
  // The bonus ends the level at once, without a frame in between. The trace is not cleared in this
  // test, so the counts add up to 3.
  hero->OnBonusComplete();
  EXPECT_EQ(Count("level:Finished"), 3);
}

}  // namespace

namespace {

using namespace game;  // NOLINT
using hero_testing::HeroTest;

TEST_F(HeroTest, FootDustIsReusedOnceItSettlesAndOnlyTheHeroIsHeard) {
  PlayersCharacter* hero = Spawn();
  auto* feet = hero->gameObject()->GetComponentInChildren<AnimationEventTrigger>();
  ASSERT_NE(feet, nullptr);
  const int warm = AnimationEventTrigger::kWarmDust;
  EXPECT_EQ(feet->IdleDustCount(), warm);  // made when the hero started, hidden
  engine::Trace::ClearCaptured();
  feet->Event_Foot(0);
  feet->Event_Foot(1);  // the first puff is still in the air: a second one is taken
  EXPECT_EQ(feet->IdleDustCount(), warm - 2);
  // Slightly longer than a puff lives, so both are back on the idle stack.
  Advance(feet->dustLifetime + 0.05);
  EXPECT_EQ(feet->IdleDustCount(), warm);
  feet->Event_Foot(1);
  EXPECT_EQ(feet->IdleDustCount(), warm - 1);
  // More steps at once than puffs made ahead: the stack grows by new ones, none is lost.
  for (int i = 0; i < warm; ++i) feet->Event_Foot(i % 2);
  Advance(feet->dustLifetime + 0.05);
  // One puff was in the air when the loop began and warm - 1 were idle. The loop takes warm, so
  // one extra is made, and it stays on the stack with the rest.
  EXPECT_EQ(feet->IdleDustCount(), warm + 1);
  EXPECT_EQ(Count("sound:PM_Step"), 3 + warm);
  feet->isPlayer = false;
  feet->Event_Foot(0);
  // For a character that is not the player the step makes no sound, but its dust still shows: the
  // sounds stay at 3 + warm while the puffs reach 4 + warm.
  EXPECT_EQ(Count("sound:PM_Step"), 3 + warm);
  EXPECT_EQ(feet->DustShown(), 4 + warm);
}

TEST_F(HeroTest, EveryStateOfTheHeroTableStartsOnStatesPreparedWithTheRig) {
  PlayersCharacter* hero = Spawn();
  ASSERT_FALSE(pc->PlayerStates().empty());
  for (const StateAndClip& row : pc->PlayerStates()) {
    SCOPED_TRACE(Name(row._state));
    hero->PlayAnimationState(row._state);
    hero->PlayAnimationState(row._state);  // straight again: a restart
    Frames(1);
  }
  // An animation state created only when it is first played would be counted here. A new row in
  // the table must therefore have its state prepared along with the rig.
  EXPECT_EQ(hero->animator->StatesBuiltInPlay(), 0);
}

}  // namespace
