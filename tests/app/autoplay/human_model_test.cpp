#include "app/autoplay/human_model.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "app/autoplay/attempts_run.h"
#include "app/autoplay/autoplay_bot.h"
#include "app/autoplay/level_results.h"

namespace app::autoplay {
namespace {

HumanProfile Profile() {
  HumanProfile p;
  p.sight = 40.f;
  p.reactionMin = 0.3;
  p.reactionMax = 0.6;
  p.scatter = 0.5f;
  p.misread = 0.f;
  return p;
}

// Feeds a plan that jumps between two lanes every second, frame by frame, and returns the
// decisions the model took.
std::vector<HumanModel::Decision> Play(HumanModel& m, int jumps) {
  const double dt = 1.0 / 60.0;
  for (int f = 0; f < jumps * 60; ++f) m.Aim(f * dt, (f / 60) % 2 ? 2.f : -2.f);
  return {m.Decisions().begin(), m.Decisions().end()};
}

TEST(HumanModel, ActsOnANewPlanOnlyAfterAReactionInTheProfileRange) {
  HumanModel m(Profile(), 7);
  const double dt = 1.0 / 60.0;
  float aim = 0.f;
  double changedAt = -1.0;
  for (int f = 0; f < 60 * 4; ++f) {
    const double t = f * dt;
    const float before = aim;
    aim = m.Aim(t, t < 1.0 ? 0.f : 3.f);
    if (t >= 1.0 && changedAt < 0.0 && aim != before) changedAt = t;
  }
  ASSERT_GT(changedAt, 0.0);
  EXPECT_GE(changedAt - 1.0, 0.3 - 1e-9);
  EXPECT_LE(changedAt - 1.0, 0.6 + dt);
  EXPECT_NEAR(aim, 3.f, 4 * 0.5f);

  // Over many decisions the delays fill the range and the aims scatter about the plan.
  HumanModel many(Profile(), 11);
  const auto ds = Play(many, 200);
  ASSERT_GE(ds.size(), 150u);
  double lo = 9, hi = 0, sum2 = 0;
  for (const auto& d : ds) {
    lo = std::min(lo, d.actAt - d.seenAt);
    hi = std::max(hi, d.actAt - d.seenAt);
    sum2 += (d.aim - d.planned) * (d.aim - d.planned);
  }
  EXPECT_GE(lo, 0.3);
  EXPECT_LE(hi, 0.6);
  EXPECT_GT(hi - lo, 0.2) << "delays are drawn, not fixed";
  EXPECT_NEAR(std::sqrt(sum2 / ds.size()), 0.5, 0.12);
}

TEST(HumanModel, TheSameSeedGivesTheSameDecisionsAndAnotherSeedOthers) {
  HumanModel a(Profile(), 5), b(Profile(), 5), c(Profile(), 6);
  const auto da = Play(a, 20), db = Play(b, 20), dc = Play(c, 20);
  ASSERT_EQ(da.size(), db.size());
  for (std::size_t i = 0; i < da.size(); ++i) {
    EXPECT_EQ(da[i].actAt, db[i].actAt);
    EXPECT_EQ(da[i].aim, db[i].aim);
  }
  EXPECT_NE(da.front().aim, dc.front().aim);
}

TEST(HumanModel, SeesOnlyAsFarAsItLooksAndMisreadsBubblesByGroup) {
  HumanProfile p = Profile();
  p.misread = 1.f;
  HumanModel m(p, 3);
  RoadView v;
  v.heroS = 100.f;
  RoadItem food{RoadItemKind::Food, 120.f, {-1.f, 1.f}, 5.f};
  RoadItem far{RoadItemKind::Gate, 141.f, {-4.f, 4.f}, 50.f};
  RoadItem bubbles{RoadItemKind::Choice, 130.f};
  bubbles.right = {{-3.f, -1.f}};
  bubbles.wrong = {{1.f, 3.f}};
  bubbles.group = 4;
  v.items = {food, far, bubbles};
  m.See(v);
  ASSERT_EQ(v.items.size(), 2u);
  EXPECT_EQ(v.items[1].right.front().x0, 1.f) << "a sure misread swaps the bubbles";

  p.misread = 0.f;
  HumanModel sure(p, 3);
  RoadView w;
  w.heroS = 100.f;
  w.items = {bubbles};
  sure.See(w);
  ASSERT_EQ(w.items.size(), 1u);
  EXPECT_EQ(w.items[0].right.front().x0, -3.f);
}

TEST(HumanModel, TapsAtAHumanRateWithJitter) {
  HumanProfile p = Profile();
  p.tapRate = 5.0;
  p.tapJitter = 0.3;
  HumanModel m(p, 9);
  double sum = 0, lo = 9, hi = 0;
  for (int i = 0; i < 400; ++i) {
    const double g = m.NextTapGap();
    sum += g;
    lo = std::min(lo, g);
    hi = std::max(hi, g);
  }
  EXPECT_NEAR(sum / 400, 0.2, 0.02);
  EXPECT_GT(hi - lo, 0.1);
  EXPECT_GT(lo, 0.0);
  EXPECT_EQ(m.MaxDrag(1.f / 60.f), static_cast<int>(std::lround(p.fingerSpeed / 60.f)));
}

TEST(HumanProfiles, TheTableReadsAndBadInputSaysWhyAndKeepsDefaults) {
  std::string error;
  EXPECT_TRUE(LoadHumanProfile("novice", error)) << error;
  EXPECT_TRUE(LoadHumanProfile("casual", error)) << error;
  EXPECT_FALSE(LoadHumanProfile("expert", error));
  EXPECT_NE(error.find("known: casual, novice"), std::string::npos) << error;
  EXPECT_FALSE(HumanProfileFromText("{ nope", "novice", error));
  EXPECT_FALSE(error.empty());

  const HumanProfile d;
  const auto p = HumanProfileFromText(
      R"({"novice": {"sight": "far", "misread": 2, "reactionMin": 0.5, "reactionMax": 0.2, "tapRate": 4}})", "novice",
      error);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->sight, d.sight);
  EXPECT_EQ(p->misread, d.misread);
  EXPECT_EQ(p->reactionMin, d.reactionMin);
  EXPECT_EQ(p->reactionMax, d.reactionMax);
  EXPECT_EQ(p->tapRate, 4.0);
}

TEST(AttemptsTable, CountsFirstAttemptsPerRunAndTheUsualFailure) {
  auto r = [](int level, bool won, const char* reason = "None", const char* at = "") {
    LevelResult x;
    x.level = level;
    x.won = won;
    x.reason = reason;
    x.failedAt = at;
    return x;
  };
  const std::vector<std::vector<LevelResult>> runs = {
      {r(1, true), r(2, false, "WrongChoose"), r(2, false, "NoPower", "DeathWall"), r(2, false, "NoPower", "DeathWall"), r(2, true)},
      {r(1, false, "WrongChoose"), r(1, true), r(2, true)},
  };
  const std::string t = AttemptsTable(runs, "novice");
  EXPECT_NE(t.find("| 1 | 1/2 (50%) | 1.5 | 2/2 | WrongChoose (1x) |"), std::string::npos) << t;
  EXPECT_NE(t.find("| 2 | 1/2 (50%) | 2.5 | 2/2 | NoPower at DeathWall (2x) |"), std::string::npos) << t;
}

TEST(HumanModel, GoingOnAlongTheDecidedWayNeedsNoNewReaction) {
  // Seen at once: a key on the right at s 20, then its door in the middle at s 30. Once decided,
  // passing the key moves the aim to the door at once; a plan that takes the other side of the
  // door is a new decision, taken up a reaction later.
  HumanProfile p = Profile();
  p.scatter = 0.f;
  HumanModel m(p, 4);
  const std::vector<PathStep> way = {{20.f, 2.5f}, {30.f, 0.f}};
  double t = 0.0;
  for (; t < 1.0; t += 1.0 / 60.0) m.Aim(t, 2.5f, way);
  EXPECT_FLOAT_EQ(m.Aim(t, 2.5f, way), 2.5f);
  EXPECT_FLOAT_EQ(m.Aim(t + 0.02, 0.f, {{30.f, 0.f}}), 0.f) << "the door is the same decision";
  EXPECT_EQ(m.Decisions().size(), 1u);

  const std::vector<PathStep> other = {{30.f, -3.f}};
  EXPECT_FLOAT_EQ(m.Aim(t + 0.04, -3.f, other), 0.f) << "a new way waits for the reaction";
  ASSERT_EQ(m.Decisions().size(), 2u);
  const double actAt = m.Decisions().back().actAt;
  EXPECT_GE(actAt - (t + 0.04), 0.3 - 1e-9);
  EXPECT_FLOAT_EQ(m.Aim(actAt + 0.001, -3.f, other), -3.f);

  // A plan that flickers to another way and back before the reaction is over is no decision.
  HumanModel doubt(p, 4);
  for (t = 0.0; t < 1.0; t += 1.0 / 60.0) doubt.Aim(t, 2.5f, way);
  doubt.Aim(t, -3.f, {{20.f, -3.f}, {30.f, 0.f}});
  doubt.Aim(t + 0.05, 2.5f, way);
  EXPECT_FLOAT_EQ(doubt.Aim(t + 1.0, 2.5f, way), 2.5f);
}

TEST(HumanModel, TheEyeTakesTheAimErrorOutAsTheAimHolds) {
  HumanProfile p = Profile();
  p.scatter = 1.f;
  p.correction = 0.5f;
  // The first seed whose first aim is well off shows the correction.
  for (std::uint64_t seed = 1; seed < 50; ++seed) {
    HumanModel m(p, seed);
    std::vector<float> aims;
    for (int f = 0; f < 60 * 4; ++f) aims.push_back(m.Aim(f / 60.0, 1.f));
    ASSERT_EQ(m.Decisions().size(), 1u);
    const float error = m.Decisions().front().aim - 1.f;
    if (std::abs(error) < 0.6f) continue;
    const auto acted = std::find_if(aims.begin(), aims.end(), [](float a) { return a != 0.f; });
    ASSERT_NE(acted, aims.end());
    EXPECT_FLOAT_EQ(*acted, 1.f + error) << "lands with the error drawn";
    EXPECT_LT(std::abs(aims.back() - 1.f), 0.31f) << "then corrected to within the thumb's drift tolerance";
    return;
  }
  FAIL() << "no seed drew an error of 0.6";
}

TEST(HumanModel, TheThumbEasesInWithoutOvershootAndLeavesTheDeadZoneAlone) {
  HumanProfile p = Profile();
  p.fingerSpeed = 1200.f;
  p.fingerLag = 0.1f;
  p.deadZone = 8.f;
  HumanModel m(p, 1);
  const float dt = 1.f / 60.f;
  EXPECT_EQ(m.Drag(7.9f, dt), 0);
  EXPECT_EQ(m.Drag(-7.9f, dt), 0);
  EXPECT_EQ(m.Drag(500.f, dt), 20) << "far away: the thumb's top speed";
  // Closing on a point 150 px away, frame by frame: the steps shrink, the thumb never passes it.
  float left = 150.f;
  int previous = 1000;
  for (int f = 0; f < 120; ++f) {
    const int step = m.Drag(left, dt);
    EXPECT_LE(step, previous);
    EXPECT_GE(step, 0);
    previous = step;
    left -= static_cast<float>(step);
  }
  EXPECT_GE(left, 0.f);
  EXPECT_LE(left, 8.f);
}

TEST(Spending, TheCheapestUsefulStationFirst) {
  struct Case {
    int coins;
    std::array<int, 3> levels;  // power, offline, x-up
    int station;
  };
  const Case cases[] = {
      {299, {1, 1, 1}, -1},    // nothing affordable
      {300, {1, 1, 1}, 2},     // x-up first: power is capped by it
      {10000, {1, 1, 1}, 2},   // power at the x-up level is no use yet
      {10000, {1, 1, 2}, 0},   // power 400 before x-up 600
      {500, {2, 1, 2}, -1},    // x-up 600, power capped
      {3000, {10, 1, 10}, -1}, // both at the top; the offline station is never bought
      {4000, {9, 1, 10}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.coins << " coins, levels " << c.levels[0] << "/" << c.levels[2]);
    EXPECT_EQ(NextFitUp(c.coins, c.levels), c.station);
  }
}

TEST(Spending, ExtrasOnlyFromWhatTheGymDoesNotNeed) {
  struct Case {
    int coins;
    int price;
    std::array<int, 3> levels;  // power, offline, x-up
    bool buys;
  };
  const Case cases[] = {
      {899, 600, {1, 1, 1}, false},   // a wish would leave less than x-up's 300
      {900, 600, {1, 1, 1}, true},    // the wish and x-up both
      {1000, 600, {1, 1, 2}, true},   // power at 400 is the next station, not x-up at 600
      {999, 600, {1, 1, 2}, false},
      {1199, 100, {5, 1, 4}, false},  // the body beside x-up at 1200 (power is capped)
      {600, 600, {10, 1, 10}, true},  // the gym is done: all the coins are free
      {599, 600, {10, 1, 10}, false},
      {5000, -1, {1, 1, 1}, false},   // nothing to buy
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.coins << " coins for " << c.price << ", levels " << c.levels[0] << "/"
                                      << c.levels[2]);
    EXPECT_EQ(AffordsBesideGym(c.coins, c.price, c.levels), c.buys);
  }
}

TEST(LevelAttemptsTable, FirstAttemptsRetriesAndTheUsualFailure) {
  auto r = [](bool won, const char* reason = "None", const char* at = "") {
    LevelResult x;
    x.won = won;
    x.reason = reason;
    x.failedAt = at;
    return x;
  };
  std::vector<LevelAttempts> levels(2);
  levels[0] = {1, "Walls", 3, {r(true), r(false, "WrongChoose"), r(true)}};
  // Nobody won the three first attempts; the fifth try did.
  levels[1] = {2, "Walls", 3,
               {r(false, "NoPower", "DeathWall"), r(false, "NoPower", "DeathWall"), r(false, "WrongChoose"),
                r(false, "NoPower", "DeathWall"), r(true)}};
  const std::string t = LevelAttemptsTable(levels, "novice");
  EXPECT_NE(t.find("| 1 | Walls | 2/3 | WrongChoose (1x) | 1.5 |"), std::string::npos) << t;
  EXPECT_NE(t.find("| 2 | Walls | 0/3 | NoPower at DeathWall (3x) | 5.0 |"), std::string::npos) << t;
  levels[1].tries.pop_back();
  EXPECT_NE(LevelAttemptsTable(levels, "novice").find("| none won in 4 |"), std::string::npos);

  // Every attempt has its own seed, the same for the same run seed.
  EXPECT_EQ(AttemptsRun::AttemptSeed(11, 3, 2), AttemptsRun::AttemptSeed(11, 3, 2));
  EXPECT_NE(AttemptsRun::AttemptSeed(11, 3, 2), AttemptsRun::AttemptSeed(11, 3, 3));
  EXPECT_NE(AttemptsRun::AttemptSeed(11, 3, 2), AttemptsRun::AttemptSeed(11, 4, 2));
  EXPECT_NE(AttemptsRun::AttemptSeed(11, 3, 2), AttemptsRun::AttemptSeed(12, 3, 2));
}

}  // namespace
}  // namespace app::autoplay
