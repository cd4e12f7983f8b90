/*
 * Tests the way from JSON text to typed C++ values. ParseJson turns text into a value or a
 * one-line error, JsonReader then hands members to a record's Read, and ReadJsonText does both in
 * one call. Bad input is never fatal: a member that does not fit keeps its default, a bad list
 * element or map entry is skipped, and a warning gives the full path to it. WarningSpy collects
 * those warnings, so a test compares both the resulting record and the exact messages.
 */
#include "engine/json/json_reader.h"

#include <gtest/gtest.h>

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

// Parses the text and reads it into a default Config, so whatever the text leaves out or gets
// wrong shows up as the default value. The name "cfg" becomes the prefix of each warning.
Config ReadConfig(std::string_view text, WarningSpy* spy = nullptr) {
  JsonParseResult doc = ParseJson(text, "cfg");
  EXPECT_TRUE(doc.Ok()) << doc.error;
  Config cfg;
  JsonReader r(doc.value, "cfg");
  cfg.Read(r);
  // The reader's own count must match what was logged. This holds only for a spy created fresh
  // before the call, since the spy counts warnings from any source.
  if (spy) {
    EXPECT_EQ(r.Warnings(), static_cast<int>(spy->lines.size()));
  }
  return cfg;
}

TEST(JsonReader, ReadsEveryKindOfMember) {
  WarningSpy spy;
  const Config cfg = ReadConfig(R"({
    "speed": -7, "count": 4000000000, "scale": 0.1, "ratio": 1e300, "enabled": false, "name": "汉字",
    "items": [3, 4.0, 5], "weights": {"x": 2, "y": -0.5}, "progress": {"Player_1_2": 40},
    "isOpen": {"Player_2_1": true}, "unlocked": [1, "Player_2_1"], "current": "Player_1_2",
    "mission": {"Type": 3, "NeedValue": 40}, "missions": [{"Type": 1}, {"Type": 2, "difficulty": 1}],
    "offset": {"y": 9.5}, "unknownMember": [1, 2, 3]
  })");
  // The streamed front() is evaluated only when the expectation fails, so it is not reached with
  // an empty vector.
  EXPECT_TRUE(spy.lines.empty()) << spy.lines.front();
  Config want;
  want.speed = -7;
  want.count = 4000000000u;
  want.scale = 0.1f;
  want.ratio = 1e300;
  want.enabled = false;
  want.name = "汉字";
  // The element 4.0 is accepted as the integer 4 because it has no fractional part; 2.5 or 3.7
  // would be refused, as the tests below show.
  want.items = {3, 4, 5};
  want.weights = {{"x", 2.f}, {"y", -0.5f}};
  want.progress = {{Hero::Player_1_2, 40}};
  want.isOpen = {{Hero::Player_2_1, true}};
  // Enum lists take numbers and names side by side: 1 is the value of Player_1_2, and the second
  // element is given by name.
  want.unlocked = {Hero::Player_1_2, Hero::Player_2_1};
  want.current = Hero::Player_1_2;
  want.mission = {3, 0, 0, 40};
  // List elements start from a default Mission, so a missing NeedValue comes out as 10, and the
  // second element gets its difficulty of 1 from the text.
  want.missions = {{1, 0, 0, 10}, {2, 1, 0, 10}};
  want.offset = {1.f, 9.5f};  // a nested record keeps its members' values where the member is missing
  EXPECT_EQ(cfg, want);
}

TEST(JsonReader, MissingAndUnknownMembersAreSilent) {
  WarningSpy spy;
  // Member names are case-sensitive: "Speed" does not match "speed", so it counts as unknown and
  // speed stays 10.
  EXPECT_EQ(ReadConfig(R"({"somethingElse": "x", "Speed": 3})"), Config{});
  EXPECT_TRUE(spy.lines.empty());
}

// One document with a single unusable member, and the exact warning it must cause.
struct BadMember {
  const char* json;
  const char* warning;
};
// The integer cases sit on both sides of the range: -2147483649 is one below the smallest int, and
// 18446744073709551615 fits no signed type. A fraction is reported as not an integer before its
// range matters, so -0.5 for the unsigned count is not called out of range. For the enum, 3 falls
// in the gap between the known values 1 and 5.
const BadMember kBadMembers[] = {
    {R"({"speed": "fast"})", "cfg: member 'speed' is a string, expected an integer; keeping the default"},
    {R"({"speed": null})", "cfg: member 'speed' is null, expected an integer; keeping the default"},
    {R"({"speed": 3.7})", "cfg: member 'speed' is 3.7, expected an integer; keeping the default"},
    {R"({"speed": 3000000000})",
     "cfg: member 'speed' is 3000000000, outside -2147483648..2147483647; keeping the default"},
    {R"({"speed": -2147483649})",
     "cfg: member 'speed' is -2147483649, outside -2147483648..2147483647; keeping the default"},
    {R"({"speed": 1e30})", "cfg: member 'speed' is 1e+30, outside -2147483648..2147483647; keeping the default"},
    {R"({"speed": 18446744073709551615})",
     "cfg: member 'speed' is 18446744073709551615, outside -2147483648..2147483647; keeping the default"},
    {R"({"count": -5})", "cfg: member 'count' is -5, outside 0..4294967295; keeping the default"},
    {R"({"count": -0.5})", "cfg: member 'count' is -0.5, expected an integer; keeping the default"},
    {R"({"scale": 1e39})", "cfg: member 'scale' is 1e+39, outside the float range; keeping the default"},
    {R"({"scale": "1.0"})", "cfg: member 'scale' is a string, expected a number; keeping the default"},
    {R"({"enabled": 1})", "cfg: member 'enabled' is a number, expected a boolean; keeping the default"},
    {R"({"name": 5})", "cfg: member 'name' is a number, expected a string; keeping the default"},
    {R"({"items": {"0": 1}})", "cfg: member 'items' is an object, expected an array; keeping the default"},
    {R"({"weights": [1]})", "cfg: member 'weights' is an array, expected an object; keeping the default"},
    {R"({"mission": []})", "cfg: member 'mission' is an array, expected an object; keeping the default"},
    {R"({"current": "Player_9"})", "cfg: member 'current' is \"Player_9\", not a known name; keeping the default"},
    {R"({"current": 3})", "cfg: member 'current' is 3, not a known value; keeping the default"},
    {R"({"current": true})", "cfg: member 'current' is a boolean, expected a name or a number; keeping the default"},
    {R"({"mission": {"Type": "x"}})",
     "cfg: member 'mission.Type' is a string, expected an integer; keeping the default"},
    {R"({"offset": {"x": [0]}})", "cfg: member 'offset.x' is an array, expected a number; keeping the default"},
};

TEST(JsonReader, ABadMemberIsMissingWithAWarningNamingIt) {
  for (const BadMember& c : kBadMembers) {
    SCOPED_TRACE(c.json);
    WarningSpy spy;
    // Comparing the whole record shows that the bad member kept its default and that no other
    // member was disturbed.
    EXPECT_EQ(ReadConfig(c.json, &spy), Config{});
    EXPECT_EQ(spy.lines, Strings{c.warning});
  }
}

// JSON text cannot express NaN or infinity, so the document is built in code and goes to the
// reader without passing through ParseJson.
TEST(JsonReader, NonFiniteNumbersBuiltInCodeAreRejected) {
  WarningSpy spy;
  const Json doc = {{"scale", std::numeric_limits<double>::quiet_NaN()},
                    {"ratio", std::numeric_limits<double>::infinity()},
                    {"speed", -std::numeric_limits<double>::infinity()}};
  Config cfg;
  JsonReader r(doc, "cfg");
  cfg.Read(r);
  EXPECT_EQ(cfg, Config{});
  // The warnings follow the order in which Config::Read asks for members, not the order in the
  // document: speed comes first here although it was added last.
  EXPECT_EQ(spy.lines, (Strings{"cfg: member 'speed' is not a finite number; keeping the default",
                                "cfg: member 'scale' is not a finite number; keeping the default",
                                "cfg: member 'ratio' is not a finite number; keeping the default"}));
}

// Reads the extreme 64-bit values, which must arrive exactly; going through a double would round
// 9223372036854775807 up to 2^63.
TEST(JsonReader, WideIntegersReadWhatFits) {
  const JsonParseResult doc = ParseJson(
      R"({"i64": 9223372036854775807, "u64": 18446744073709551615, "tooBig": 18446744073709551616, "neg": -9223372036854775808})",
      "ints");
  ASSERT_TRUE(doc.Ok()) << doc.error;
  JsonReader r(doc.value, "ints");
  std::int64_t i64 = 0, neg = 0;
  std::uint64_t u64 = 0, tooBig = 7;
  EXPECT_TRUE(r.Read("i64", i64));
  EXPECT_TRUE(r.Read("u64", u64));
  EXPECT_TRUE(r.Read("neg", neg));
  // The spy starts after the three good reads, so the single line counted below belongs to tooBig.
  WarningSpy spy;
  EXPECT_FALSE(r.Read("tooBig", tooBig));  // parsed as a double 2^64: one past the range
  EXPECT_EQ(i64, std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(u64, std::numeric_limits<std::uint64_t>::max());
  EXPECT_EQ(neg, std::numeric_limits<std::int64_t>::min());
  // A failed Read leaves its target alone, so the 7 set beforehand survives.
  EXPECT_EQ(tooBig, 7u);
  ASSERT_EQ(spy.lines.size(), 1u);
  EXPECT_NE(spy.lines[0].find("member 'tooBig'"), std::string::npos);
}

TEST(JsonReader, BadListElementsAreSkippedAndTheRestKept) {
  WarningSpy spy;
  const Config cfg = ReadConfig(R"({"items": [1, "x", 2.5, 3, null, 4e10, 5]})", &spy);
  // The seven elements shrink to three. The indices in the warnings are positions in the source
  // array, not in the result: 5 is kept from position 6 but ends up at index 2.
  EXPECT_EQ(cfg.items, (std::vector<int>{1, 3, 5}));
  EXPECT_EQ(spy.lines,
            (Strings{
                "cfg: member 'items[1]' is a string, expected an integer; skipping the element",
                "cfg: member 'items[2]' is 2.5, expected an integer; skipping the element",
                "cfg: member 'items[4]' is null, expected an integer; skipping the element",
                "cfg: member 'items[5]' is 40000000000.0, outside -2147483648..2147483647; skipping the element",
            }));
}

TEST(JsonReader, ListsOfRecordsSkipNonObjectsAndDefaultBadMembers) {
  WarningSpy spy;
  const Config cfg =
      ReadConfig(R"({"missions": [{"Type": 3, "NeedValue": 40}, 5, {"Type": "bad", "difficulty": 2}]})", &spy);
  // The 5 is dropped because it is no object, yet the third element stays although its Type is
  // bad: Type falls back to 0, difficulty is read as 2 and NeedValue keeps 10. A bad member
  // therefore costs only itself, not its record.
  EXPECT_EQ(cfg.missions, (std::vector<Mission>{{3, 0, 0, 40}, {0, 2, 0, 10}}));
  EXPECT_EQ(spy.lines, (Strings{
                           "cfg: member 'missions[1]' is a number, expected an object; skipping the element",
                           "cfg: member 'missions[2].Type' is a string, expected an integer; keeping the default",
                       }));
}

TEST(JsonReader, EnumKeyedMapsAndEnumListsUseTheNameTable) {
  WarningSpy spy;
  const Config cfg = ReadConfig(R"({
    "progress": {"Player_1_2": 40, "Player_1_1": 100, "Nobody": 3, "Player_2_1": "x"},
    "isOpen": {"Player_1_1": true, "Player_1_2": 0},
    "unlocked": [1, 5, 7, "Player_1_1", "player_1_1"]
  })",
                                &spy);
  // Map keys must be known enum names, and an entry is dropped when either its key or its value is
  // bad. "Nobody" fails on the key, while Player_2_1 fails on the value "x".
  EXPECT_EQ(cfg.progress, (std::map<Hero, int>{{Hero::Player_1_1, 100}, {Hero::Player_1_2, 40}}));
  // The number 0 is not taken as false, so Player_1_2 is missing from the map instead of being
  // present and closed.
  EXPECT_EQ(cfg.isOpen, (std::map<Hero, bool>{{Hero::Player_1_1, true}}));
  // 5 is a known value and 7 is not; "player_1_1" fails because names are compared with their
  // case.
  EXPECT_EQ(cfg.unlocked, (std::vector<Hero>{Hero::Player_1_2, Hero::Player_2_1, Hero::Player_1_1}));
  EXPECT_EQ(spy.lines, (Strings{
                           "cfg: member 'progress.Nobody' is not a known name; skipping the entry",
                           "cfg: member 'progress.Player_2_1' is a string, expected an integer; skipping the entry",
                           "cfg: member 'isOpen.Player_1_2' is a number, expected a boolean; skipping the entry",
                           "cfg: member 'unlocked[2]' is 7, not a known value; skipping the element",
                           "cfg: member 'unlocked[4]' is \"player_1_1\", not a known name; skipping the element",
                       }));
}

// The parse itself succeeds here, since an array is valid JSON. The mismatch surfaces in the
// reader, as one warning for the document in place of one per member.
TEST(JsonReader, ADocumentThatIsNotAnObjectKeepsEveryDefault) {
  WarningSpy spy;
  EXPECT_EQ(ReadConfig("[1, 2]"), Config{});
  EXPECT_EQ(spy.lines, Strings{"cfg: the document is an array, expected an object; keeping every default"});
}

// Together with World this gives two levels of nesting, a list of records inside a record, so that
// warning paths have to be joined across levels.
struct Level {
  int type = 0;
  int finishType = 0;
  int levelIndex = 0;
  void Read(JsonReader& r) {
    r.Read("type", type);
    r.Read("finishType", finishType);
    r.Read("levelIndex", levelIndex);
  }
  bool operator==(const Level&) const = default;
};
struct World {
  std::vector<Level> worldData;
  void Read(JsonReader& r) { r.Read("worldData", worldData); }
  bool operator==(const World&) const = default;
};

// Covers ReadJsonText with a list as the root. It returns false when the text does not parse or
// the root has the wrong kind, and then leaves the target unchanged. Bad members or elements
// deeper down only cause warnings, and the result is still true.
TEST(JsonReader, WholeDocumentsOfListsOfRecords) {
  WarningSpy spy;
  std::vector<World> worlds;
  ASSERT_TRUE(ReadJsonText(
      R"([{"worldData":[{"type":2,"finishType":0,"levelIndex":0},{"type":2,"finishType":"1","levelIndex":3}]}])",
      "worldData", worlds));
  // The string "1" is not converted, so the second level keeps finishType 0 while its type 2 and
  // levelIndex 3 are read.
  EXPECT_EQ(worlds, (std::vector<World>{World{{{2, 0, 0}, {2, 0, 3}}}}));
  EXPECT_EQ(
      spy.lines,
      Strings{"worldData: member '[0].worldData[1].finishType' is a string, expected an integer; keeping the default"});

  spy.lines.clear();
  std::vector<float> chances{50.f, 5.f};
  EXPECT_FALSE(ReadJsonText(R"({"a": 1})", "chestKeyChance", chances));
  EXPECT_EQ(chances, (std::vector<float>{50.f, 5.f}));
  EXPECT_EQ(spy.lines, Strings{"chestKeyChance: the document is an object, expected an array; keeping the default"});

  spy.lines.clear();
  EXPECT_TRUE(ReadJsonText("[1, \"x\", 2]", "chestKeyChance", chances));
  // A successful read replaces the old contents: 50 and 5 are gone, and the two good elements take
  // their place.
  EXPECT_EQ(chances, (std::vector<float>{1.f, 2.f}));
  EXPECT_EQ(spy.lines, Strings{"chestKeyChance: element [1] is a string, expected a number; skipping the element"});

  spy.lines.clear();
  EXPECT_FALSE(ReadJsonText("[1, 2", "chestKeyChance", chances));
  EXPECT_EQ(chances, (std::vector<float>{1.f, 2.f}));
  ASSERT_EQ(spy.lines.size(), 1u);
  // Calling rfind with position 0 can match only at the start, so this is a prefix test. The
  // parser's own wording after the prefix is left open.
  EXPECT_EQ(spy.lines[0].rfind("chestKeyChance: not valid JSON: ", 0), 0u) << spy.lines[0];
  EXPECT_NE(spy.lines[0].find("; keeping the defaults"), std::string::npos);
}

// A text that must be refused. It is a std::string because some cases are long built strings, and
// errorStart is only the beginning of the expected message.
struct BadText {
  const char* name;
  std::string text;
  const char* errorStart;
};

// Builds balanced brackets: Nested(3, '[', ']') gives "[[[]]]", which is three levels deep.
std::string Nested(int depth, char open, char close) { return std::string(depth, open) + std::string(depth, close); }

// Feeds ParseJson malformed, too deep and too long texts. The 100000 unclosed brackets are also
// truncated JSON, but the depth limit has to be what gets reported. The oversized text is valid
// JSON: two brackets around 4194304 spaces make 4194306 bytes, two over the limit.
TEST(ParseJson, RejectsWhatTheGameNeverSendsWithAMessageAndNoThrow) {
  std::string deepObjects;
  // Forty opening objects around the value 1, closed again below, so that depth is the only thing
  // wrong with the text.
  for (int i = 0; i < 40; ++i) deepObjects += "{\"a\":";
  deepObjects += "1" + std::string(40, '}');
  const std::vector<BadText> cases = {
      {"NaN", R"({"a": NaN})", "owner: not valid JSON: "},
      {"Infinity", R"({"a": Infinity})", "owner: not valid JSON: "},
      {"-Infinity", R"([-Infinity])", "owner: not valid JSON: "},
      {"1e400", R"({"a": 1e400})", "owner: not valid JSON: "},
      {"-1e400", R"([-1e400])", "owner: not valid JSON: "},
      {"trailing comma", R"({"a": 1,})", "owner: not valid JSON: "},
      {"comment", "{\"a\": 1 // note\n}", "owner: not valid JSON: "},
      {"empty", "", "owner: not valid JSON: "},
      {"truncated", R"({"a": [1, 2)", "owner: not valid JSON: "},
      {"invalid UTF-8 in a string", "[\"\xff\xfe\"]", "owner: not valid JSON: "},
      {"100000 [", std::string(100000, '['), "owner: JSON nested deeper than 32 levels"},
      {"100000 balanced []", Nested(100000, '[', ']'), "owner: JSON nested deeper than 32 levels"},
      {"33 []", Nested(33, '[', ']'), "owner: JSON nested deeper than 32 levels"},
      {"40 {}", deepObjects, "owner: JSON nested deeper than 32 levels"},
      {"oversized", "[" + std::string(kMaxJsonTextBytes, ' ') + "]",
       "owner: JSON text of 4194306 bytes is over the limit of 4194304 bytes"},
  };
  for (const BadText& c : cases) {
    SCOPED_TRACE(c.name);
    JsonParseResult r;
    EXPECT_NO_THROW(r = ParseJson(c.text, "owner"));
    EXPECT_FALSE(r.Ok());
    // On failure the value is null, so no partly parsed document can leak to a caller that forgets
    // to check Ok().
    EXPECT_TRUE(r.value.is_null());
    EXPECT_EQ(r.error.rfind(c.errorStart, 0), 0u) << r.error;
    // Errors end up in log lines, so they must stay on one line even when the text holds a
    // newline, as the comment case does.
    EXPECT_EQ(r.error.find('\n'), std::string::npos);
  }
}

// The counterpart of the rejections above: 32 levels pass where 33 fail, and a text of exactly the
// maximum size passes.
TEST(ParseJson, AcceptsTheLimitsThemselves) {
  const JsonParseResult deep = ParseJson(Nested(32, '[', ']'), "owner");
  EXPECT_TRUE(deep.Ok()) << deep.error;
  // The two brackets count too, so 4194302 spaces bring the text to exactly 4194304 bytes.
  const std::string atLimit = "[" + std::string(kMaxJsonTextBytes - 2, ' ') + "]";
  const JsonParseResult big = ParseJson(atLimit, "owner");
  EXPECT_TRUE(big.Ok()) << big.error;
  // The first three bytes are the UTF-8 byte order mark, which has to be skipped instead of being
  // refused as a stray character.
  const JsonParseResult bom = ParseJson("\xEF\xBB\xBF{\"a\": 1, \"a\": 2}", "owner");
  ASSERT_TRUE(bom.Ok()) << bom.error;
  EXPECT_EQ(bom.value.at("a"), 2) << "the last duplicate wins";
  EXPECT_EQ(ParseJson("1e308", "owner").value, 1e308);
}

}  // namespace
}  // namespace engine
