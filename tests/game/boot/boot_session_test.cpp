// Two whole headless sessions over one data dir: the boot, "Main", analytics, the stored times and
// the wallet as a player would meet them on the next start.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/headless_runner.h"
#include "engine/app/engine.h"
#include "engine/scene/scene_manager.h"
#include "game/player_data/game_constants.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "tests/game/game_fixture.h"

namespace {

// Gives each test its own directory, with the process id in its name so that test processes
// running side by side do not meet. The data folder inside it lasts from one Session call to the
// next, which is what lets a second run find what the first one stored.
class BootSessionTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    root = std::filesystem::temp_directory_path() / ("bulkrun-session-" + std::to_string(::getpid()));
    // Clears what an earlier process with the same id may have left, since old stored values would
    // change the first run.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "config" / "bulkrun");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Kept apart from the value because a variable that was unset must be unset again, not
    // restored as an empty one.
    hadConfigHome = old != nullptr;
    if (old) savedConfigHome = old;
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a session reads it.
    std::ofstream(root / "remote.json") << R"({"rushTime": 6.5})";
  }
  void TearDown() override {
    if (hadConfigHome) {
      setenv("XDG_CONFIG_HOME", savedConfigHome.c_str(), 1);
    } else {
      unsetenv("XDG_CONFIG_HOME");
    }
    // Prefs move to memory before the directory they used is deleted.
    engine::Prefs::UseMemory();
    std::filesystem::remove_all(root);
    GameTest::TearDown();
  }
  // One session: boot until "Main", run `inMain` there, quit.
  void Session(const std::function<void()>& inMain) {
    // These resets stand in for a new process: what a second session knows of the first should
    // come from the data directory, not from objects still in memory.
    engine::Engine::Instance().ResetForTests();
    game::Trevik::ResetForTests();
    game::ChannelSdk::ResetForTests();
    app::AppOptions o;
    o.headless = true;
    o.configFile = (root / "remote.json").string();
    ASSERT_TRUE(app::StartSession(o, (root / "data").string()));
    // At most 120 frames, so a boot that never reaches "Main" fails the check below and does not
    // loop forever.
    for (int i = 0; i < 120 && engine::SceneManager::Instance().ActiveScene() != "Main"; ++i) Frames(1);
    ASSERT_EQ(engine::SceneManager::Instance().ActiveScene(), "Main");
    inMain();
    app::EndSession();
  }
  std::vector<nlohmann::json> AnalyticsFile() {
    // One JSON value per line. A file that cannot be opened gives an empty list, and a damaged
    // line throws from parse.
    std::ifstream in(root / "data" / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
  }
  std::filesystem::path root;
  bool hadConfigHome = false;
  std::string savedConfigHome;
};

TEST_F(BootSessionTest, ProgressAndTimesPersistAcrossTwoRuns) {
  Session([] {
    EXPECT_FLOAT_EQ(game::Trevik::gameConfig().rushTime, 6.5f);
    auto* player = game::PlayerManager::Instance();
    ASSERT_NE(player, nullptr);
    player->AddCoins(40, game::GameConstants::IncomePlaces::LevelComplete);
    player->SetTotalKeys(2);
    game::PlayerManager::SetPlayerLevel(3);
    // Set to 1 here so that the 0 read in the second session shows the reset at quit.
    game::Set(game::Keys::OfflineIsShow, 1);
    // Logged on purpose: it should show up as the "designEvent" in the analytics file, after the
    // income from AddCoins.
    engine::Log::Error("something broke");
  });
  EXPECT_FALSE(Traced("sdk_progress").empty());
  EXPECT_EQ(Traced("login_time").size(), 1u);
  std::vector<std::string> scenes;
  for (const auto& l : Traced("scene_loaded")) scenes.push_back(l["scene"]);
  EXPECT_EQ(scenes, (std::vector<std::string>{"Boot", "Main"}));

  // Read between the sessions, before the second one can add events of its own.
  const auto lines = AnalyticsFile();
  std::vector<std::string> names;
  for (const auto& l : lines) names.push_back(l["name"]);
  EXPECT_EQ(names, (std::vector<std::string>{"trackSoftIncome", "designEvent"}));

  Session([] {
    auto* player = game::PlayerManager::Instance();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->Coins(), 40);
    EXPECT_EQ(player->TotalKeys(), 2);
    EXPECT_EQ(game::PlayerManager::PlayerLevel(), 3);
    EXPECT_EQ(game::Get(game::Keys::OfflineIsShow), 0) << "reset when the first run quit";
    // The second run has not quit yet, so this time comes from the first. The bound of 1.7e9
    // seconds lies in late 2023, so a real clock passes and a value that was never stored does
    // not.
    EXPECT_GT(game::Get(game::Keys::ExitTime), 1.7e9f);
    EXPECT_GT(game::Get(game::Keys::LoginTime), 1.7e9f);
  });
}

}  // namespace
