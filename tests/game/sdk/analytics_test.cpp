#include "game/sdk/analytics.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/game/game_fixture.h"

namespace {

class AnalyticsTest : public game_testing::GameTest {};

TEST_F(AnalyticsTest, EventsAreAppendedAsJsonLinesAndTraced) {
  const auto dir = std::filesystem::temp_directory_path() / ("bulkrun-analytics-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  game::Trevik::Configure({dir.string(), "", "", true});
  game::Trevik::trackLevelStarted(3);
  game::Trevik::trackItem("Player_1_2", 2, 2, {{"ItemType", "Characters"}});
  game::Trevik::trackScreen("Congrat");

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

TEST_F(AnalyticsTest, AnUnwritableFileWarnsOnceAndNeverErrors) {
  game::Trevik::Configure({"/nonexistent/bulkrun", "", "", true});
  game::Trevik::trackScreen("A");
  game::Trevik::trackScreen("B");
  EXPECT_EQ(CountLogs(engine::LogType::Warning), 1);
  EXPECT_EQ(CountLogs(engine::LogType::Error), 0);
  EXPECT_EQ(AnalyticsCalls("trackScreen").size(), 2u);
}

}  // namespace
