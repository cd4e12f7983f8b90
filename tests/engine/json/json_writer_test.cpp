/*
 * Tests turning records into JSON text with ToJsonText and JsonWriter, partly by reading the text
 * back with ReadJsonText. Together they pin down exact round trips, the textual shape of enums,
 * maps and floats, and what happens to values JSON cannot hold, which are replaced or left out
 * with a warning instead of an exception.
 */
#include "engine/json/json_writer.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/engine/json/json_test_records.h"

namespace engine {
namespace {

using test::Config;
using test::Hero;
using test::Mission;
using test::WarningSpy;
using Strings = std::vector<std::string>;

Config Sample() {
  Config c;
  c.speed = -3;
  c.count = 4000000000u;
  c.scale = 0.1f;
  c.ratio = 1.0 / 3.0;
  c.enabled = false;
  c.name = "quote \" backslash \\ newline \n 汉字";
  c.items = {7, -8};
  c.weights = {{"x", 1e-45f}, {"y", std::numeric_limits<float>::max()}};
  c.progress = {{Hero::Player_1_1, 100}, {Hero::Player_2_1, 25}};
  c.isOpen = {{Hero::Player_1_2, true}};
  c.unlocked = {Hero::Player_1_2, Hero::Player_2_1};
  c.current = Hero::Player_2_1;
  c.mission = {3, 1, 12, 40};
  c.missions = {{1, 0, 0, 5}, {2, 2, 9, 30}};
  c.offset = {-0.f, 1.7e9f};
  return c;
}

TEST(JsonWriter, RecordsRoundTripExactly) {
  const Config c = Sample();
  const std::string text = ToJsonText(c, "cfg");
  WarningSpy spy;
  Config back;
  back.items.clear();
  ASSERT_TRUE(ReadJsonText(text, "cfg", back));
  EXPECT_TRUE(spy.lines.empty()) << spy.lines.front();
  EXPECT_EQ(back, c) << text;
  // Negative and positive zero compare equal, so the comparison above cannot notice a lost sign;
  // the bit patterns can.
  EXPECT_EQ(std::bit_cast<std::uint32_t>(back.offset.x), std::bit_cast<std::uint32_t>(-0.f));
}

// Searches the text for fragments. Members come out sorted by name and not in the order of the
// Write calls; uppercase letters sort first, so Type precedes difficulty.
TEST(JsonWriter, WritesTheSaveShapes) {
  const std::string text = ToJsonText(Sample(), "cfg");
  // Enum lists and values as numbers, enum-keyed maps by name, lists of records as objects.
  EXPECT_NE(text.find(R"("unlocked":[1,5])"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("current":5)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("progress":{"Player_1_1":100,"Player_2_1":25})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("isOpen":{"Player_1_2":true})"), std::string::npos) << text;
  EXPECT_NE(text.find(R"("missions":[{"CurrentValue":0,"NeedValue":5,"Type":1,"difficulty":0},)"), std::string::npos)
      << text;
  // Floats in their shortest form.
  EXPECT_NE(text.find(R"("scale":0.1,)"), std::string::npos) << text;
  // Whole floats keep a ".0", and 0.3f prints as 0.3 without the extra digits of its double value.
  EXPECT_EQ(ToJsonText(std::vector<float>{0.3f, 1.7e9f, 100.f}), "[0.3,1700000000.0,100.0]");
}

TEST(JsonWriter, InvalidUtf8IsReplacedNotThrown) {
  std::string dumped;
  EXPECT_NO_THROW(dumped = ToJsonText(std::vector<std::string>{"ok \xff\xfe end"}));
  // Each of the two invalid bytes becomes its own U+FFFD, written as EF BF BD in UTF-8.
  EXPECT_EQ(dumped, "[\"ok \xEF\xBF\xBD\xEF\xBF\xBD end\"]");
  EXPECT_TRUE(ParseJson(dumped, "t").Ok());
}

TEST(JsonWriter, NonFiniteNumbersAndUnnamedEnumKeysAreLeftOut) {
  WarningSpy spy;
  JsonWriter w("save");
  w.Write("speed", std::numeric_limits<float>::quiet_NaN());
  w.Write("ratio", 2.0);
  w.Write("list", std::vector<double>{1.0, std::numeric_limits<double>::infinity(), 3.0});
  w.Write("progress", std::map<Hero, int>{{Hero::Player_1_1, 1}, {static_cast<Hero>(9), 2}});
  // A bad scalar member disappears, while a bad list element becomes null so that the later
  // elements keep their positions. The map entry with the unnamed key 9 is dropped.
  EXPECT_EQ(DumpJson(w.Take()), R"({"list":[1.0,null,3.0],"progress":{"Player_1_1":1},"ratio":2.0})");
  EXPECT_EQ(spy.lines, (Strings{
                           "save: member 'speed' is not a finite number; leaving it out",
                           "save: member 'list[1]' is not a finite number; leaving it out",
                           "save: member 'progress.9' has no name; leaving the entry out",
                       }));
}

TEST(JsonWriter, FreeFunctionRecordsAndNesting) {
  const test::Vec2 v{0.5f, -2.f};
  EXPECT_EQ(ToJsonText(v), R"({"x":0.5,"y":-2.0})");
  // The second, empty braces make a Vec2 of zeros, so the list holds two records.
  std::map<std::string, std::vector<test::Vec2>> paths{{"a", {v, {}}}};
  const std::string text = ToJsonText(paths);
  decltype(paths) back;
  ASSERT_TRUE(ReadJsonText(text, "paths", back));
  EXPECT_EQ(back, paths);
}

}  // namespace
}  // namespace engine
