/*
 * Runs thugs, crabs and civilians through the run scene: placing, waiting, running or shuffling,
 * the meeting with the hero, and being thrown into others. `Place` makes the enemy and runs one
 * frame; after that a test moves the hero, raises an event or calls `InteractWithObstacle`
 * directly, and advances time to see the result. Outcomes are read from the shared level data, the
 * enemy's own state and the captured traces, haptics and sounds. Because those records build up,
 * tests compare totals or take a value before the step they check.
 */
#include <cmath>

#include "engine/core/random.h"
#include "engine/physics/rigidbody.h"
#include "game/character/players_character.h"
#include "game/level/level_manager.h"
#include "game/obstacles/enemies/obstacle_enemy_base.h"
#include "game/obstacles/enemies/obstacle_enemy_civilian.h"
#include "game/obstacles/enemies/obstacle_enemy_crab.h"
#include "tests/game/obstacles/enemies/enemy_test_support.h"

namespace game::enemy_testing {
namespace {

using State = ObstacleEnemyBase::EnemyState;
using CrabState = ObstacleEnemyCrab::EnemyStateCrab;

// The hero meets a thug or a crab with a given amount of power.
struct MeetCase {
  const char* name;
  ObstacleType kind;
  float power;
  bool rage;
  bool beaten;         // the hero gets through
  // A meeting costs 10 power when won outside rage: 10 leaves 0, while 9.99 is too little and
  // stays untouched.
  float powerAfter;
  // Separate from `beaten`, because a crab counts for the mission even when it beats the hero, and
  // a thug does not.
  bool countsMission;  // HitBandits
};

constexpr MeetCase kMeetCases[] = {
    {"thug, exactly enough", ObstacleType::EnemyThug, 10.f, false, true, 0.f, true},
    {"thug, just short", ObstacleType::EnemyThug, 9.99f, false, false, 9.99f, false},
    {"thug, no power in rage", ObstacleType::EnemyThug, 0.f, true, true, 0.f, true},
    {"crab, exactly enough", ObstacleType::EnemyThugCrab, 10.f, false, true, 0.f, true},
    {"crab, just short", ObstacleType::EnemyThugCrab, 9.99f, false, false, 9.99f, true},
    {"crab, no power in rage", ObstacleType::EnemyThugCrab, 0.f, true, true, 0.f, true},
};

class RoadEnemyTest : public EnemyTest {};

TEST_F(RoadEnemyTest, PowerDecidesWhoWinsTheMeeting) {
  for (const MeetCase& c : kMeetCases) {
    SCOPED_TRACE(c.name);
    // The cases share one scene and expect exact totals such as one kill, so each begins from a
    // fresh run.
    ResetRun();
    SetPower(c.power);
    SetRage(c.rage);
    engine::Trace::ClearCaptured();
    // One branch is cast to the base so that both have a common type. `Place` uses a dynamic cast,
    // so a template with the wrong class comes back null and stops at the assert.
    ObstacleBase* enemy = c.kind == ObstacleType::EnemyThug ? static_cast<ObstacleBase*>(Place<ObstacleEnemyBase>(c.kind, {0.f, 0.f, 10.f}))
                                                            : Place<ObstacleEnemyCrab>(c.kind, {0.f, 0.f, 10.f});
    ASSERT_NE(enemy, nullptr);
    // In rage the bar shows the rage time left; a meeting adds nothing to it.
    const float rageBefore = Level().CurrentRage;
    enemy->InteractWithObstacle();

    EXPECT_FLOAT_EQ(Level().CurrentPower, c.powerAfter);
    EXPECT_EQ(Has(Missions(), "HitBandits"), c.countsMission);
    EXPECT_EQ(Haptics(), std::vector<std::string>{"medium"});
    EXPECT_EQ(Sounds(), std::vector<std::string>{"PM_Punch"});
    engine::AnimationPlayer* animator = static_cast<RoadEnemy*>(enemy)->animator;
    const auto traced = Traced("enemy");
    ASSERT_EQ(traced.size(), 1u);
    if (c.beaten) {
      EXPECT_TRUE(Failures().empty());
      EXPECT_EQ(Kills(), 1);
      // Outside rage a win brings the rage bar to 15; within rage it stays at the value read
      // before the meeting.
      EXPECT_FLOAT_EQ(Level().CurrentRage, c.rage ? rageBefore : 15.f);
      EXPECT_EQ(PerfectTexts(), std::vector<std::string>{"EnemyHit"});
      EXPECT_FALSE(animator->Enabled());
      EXPECT_EQ(traced[0]["outcome"], "knocked");
      // In rage the hero keeps its own animation.
      EXPECT_EQ(HeroPlays(AnimatorState::AttackLH2) || HeroPlays(AnimatorState::AttackRH3), !c.rage);
    } else {
      EXPECT_EQ(Failures(), std::vector<std::string>{"NoPower"});
      EXPECT_EQ(Kills(), 0);
      EXPECT_TRUE(animator->Enabled());
      // The hero goes down at once; a thug follows the hero's death and stands idle, a crab
      // keeps punching.
      EXPECT_TRUE(Plays(animator, c.kind == ObstacleType::EnemyThug ? AnimatorState::Idle : AnimatorState::AttackRH1));
      EXPECT_EQ(traced[0]["outcome"], "beat hero");
    }
    // Met once: a second entry changes nothing.
    enemy->InteractWithObstacle();
    EXPECT_EQ(Haptics().size(), 1u);
    EXPECT_EQ(Kills(), c.beaten ? 1 : 0);
    // The frame lets the destruction take effect, so the next case does not meet this enemy on the
    // same spot.
    engine::Destroy(enemy->gameObject());
    Frames(1);
  }
}

// Whatever an enemy is made to play later, its body was bound for it when it was placed.
TEST_F(RoadEnemyTest, EveryRowOfTheEnemiesTableStartsOnStatesPreparedWhenTheEnemyIsPlaced) {
  const ObstacleType kKinds[] = {ObstacleType::EnemyThug, ObstacleType::EnemyThugCrab, ObstacleType::EnemyCivilian};
  float z = 10.f;
  for (ObstacleType kind : kKinds) {
    SCOPED_TRACE(Name(kind));
    // The enemies stay in the scene together, at z 30, 50 and 70, far enough apart not to disturb
    // each other.
    auto* enemy = Place<ObstacleBase>(kind, {0.f, 0.f, z += 20.f});
    ASSERT_NE(enemy, nullptr);
    engine::AnimationPlayer* animator = enemy->gameObject()->GetComponentInChildren<engine::AnimationPlayer>();
    ASSERT_NE(animator, nullptr);
    ASSERT_FALSE(EnemyWorld::EnemiesStates().empty());
    for (const StateAndClip& row : EnemyWorld::EnemiesStates()) {
      SCOPED_TRACE(Name(row._state));
      EnemyWorld::PlayAnimationState(animator, row._state);
      EnemyWorld::PlayAnimationState(animator, row._state);  // straight again: a restart
      Frames(1);
      EXPECT_TRUE(Plays(animator, row._state));
    }
    // Checked after the whole table has been played twice over: a state missing from the
    // preparation would have been built on first use and counted here.
    EXPECT_EQ(animator->StatesBuiltInPlay(), 0);
  }
}

TEST_F(RoadEnemyTest, PushGrowsFromPushMpMinAtNoPowerToPushMpMaxAtFullPower) {
  // Punches one thug at the given power and returns the velocity of its hips. The thug is
  // destroyed before returning, so the second call starts with an empty road.
  auto pushOf = [&](float power) {
    SetPower(power);
    SetRage(true);  // lets the hero through with no power at all
    auto* thug = Place<ObstacleEnemyBase>(ObstacleType::EnemyThug, {0.f, 0.f, 10.f});
    // Replaces the template's limits with 1 and 3, so the push at full power should be exactly
    // three times the push at none.
    thug->pushMpMin = 1.f;
    thug->pushMpMax = 3.f;
    thug->InteractWithObstacle();
    // Impulse over mass, straight after the punch: the hips (mass 4) fly down the road.
    const glm::vec3 v = thug->RagDolls().front()->CachedBody()->Velocity();
    // What the body hands to what it hits: its speed along its own axes (it faces the hero).
    EXPECT_NEAR(thug->MaxVelocityVector().z, -thug->RagDolls().back()->CachedBody()->Velocity().z, 1e-3f);
    // The hips are not the fastest part; the reported maximum has to exceed their speed down the
    // road.
    EXPECT_GT(thug->MaxVelocity(), v.z);
    engine::Destroy(thug->gameObject());
    Frames(1);
    return v;
  };
  const glm::vec3 weak = pushOf(0.f);
  const glm::vec3 strong = pushOf(100.f);
  ASSERT_GT(weak.z, 0.f) << "thugs face the hero, so a punch throws them on down the road";
  EXPECT_NEAR(strong.z / weak.z, 3.f, 1e-3f);
  EXPECT_NEAR(strong.y / weak.y, 3.f, 1e-3f);
  // With the multiplier at 1 an impulse of 50 acts on a mass of 4, giving 12.5. Full power then
  // gives 37.5, the ratio of 3 checked above.
  EXPECT_NEAR(weak.z, 50.f / 4.f, 1e-3f);
}

TEST_F(RoadEnemyTest, AThrownThugKnocksASecondOneDownWithoutAKillAndTheHeroThenPassesIt) {
  SetPower(100.f);
  auto* first = Place<ObstacleEnemyBase>(ObstacleType::EnemyThug, {0.f, 0.f, 10.f});
  // Three units behind the first, in the line of its flight.
  auto* second = Place<ObstacleEnemyBase>(ObstacleType::EnemyThug, {0.f, 0.f, 13.f});
  first->InteractWithObstacle();
  ASSERT_EQ(Kills(), 1);
  Advance(1.0);
  ASSERT_EQ(second->CurrentState(), State::Dead) << "the flying body never reached the second thug";
  EXPECT_FALSE(second->animator->Enabled());
  // Only the hero's own punch counts as a kill; being knocked down by a body leaves the total at
  // 1.
  EXPECT_EQ(Kills(), 1);
  const auto traced = Traced("enemy");
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[1]["by"], "body");

  // Read after the first punch has taken its price, so the comparison shows that walking over the
  // fallen thug costs nothing more.
  const float power = Level().CurrentPower;
  const auto haptics = Haptics().size();
  second->InteractWithObstacle();
  EXPECT_EQ(Level().CurrentPower, power);
  EXPECT_EQ(Haptics().size(), haptics);
  EXPECT_EQ(Kills(), 1);
  EXPECT_TRUE(Failures().empty());
}

TEST_F(RoadEnemyTest, AThrownThugBurstsTheWallItFliesInto) {
  // `SetUp` adds the enemy packs; the wall's template comes from the obstacle catalog, which has
  // to be filled before the wall is placed.
  content::FillObstacleCatalog(*manager);
  SetPower(100.f);
  auto* thug = Place<ObstacleEnemyBase>(ObstacleType::EnemyThug, {0.f, 0.f, 10.f});
  ObstacleBase* wall = Place<ObstacleBase>(ObstacleType::FracturedWallBrick, {0.f, 0.f, 15.f});
  ASSERT_NE(wall, nullptr);
  thug->InteractWithObstacle();
  Advance(1.0);
  EXPECT_TRUE(wall->Interacted());
  // Several obstacle lines may have been traced, so one matching outcome among them is enough.
  bool burst = false;
  for (const auto& line : Traced("obstacle")) burst |= line["outcome"] == "burst_by_body";
  EXPECT_TRUE(burst);
  const auto traced = Traced("enemy");
  // The first line is the hero's punch, the second the body's impact on the wall.
  ASSERT_EQ(traced.size(), 2u);
  EXPECT_EQ(traced[1]["outcome"], "thrown into wall");
  EXPECT_EQ(Kills(), 1);
}

TEST_F(RoadEnemyTest, ThugsRunAtANearHeroAndStopBesideHim) {
  MoveHero({0.f, 0.f, 0.f});
  // The two thugs stand on either side of the distance at which running starts: 29 is inside it,
  // 31 is not.
  auto* near = Place<ObstacleEnemyBase>(ObstacleType::EnemyThug, {0.f, 0.f, 29.f});
  auto* far = Place<ObstacleEnemyBase>(ObstacleType::EnemyThug, {0.f, 0.f, 31.f});
  Frames(1);
  EXPECT_EQ(near->CurrentState(), State::Running);
  EXPECT_TRUE(Plays(near->animator, AnimatorState::Run));
  EXPECT_EQ(near->transform()->Parent(), nullptr) << "a running thug leaves its placer";
  EXPECT_EQ(far->CurrentState(), State::Idle);
  EXPECT_TRUE(Plays(far->animator, AnimatorState::Idle));
  // The speed may fall anywhere between the two limits, so only the range is checked.
  EXPECT_GE(near->FollowSpeed(), near->runSpeedMin);
  EXPECT_LE(near->FollowSpeed(), near->runSpeedMax);

  // Long enough for the slowest runner: from 29 to within 3 is 26 units, or 2.6 seconds at the
  // minimum speed of 10.
  Advance(4.0);
  EXPECT_EQ(near->CurrentState(), State::Stoped);
  const float d = glm::length(near->moveRoot->GetTransform().Position() - controller->PlayerPos());
  EXPECT_LT(d, 3.f);
  // One frame at 60 per second covers speed / 60, so a thug running at 20 may overshoot by 0.33
  // and stop at 2.67, one at 10 by 0.17.
  EXPECT_GT(d, 3.f - near->FollowSpeed() / 60.f - 1e-3f) << "stops on the frame it comes within 3";
}

TEST_F(RoadEnemyTest, AfterTheHeroDiesRunningThugsStopAndIdle) {
  MoveHero({0.f, 0.f, 0.f});
  auto* thug = Place<ObstacleEnemyBase>(ObstacleType::EnemyThug, {0.f, 0.f, 25.f});
  Frames(2);
  ASSERT_EQ(thug->CurrentState(), State::Running);
  PlayersCharacter::OnPlayerDead.Raise();
  EXPECT_EQ(thug->CurrentState(), State::Stoped);
  // Read after the event and compared exactly half a second later: a single further step would
  // show.
  const glm::vec3 at = thug->moveRoot->GetTransform().Position();
  Advance(0.5);
  EXPECT_EQ(thug->moveRoot->GetTransform().Position(), at);
  EXPECT_TRUE(Plays(thug->animator, AnimatorState::Idle));
}

TEST_F(RoadEnemyTest, ARunningThugOffScreenIsDestroyedWhileAnIdleOneFarAheadIsNot) {
  MoveHero({0.f, 0.f, 0.f});
  // Held through `ObjectRef`, which can be asked whether the thug still exists; a plain pointer
  // would dangle after the destruction.
  engine::ObjectRef<ObstacleEnemyBase> running(Place<ObstacleEnemyBase>(ObstacleType::EnemyThug, {0.f, 0.f, 20.f}));
  engine::ObjectRef<ObstacleEnemyBase> idle(Place<ObstacleEnemyBase>(ObstacleType::EnemyThug, {0.f, 0.f, 300.f}));
  Frames(3);
  ASSERT_TRUE(running.Get()) << "seen by the camera, the running thug stays";
  ASSERT_EQ(running->CurrentState(), State::Running);
  // Turning the camera round puts both thugs out of view, so what separates them is that only one
  // is running.
  LookAway();
  Frames(2);
  EXPECT_FALSE(running.Get());
  ASSERT_TRUE(idle.Get());
  EXPECT_EQ(idle->CurrentState(), State::Idle);
}

TEST_F(RoadEnemyTest, TrackRebuildDestroysThugsAndCrabsButNotCivilians) {
  engine::ObjectRef<ObstacleBase> thug(Place<ObstacleEnemyBase>(ObstacleType::EnemyThug, {0.f, 0.f, 50.f}));
  engine::ObjectRef<ObstacleBase> crab(Place<ObstacleEnemyCrab>(ObstacleType::EnemyThugCrab, {0.f, 0.f, 60.f}));
  engine::ObjectRef<ObstacleBase> civilian(Place<ObstacleEnemyCivilian>(ObstacleType::EnemyCivilian, {4.f, 0.f, 70.f}));
  ASSERT_TRUE(thug.Get() && crab.Get() && civilian.Get());
  // All three kinds hear of the same rebuild; the frame after it completes the destruction before
  // the references are read.
  LevelManager::OnGeneratorRefresh.Raise();
  Frames(1);
  EXPECT_FALSE(thug.Get());
  EXPECT_FALSE(crab.Get());
  EXPECT_TRUE(civilian.Get());
}

// A full width is 2 * `maxMove`, covered in `maxMoveTime`. Starting in the middle, the crab needs
// half that time to reach -`maxMove`, and then swings to +`maxMove` and back.
TEST_F(RoadEnemyTest, CrabLegsTakeMaxMoveTimeForAFullWidthAndAlternate) {
  auto* crab = Place<ObstacleEnemyCrab>(ObstacleType::EnemyThugCrab, {0.f, 0.f, 60.f});
  ASSERT_EQ(crab->CurrentState(), CrabState::Crab);
  EXPECT_TRUE(Plays(crab->animator, AnimatorState::EnemyCrab));
  auto x = [&] { return crab->moveRoot->GetTransform().LocalPosition().x; };
  const float m = crab->maxMove, t = crab->maxMoveTime;
  // From the middle the first leg is half a width; each later one a full width.
  Advance(t / 2.f + 0.05f);
  EXPECT_NEAR(x(), -m, 0.05f);
  float expected = m;
  for (int leg = 0; leg < 6; ++leg) {
    SCOPED_TRACE(leg);
    Advance(t / 2.f);
    // The crab is in mid-stride here, so a small shift in time shows as distance; the tolerance is
    // wider than at the ends.
    EXPECT_NEAR(x(), 0.f, 0.5f) << "halfway through the leg";
    Advance(t / 2.f);
    EXPECT_NEAR(x(), expected, 0.1f);
    expected = -expected;
  }
}

TEST_F(RoadEnemyTest, ACrabKeepsItsPlaceOnTheRoadAndStopsShufflingNearTheHero) {
  auto* crab = Place<ObstacleEnemyCrab>(ObstacleType::EnemyThugCrab, {2.f, 0.f, 60.f});
  // The parent is brought to x 0 while the crab itself still stands at 2. The looser tolerance on
  // the second check covers the shuffling already done since it was placed.
  EXPECT_NEAR(crab->transform()->Parent()->LocalPosition().x, 0.f, 1e-5f);
  EXPECT_NEAR(crab->moveRoot->GetTransform().Position().x, 2.f, 0.1f);
  // Near, but under the road, clear of the crab's trigger: the meeting is not what stops it.
  MoveHero(crab->moveRoot->GetTransform().Position() + glm::vec3(0.f, -2.9f, 0.f));
  Frames(1);
  EXPECT_EQ(crab->CurrentState(), CrabState::Stoped);
  // More than one full leg, so whichever leg was under way has finished. It may end on either
  // side, hence the absolute value below.
  Advance(crab->maxMoveTime + 0.1f);
  const float rest = crab->moveRoot->GetTransform().LocalPosition().x;
  EXPECT_NEAR(std::fabs(rest), crab->maxMove, 0.05f) << "the leg under way completes";
  // Another full leg's time: had a new one begun, the position would no longer be exactly the
  // same.
  Advance(crab->maxMoveTime);
  EXPECT_EQ(crab->moveRoot->GetTransform().LocalPosition().x, rest) << "and no other starts";
}

TEST_F(RoadEnemyTest, CiviliansCheerForEverAndNothingHappensWhenMet) {
  auto* civilian = Place<ObstacleEnemyCivilian>(ObstacleType::EnemyCivilian, {4.f, 0.f, 20.f});
  ASSERT_NE(civilian, nullptr);
  auto cheering = [&] {
    // Any of the listed states will do, since the order of the cheers is not fixed.
    for (AnimatorState s : civilian->cheerState)
      if (Plays(civilian->animator, s)) return true;
    return false;
  };
  // Cheer after cheer is chosen without touching the shared generator, which the enemies and the
  // bouts draw their play from.
  engine::Random::Seed(42);
  // Draws the first number after seed 42, then seeds again. If half a minute of cheering draws
  // nothing, the next number is this one; a single draw in between would shift the sequence.
  const std::uint64_t next = engine::Random::NextU64();
  engine::Random::Seed(42);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    Advance(5.0);
    EXPECT_TRUE(cheering());
  }
  EXPECT_EQ(engine::Random::NextU64(), next);
  civilian->InteractWithObstacle();
  // Being hit by a thrown body is tried as well as being met by the hero; neither may cause a
  // failure, a haptic or a kill.
  civilian->InteractWithEnemyBody({}, 10.f);
  EXPECT_TRUE(Failures().empty());
  EXPECT_TRUE(Haptics().empty());
  EXPECT_EQ(Kills(), 0);
}

TEST_F(RoadEnemyTest, AMissingAnimationRowIsLoggedAndTheThugGoesOn) {
  // Emptied before the thug is placed, because Idle is already looked up during the frame that
  // `Place` runs.
  controller->_enemiesStates.clear();
  MoveHero({0.f, 0.f, 0.f});
  auto* thug = Place<ObstacleEnemyBase>(ObstacleType::EnemyThug, {0.f, 0.f, 20.f});
  EXPECT_TRUE(Logged(engine::LogType::Error, "No data for state - Idle"));
  Frames(1);
  // The state changes although no clip was found for it: a missing row costs the animation, not
  // the behaviour.
  EXPECT_EQ(thug->CurrentState(), State::Running);
  EXPECT_TRUE(Logged(engine::LogType::Error, "No data for state - Run"));
}

}  // namespace
}  // namespace game::enemy_testing
