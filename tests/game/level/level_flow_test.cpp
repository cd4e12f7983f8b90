/*
 * Checks the pure rules that turn a stored player level and some config text into a level to play.
 * ChooseLevel splits the level number into a world and an entry, and PickLevelFlowValue looks that
 * pair up in a table, bending it to fit when the table is too short. FlowTypeFromConfig and
 * ChooseFlowData do the same for the track template. ParseWorldData builds such a table from JSON,
 * dropping unusable parts with a warning. The parsing tests need the engine fixture for its
 * captured logs; the others run without it.
 */
#include "game/level/level_flow.h"

#include <gtest/gtest.h>

#include "tests/support/engine_fixture.h"

namespace game {
namespace {

// Numbers the entries on from firstIndex, so an index shows where it came from: 102 is the third
// entry of a world that starts at 100.
LevelFlowWorldData World(int levels, int firstIndex) {
  LevelFlowWorldData w;
  for (int i = 0; i < levels; ++i) w.worldData.push_back({LevelType::Regular, SequenceName::Walls, firstIndex + i});
  return w;
}

TEST(LevelChoiceTest, StoredLevelMapsToWorldAndEntry) {
  // Three worlds of eight, and a short second table whose middle world lists three levels.
  const std::vector<LevelFlowWorldData> three = {World(8, 0), World(8, 100), World(8, 200)};
  const std::vector<LevelFlowWorldData> shortWorld = {World(8, 0), World(3, 100)};
  struct Case {
    const char* name;
    const std::vector<LevelFlowWorldData>* table;
    int playerLevel;
    int perWorld;
    int world;
    int worldLevel;
    int levelIndex;
  };
  // The level counts from 1 and is reduced by one before dividing. Level 30 with 8 per world gives
  // 29 = 3 * 8 + 5, so world 3, entry 5; the table ends at world 2, hence index 205. Level 14
  // gives world 1, entry 5, and a world of three entries answers with its last, 102.
  const Case kCases[] = {
      {"first level", &three, 1, 8, 0, 0, 0},
      {"last of world 0", &three, 8, 8, 0, 7, 7},
      {"first of world 1", &three, 9, 8, 1, 0, 100},
      {"past the table: last world, cycling", &three, 30, 8, 3, 5, 205},
      {"far past the table", &three, 8 * 40 + 2, 8, 40, 1, 201},
      {"short world repeats its last entry", &shortWorld, 8 + 6, 8, 1, 5, 102},
      {"four per world", &three, 5, 4, 1, 0, 100},
      {"level 0 counts as 1", &three, 0, 8, 0, 0, 0},
      {"negative level counts as 1", &three, -7, 8, 0, 0, 0},
      {"levelsPerWorld 0 counts as 1", &three, 3, 0, 2, 0, 200},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const LevelChoice choice = ChooseLevel(c.playerLevel, c.perWorld);
    // The choice keeps the unclamped world number, here up to 40. Fitting it to the table is left
    // to the lookup.
    EXPECT_EQ(choice.world, c.world);
    EXPECT_EQ(choice.worldLevel, c.worldLevel);
    const auto v = PickLevelFlowValue(*c.table, choice);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->levelIndex, c.levelIndex);
  }
}

TEST(LevelChoiceTest, EmptyTableOrWorldGivesNothing) {
  EXPECT_FALSE(PickLevelFlowValue({}, {0, 0}).has_value());
  // A world exists but has no entries, so there is no last entry to fall back on.
  const std::vector<LevelFlowWorldData> emptyWorld = {LevelFlowWorldData{}};
  EXPECT_FALSE(PickLevelFlowValue(emptyWorld, {3, 2}).has_value());
}

TEST(LevelChoiceTest, FlowTypeAndTemplateFallbacks) {
  struct Case {
    int config;
    FlowType expected;
  };
  // Values from outside the known range, below or above, become Flow7, while 0 stays None.
  const Case kCases[] = {{0, FlowType::None}, {2, FlowType::Flow2}, {7, FlowType::Flow7}, {8, FlowType::Test},
                         {9, FlowType::Flow7}, {12, FlowType::Flow7}, {-1, FlowType::Flow7}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.config);
    EXPECT_EQ(FlowTypeFromConfig(c.config), c.expected);
  }

  const std::vector<FlowData> withFlow7 = {{FlowType::Flow2, {}}, {FlowType::Flow7, {}}, {FlowType::Flow7, {}}};
  // Addresses are compared because the result points into the given list. It also shows that the
  // first of two Flow7 entries wins.
  EXPECT_EQ(ChooseFlowData(withFlow7, FlowTypeFromConfig(12)), &withFlow7[1]);
  const std::vector<FlowData> without = {{FlowType::Flow3, {}}, {FlowType::Flow1, {}}};
  // With no entry of the wanted type the first in the list is used, whatever its type; an empty
  // list gives null.
  EXPECT_EQ(ChooseFlowData(without, FlowTypeFromConfig(12)), &without[0]);
  EXPECT_EQ(ChooseFlowData({}, FlowType::Flow1), nullptr);
}

class WorldDataParseTest : public testing_support::EngineTest {};

TEST_F(WorldDataParseTest, ReadsTheDocumentedShape) {
  const auto t = ParseWorldData(
      R"([{"worldData":[{"type":2,"finishType":0,"levelIndex":0},{"type":2,"finishType":1,"levelIndex":3}]},
          {"worldData":[{"type":6,"finishType":2,"levelIndex":5}]}])",
      "worldData");
  ASSERT_TRUE(t.has_value());
  ASSERT_EQ(t->size(), 2u);
  ASSERT_EQ((*t)[0].worldData.size(), 2u);
  EXPECT_EQ((*t)[0].worldData[1], (LevelFlowValue{LevelType::Regular, SequenceName::Armwrestling, 3}));
  EXPECT_EQ((*t)[1].worldData[0], (LevelFlowValue{LevelType::Bonus, SequenceName::Bonus, 5}));
  EXPECT_TRUE(logs.empty());
}

TEST_F(WorldDataParseTest, DropsBadLevelsAndWorlds) {
  const auto t = ParseWorldData(
      R"([{"worldData":[{"type":2,"finishType":9,"levelIndex":0},{"type":2,"finishType":3,"levelIndex":1},
                        {"type":2,"levelIndex":2},{"type":"x","finishType":0,"levelIndex":3},
                        {"type":2,"finishType":0,"levelIndex":-1}]},
          {"worldData":[]}, 5, {"other":1}, {"worldData":[{"type":1,"finishType":-1,"levelIndex":4}]}])",
      "worldData");
  ASSERT_TRUE(t.has_value());
  // Dropped worlds leave no gap: the fifth element of the text becomes world 1 of the result. In
  // its first world just the second level survives, and a finish type of -1 is accepted as None.
  ASSERT_EQ(t->size(), 2u);
  ASSERT_EQ((*t)[0].worldData.size(), 1u);
  EXPECT_EQ((*t)[0].worldData[0].finishType, SequenceName::BossFight);
  EXPECT_EQ((*t)[1].worldData[0], (LevelFlowValue{LevelType::Predefined, SequenceName::None, 4}));
  EXPECT_TRUE(Logged(engine::LogType::Warning, "world 0 level 0"));
  // Warnings number the worlds by their place in the text, not in the result.
  EXPECT_TRUE(Logged(engine::LogType::Warning, "world 1 has no usable level"));
}

TEST_F(WorldDataParseTest, UnusableDocumentsGiveNothing) {
  const char* kCases[] = {"not json", "{\"worldData\":[]}", "[]", "[{\"worldData\":[{\"type\":99}]}]", "[1,2]"};
  for (const char* text : kCases) {
    SCOPED_TRACE(text);
    // Each text must produce its own warning, so those of the previous one are removed.
    logs.clear();
    EXPECT_FALSE(ParseWorldData(text, "worldData").has_value());
    EXPECT_TRUE(Logged(engine::LogType::Warning, "worldData"));
  }
}

}  // namespace
}  // namespace game
