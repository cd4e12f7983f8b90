/*
 * Feeds text to the two parsers, one for power costs and one for key chances, and puts numbers to
 * the check that decides whether a hit is passed. For every text tried here the parsers return
 * usable values, with defaults standing in for what cannot be read. The fixture collects log
 * lines, which tell a silent fallback from a reported one.
 */
#include "game/obstacles/power_add_data.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace game {
namespace {

using PowerAddDataTest = testing_support::EngineTest;

TEST_F(PowerAddDataTest, EmptyHitConfigGivesTheDefaults) {
  const PowerAddData d = ParseHitConfig("");
  EXPECT_EQ(d.hitWallPower, -17.f);
  EXPECT_EQ(d.hitDeathWall, -50.f);
  EXPECT_EQ(d.hitEnemyPower, -10.f);
  EXPECT_EQ(d.smallPowerLoot, 5.f);
  EXPECT_EQ(d.bigPowerLoot, 10.f);
  EXPECT_EQ(d.powerHitSmallObstacle, 0.f);
  EXPECT_EQ(d.treadmillPower, -10.f);
  EXPECT_TRUE(logs.empty());
}

TEST_F(PowerAddDataTest, HitConfigOverridesOnlyTheNamedMembers) {
  const PowerAddData d = ParseHitConfig(R"({"hitWallPower": -25, "rageWall": 12, "noSuchField": 3})");
  EXPECT_EQ(d.hitWallPower, -25.f);
  EXPECT_EQ(d.rageWall, 12.f);
  EXPECT_EQ(d.hitDeathWall, -50.f);
  EXPECT_EQ(d.chooseObstacle, 20.f);
  EXPECT_EQ(d.rageBox, 5.f);
}

TEST_F(PowerAddDataTest, BrokenHitConfigKeepsEveryDefaultWithOneWarning) {
  // The first text is malformed JSON; the other two are valid JSON but not objects. All three must
  // end in the same full set of defaults.
  const char* kCases[] = {"{hitWallPower: -25", "[1, 2]", "\"text\""};
  for (const char* text : kCases) {
    SCOPED_TRACE(text);
    // Cleared for each text, since the count of one below is per parse.
    logs.clear();
    const PowerAddData d = ParseHitConfig(text);
    EXPECT_EQ(d.hitWallPower, -17.f);
    EXPECT_EQ(d.rageWall, 10.f);
    EXPECT_EQ(std::count_if(logs.begin(), logs.end(), [](auto& l) { return l.first == engine::LogType::Warning; }), 1);
  }
}

TEST_F(PowerAddDataTest, WrongTypedMemberKeepsItsDefaultOnly) {
  const PowerAddData d = ParseHitConfig(R"({"hitWallPower": "hard", "rageWall": 12})");
  EXPECT_EQ(d.hitWallPower, -17.f);
  EXPECT_EQ(d.rageWall, 12.f);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "hitWallPower"));
}

TEST_F(PowerAddDataTest, KeyChanceNeedsTwoNumbers) {
  struct Case {
    const char* text;
    std::vector<float> expected;
  };
  // A list with fewer than two numbers is dropped whole: "[30]" gives 50 and 5, not 30 and 5.
  // Numbers past the second are kept.
  const Case kCases[] = {
      {"", {50.f, 5.f}},
      {"[50, 5]", {50.f, 5.f}},
      {"[30]", {50.f, 5.f}},
      {"[]", {50.f, 5.f}},
      {"[80, 20, 7]", {80.f, 20.f, 7.f}},
      {"not json", {50.f, 5.f}},
      {"{\"a\": 1}", {50.f, 5.f}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseKeyChance(c.text), c.expected);
  }
}

TEST_F(PowerAddDataTest, PowerCheckPassesAtExactlyTheCost) {
  struct Case {
    float power, cost;
    bool rage, passes;
  };
  // Costs are negative, so passing means power plus cost is not below zero: 17 - 17 = 0 passes,
  // 16.9 - 17 does not. Rage passes even with no power at all.
  const Case kCases[] = {
      {17.f, -17.f, false, true}, {16.9f, -17.f, false, false}, {0.f, -17.f, true, true},
      {49.f, -50.f, false, false}, {50.f, -50.f, false, true},  {100.f, -50.f, false, true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << c.power << " vs " << c.cost << (c.rage ? " in rage" : ""));
    EXPECT_EQ(PassesPowerCheck(c.power, c.cost, c.rage), c.passes);
  }
}

}  // namespace
}  // namespace game
