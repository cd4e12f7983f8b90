#include "app/autoplay/human_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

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

}  // namespace
}  // namespace app::autoplay
