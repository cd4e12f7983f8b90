/*
 * Checks that tracking calls reach both the analytics.jsonl file and the captured trace, and that
 * the line builder yields exactly the text the JSON library would. Trevik::Configure has to come
 * before the tracking calls, since it names the directory the file goes to. When that directory
 * cannot be written, the trace still receives the events.
 */
#include "game/sdk/analytics.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/game/game_fixture.h"

namespace {

class AnalyticsTest : public game_testing::GameTest {};

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesAndTraced) {
  // The process id in the name keeps test runs going on at the same time out of each other's
  // files.
  const auto dir = std::filesystem::temp_directory_path() / ("bulkrun-analytics-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  game::Trevik::Configure({dir.string(), "", "", true});
  game::Trevik::trackLevelStarted(3);
  game::Trevik::trackItem("Player_1_2", 2, 2, {{"ItemType", "Characters"}});
  game::Trevik::trackScreen("Congrat");

  // The file is read while the test process is still running, so events must have reached it by
  // the time the tracking calls return.
  std::ifstream in(dir / "analytics.jsonl");
  std::vector<nlohmann::json> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0]["name"], "trackLevelStarted");
  EXPECT_EQ(lines[0]["args"], nlohmann::json::array({3}));
  EXPECT_EQ(lines[1]["args"], (nlohmann::json{"Player_1_2", 2, 2, {{"ItemType", "Characters"}}}));
  EXPECT_EQ(AnalyticsCalls("trackScreen"), std::vector<nlohmann::json>{{"Congrat"}});
  std::filesystem::remove_all(dir);
}

// The line is written by hand for speed; it must be the very text the JSON library writes.
TEST_F(AnalyticsTest, LinesAreTheJsonLibrarysOwnText) {
  const nlohmann::json data = {{"ItemType", "Characters"}, {"b", {1, 2}}};
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::string> texts;
    std::vector<int> numbers;
    bool withData;
  };
  // The explicit length 6 keeps the text after the embedded zero byte, which a plain literal would
  // cut off. The lowest int is written as a subtraction because 2147483648 does not fit an int
  // literal.
  const Case kCases[] = {
      {"plain", "trackScreen", {"Congrat"}, {}, false},
      {"no arguments", "revokeGdprConsent", {}, {}, false},
      {"numbers at the edges", "trackLevelCompleted", {}, {0, -1, 2147483647, -2147483647 - 1}, false},
      {"quotes, backslashes and slashes", "x", {"a\"b\\c/d", "", "~\x7f"}, {5}, true},
      {"control bytes", "trackScreen", {"tab\there", std::string("nul\0in", 6), "\x01\x1f"}, {}, false},
      {"non-ASCII and broken UTF-8", "trackItem", {"h\xc3\xa9ro", "\xff\xfe", "\xe6\xb1\x89"}, {1}, true},
      {"an odd event name", "n\"\xc3\xa9\n", {"ok"}, {}, false},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::vector<game::AnalyticsArg> args;
    nlohmann::json expected = nlohmann::json::array();
    // The arguments and the expected array grow in step, in the order texts, numbers, data, so a
    // mismatch in the line can only come from how it is written.
    for (const auto& t : c.texts) args.emplace_back(t), expected.push_back(t);
    for (int n : c.numbers) args.emplace_back(n), expected.push_back(n);
    if (c.withData) args.emplace_back(data), expected.push_back(data);
    // Up to three of each, the shapes the game's events take.
    auto call = [&](auto&&... a) { return game::Analytics::LineText(c.name, {a...}, 1767225600, 4242); };
    std::string line;
    // A braced list has its length fixed at compile time, so each run-time size needs its own
    // call. The largest cases here have three texts, one number and the data object, which makes
    // five.
    switch (args.size()) {
      case 0: line = call(); break;
      case 1: line = call(args[0]); break;
      case 2: line = call(args[0], args[1]); break;
      case 3: line = call(args[0], args[1], args[2]); break;
      case 4: line = call(args[0], args[1], args[2], args[3]); break;
      case 5: line = call(args[0], args[1], args[2], args[3], args[4]); break;
      default: FAIL() << "add a case for " << args.size() << " arguments";
    }
    // The library keeps object keys sorted, so the hand-written line must use the order args,
    // frame, name, utc.
    const nlohmann::json whole = {{"utc", 1767225600}, {"frame", 4242}, {"name", c.name}, {"args", expected}};
    // Compact output with valid UTF-8 left as it is and broken bytes replaced; the default handler
    // would throw on the broken ones.
    EXPECT_EQ(line, whole.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  }
}

TEST_F(AnalyticsTest, AnUnwritableFileWarnsOnceAndNeverErrors) {
  game::Trevik::Configure({"/nonexistent/bulkrun", "", "", true});
  game::Trevik::trackScreen("A");
  game::Trevik::trackScreen("B");
  // Two events fail to reach the file but share one warning, while the trace below still counts
  // both.
  EXPECT_EQ(CountLogs(engine::LogType::Warning), 1);
  EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
  EXPECT_EQ(AnalyticsCalls("trackScreen").size(), 2u);
}

}  // namespace
