/*
 * Checks how a remote JSON document is laid over the game config's defaults. Each load starts
 * again from the defaults and applies members one by one: a member of the wrong type or range is
 * skipped with a warning that names it, while a document that cannot be parsed, or is not an
 * object, changes nothing and warns once. Tests load text through Trevik, then read the shared
 * Trevik::gameConfig() and the fixture's captured logs. The last test goes through init instead,
 * to check which file is read.
 */
#include "game/config/trevik_game_config.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/json/json_reader.h"
#include "tests/game/game_fixture.h"

namespace {

using game::Trevik;
using game::TrevikGameConfig;

class TrevikGameConfigTest : public game_testing::GameTest {};

// A value of the field's type that differs from every default.
template <class T>
engine::Json Changed(const T& def) {
  // Strings get a suffix because adding 3 works only for numbers. An int default of 2 becomes 5, a
  // float of 17 becomes 20.
  if constexpr (std::is_same_v<T, std::string>) {
    return def + "[changed]";
  } else {
    return def + 3;
  }
}

TEST_F(TrevikGameConfigTest, EveryKeyReadsItsDefaultOrTheRemoteValue) {
  const auto& names = TrevikGameConfig::KeyNames();
  // The set merges duplicates, so a size of 58 also proves that no key is listed twice.
  EXPECT_EQ(std::set<std::string_view>(names.begin(), names.end()).size(), 58u);
  const TrevikGameConfig defaults;
  // Spot checks against literals. The macro loop below derives its values from the defaults
  // themselves, so it could not notice a wrong default.
  EXPECT_FLOAT_EQ(defaults.playerMinSpeed, 17.f);
  EXPECT_EQ(defaults.chunkFlowType, 2);
  EXPECT_FLOAT_EQ(defaults.bonusDelay, 0.3f);
  EXPECT_EQ(defaults.chestKeyChance, "[50, 5]");
  EXPECT_TRUE(defaults.hitConfig.empty());
  EXPECT_EQ(defaults.forceMissionsPopup, 1);

  engine::Json doc = engine::Json::object();
// The member's name is turned into the JSON key, so the document covers each field in the list
// without a second list to maintain.
#define ADD_MEMBER(type, name, def) doc[#name] = Changed<type>(defaults.name);
  BULKRUN_TREVIK_GAME_CONFIG_FIELDS(ADD_MEMBER)
#undef ADD_MEMBER
  EXPECT_EQ(doc.size(), 58u);
  Trevik::LoadRemoteConfigText(doc.dump());
  const TrevikGameConfig& c = Trevik::gameConfig();
// Wrapping the member in Json lets one comparison serve strings, ints and floats alike.
#define CHECK_MEMBER(type, name, def) EXPECT_EQ(engine::Json(c.name), doc[#name]) << #name;
  BULKRUN_TREVIK_GAME_CONFIG_FIELDS(CHECK_MEMBER)
#undef CHECK_MEMBER
  EXPECT_EQ(CountLogs(engine::LogType::Warning), 0);
}

TEST_F(TrevikGameConfigTest, BadMembersKeepTheirDefaultsAndAreNamed) {
  struct Case {
    const char* doc;
    const char* warnedMember;  // nullptr: no warning
  };
  // A fraction or 1e12 does not fit an int field, 1e39 is beyond float's maximum of about 3.4e38,
  // and null and true do not count as numbers. Unknown keys pass silently, and so does a known key
  // in different case.
  const Case kCases[] = {
      {R"({"playerMinSpeed": "fast"})", "playerMinSpeed"},
      {R"({"maxFinishWallsCount": 3.5})", "maxFinishWallsCount"},
      {R"({"maxFinishWallsCount": 1e12})", "maxFinishWallsCount"},
      {R"({"hitConfig": {"a": 1}})", "hitConfig"},
      {R"({"rushTime": null})", "rushTime"},
      {R"({"rushTime": 1e39})", "rushTime"},
      {R"({"MoveScaleByTime": true})", "MoveScaleByTime"},
      {R"({"movescalebytime": 0, "unknownKey": [1, 2], "extra": {"x": 1}})", nullptr},
      {R"({})", nullptr},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.doc);
    // Cleared per case, so the single warning belongs to this document.
    logs.clear();
    Trevik::LoadRemoteConfigText(c.doc);
    const TrevikGameConfig& cfg = Trevik::gameConfig();
    EXPECT_FLOAT_EQ(cfg.playerMinSpeed, 17.f);
    EXPECT_EQ(cfg.maxFinishWallsCount, 15);
    EXPECT_TRUE(cfg.hitConfig.empty());
    EXPECT_FLOAT_EQ(cfg.rushTime, 5.f);
    EXPECT_EQ(cfg.MoveScaleByTime, 1);
    if (c.warnedMember) {
      EXPECT_EQ(CountLogs(engine::LogType::Warning), 1);
      EXPECT_TRUE(Logged(engine::LogType::Warning, c.warnedMember));
    } else {
      EXPECT_EQ(CountLogs(engine::LogType::Warning), 0);
    }
  }
}

TEST_F(TrevikGameConfigTest, GoodMembersNextToBadOnesStillApply) {
  // The integer 40 is accepted for a float field, and worldData is a string that holds JSON text,
  // kept as written.
  Trevik::LoadRemoteConfigText(R"({"playerMaxSpeed": 40, "playerMinSpeed": "x", "worldData": "[1]", "rankOn": 0})");
  const TrevikGameConfig& c = Trevik::gameConfig();
  EXPECT_FLOAT_EQ(c.playerMaxSpeed, 40.f);
  EXPECT_FLOAT_EQ(c.playerMinSpeed, 17.f);
  EXPECT_EQ(c.worldData, "[1]");
  EXPECT_EQ(c.rankOn, 0);
}

TEST_F(TrevikGameConfigTest, ABrokenDocumentLeavesEveryDefaultWithOneWarning) {
  // The first four fail to parse: a cut-off object, plain words, NaN, and a number too large for a
  // double. The last two are valid JSON but not objects.
  const char* kBroken[] = {R"({"playerMinSpeed": 20,)", "not json",     R"({"rushTime": NaN})",
                           R"({"a": 1e400})",           R"([1, 2, 3])", "\"text\""};
  for (const char* text : kBroken) {
    SCOPED_TRACE(text);
    logs.clear();
    // Moves the value off its default first, so reading 17 afterwards proves the reset.
    Trevik::LoadRemoteConfigText(R"({"playerMinSpeed": 21})");
    Trevik::LoadRemoteConfigText(text);
    EXPECT_FLOAT_EQ(Trevik::gameConfig().playerMinSpeed, 17.f) << "an earlier document does not linger";
    EXPECT_EQ(CountLogs(engine::LogType::Warning), 1);
    EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
  }
}

TEST_F(TrevikGameConfigTest, ADeeplyNestedDocumentCannotCrash) {
  // Parsing that recurses once per bracket could exhaust the stack at this depth.
  std::string deep(100000, '[');
  deep += std::string(100000, ']');
  Trevik::LoadRemoteConfigText(R"({"hitConfig": )" + deep + "}");
  EXPECT_TRUE(Trevik::gameConfig().hitConfig.empty());
  EXPECT_EQ(CountLogs(engine::LogType::Warning), 1);
}

// The document is found through --config first, else in the config dir.
TEST_F(TrevikGameConfigTest, InitReadsTheExplicitFileElseTheConfigDir) {
  // The process id keeps parallel runs out of each other's directory.
  const auto root = std::filesystem::temp_directory_path() / ("bulkrun-cfg-" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "bulkrun");
  // The temporary stream closes at the end of the statement, so the file is complete before init
  // reads it.
  std::ofstream(root / "bulkrun" / "remote-config.json") << R"({"rushTime": 8})";
  std::ofstream(root / "explicit.json") << R"({"rushTime": 9})";
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate the pointer getenv returned. Afterwards old serves only
  // to tell an unset variable from an empty one.
  const std::string saved = old ? old : "";
  setenv("XDG_CONFIG_HOME", root.c_str(), 1);

  struct Case {
    std::string file;
    float expect;
  };
  // A missing explicit file yields the default 5, not the 8 from the config dir: naming a file
  // rules out the fallback.
  const Case kCases[] = {{"", 8.f}, {(root / "explicit.json").string(), 9.f}, {(root / "missing.json").string(), 5.f}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.file);
    Trevik::ResetForTests();
    Trevik::Configure({"", c.file, "", true});
    Trevik::init({});
    EXPECT_FLOAT_EQ(Trevik::gameConfig().rushTime, c.expect);
  }
  if (old) {
    setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_CONFIG_HOME");
  }
  std::filesystem::remove_all(root);
}

}  // namespace
