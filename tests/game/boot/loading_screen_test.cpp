/*
 * Runs the Boot scene against an SDK whose start-up time the test chooses, and checks when "Main"
 * takes over, what the bar reports on the way and what remains afterwards. The scene tests follow
 * one order: StartSdk, then LoadNow("Boot"), then frames stepped by hand, with the bar's history
 * read from the trace. The last test needs no scene and checks the tick arithmetic behind the
 * stored login time.
 */
#include "game/boot/loading_screen.h"

#include "content/scenes/boot_scene.h"
#include "content/scenes/main_scene.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/world.h"
#include "game/core/curves_manager.h"
#include "game/core/tweens_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "tests/game/game_fixture.h"

namespace {

using game::LoadingScreen;
using game::Trevik;

class BootTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    auto& scenes = engine::SceneManager::Instance();
    scenes.Register("Boot", content::BuildBootScene);
    scenes.Register("Main", content::BuildMainScene);
    // A scene with a single bare object, used to leave "Main" and see what goes away with it.
    scenes.Register("Elsewhere", [] { engine::GameObject::Create("Elsewhere"); });
  }
  // Zero makes the SDK ready at once, while an hour stands for one that never gets ready within a
  // test.
  void StartSdk(float seconds) {
    game::DeploymentSettings settings;
    settings.sdkInitSeconds = seconds;
    Trevik::init({}, settings);
  }
  std::vector<float> Fills() {
    std::vector<float> out;
    // The trace keeps the order in which fills were reported, so the result can be checked for
    // going backwards.
    for (const auto& l : Traced("boot_bar")) out.push_back(l["fill"].get<float>());
    return out;
  }
  const std::string& Scene() { return engine::SceneManager::Instance().ActiveScene(); }
};

TEST_F(BootTest, AnSdkReadyAtOnceLoadsMainOnTheSecondFrame) {
  StartSdk(0.f);
  engine::SceneManager::Instance().LoadNow("Boot");
  // The scene must still be Boot after one frame and Main after two, so the frames are stepped
  // singly.
  Frames(1);
  EXPECT_EQ(Scene(), "Boot");
  Frames(1);
  EXPECT_EQ(Scene(), "Main");
  EXPECT_EQ(Fills(), std::vector<float>{1.f}) << "the bar shows the progress once";
}

TEST_F(BootTest, TheBarFollowsTheSdkThenMainLoadsWithItsSingletons) {
  StartSdk(0.25f);
  engine::SceneManager::Instance().LoadNow("Boot");
  for (int i = 0; i < 60 && Scene() == "Boot"; ++i) Frames(1);
  ASSERT_EQ(Scene(), "Main");
  const auto fills = Fills();
  // At 60 frames a second 0.25 s is about 15 frames, so asking for 10 reports leaves some slack
  // while still ruling out a bar that jumps to the end.
  ASSERT_GE(fills.size(), 10u);
  EXPECT_TRUE(std::is_sorted(fills.begin(), fills.end()));
  EXPECT_LT(fills.front(), 0.2f);
  EXPECT_FLOAT_EQ(fills.back(), 1.f);

  EXPECT_NE(game::PlayerManager::Instance(), nullptr);
  EXPECT_NE(game::CurvesManager::Instance(), nullptr);
  EXPECT_NE(game::TweensManager::Instance(), nullptr);
  EXPECT_EQ(engine::GameObject::FindPath("Boot"), nullptr);
  EXPECT_NE(engine::GameObject::FindPath("Analytics"), nullptr) << "the analytics object survives";
  EXPECT_FALSE(engine::Input::MultiTouchEnabled());
  EXPECT_EQ(engine::Time::TargetFrameRate(), 60);

  // LoadScene is given a frame to take effect. PlayerManager belongs to "Main", so its instance
  // must be null once that scene is gone.
  engine::SceneManager::Instance().LoadScene("Elsewhere");
  Frames(1);
  EXPECT_EQ(game::PlayerManager::Instance(), nullptr);
}

TEST_F(BootTest, AnSdkThatNeverStartsKeepsTheBootSceneShowing) {
  StartSdk(3600.f);
  engine::SceneManager::Instance().LoadNow("Boot");
  Advance(10.0);
  EXPECT_EQ(Scene(), "Boot");
  // Ten seconds of 3600 is a fill of about 0.003.
  EXPECT_LT(Fills().back(), 0.01f);
}

// A window's boot also waits for the work made ahead for Main, and its bar shows the slower of
// the two; a headless boot goes when the SDK is ready, whatever is left.
TEST_F(BootTest, AWindowsBootWaitsForTheWorkMadeAhead) {
  for (const bool wait : {true, false}) {
    SCOPED_TRACE(wait);
    // Both passes run in one engine, so the scene and the SDK left by the first are cleared before
    // the second boots.
    engine::World::Instance().ClearScene(true);
    Trevik::ResetForTests();
    StartSdk(0.f);
    engine::SceneManager::Instance().LoadNow("Boot");
    auto* screen = engine::GameObject::FindPath("Boot/LoadingCanvas")->GetComponent<LoadingScreen>();
    ASSERT_NE(screen, nullptr);
    float done = 0.f;
    // Captured by reference so that the steps below can move the progress on; the variable has to
    // live as long as the screen may ask for it.
    screen->warmUp = [&done] { return done; };
    screen->waitForWarmUp = wait;
    Frames(3);
    EXPECT_EQ(Scene(), wait ? "Boot" : "Main");
    // Without the wait "Main" has already replaced Boot, so the screen pointer must not be used
    // past this point.
    if (!wait) continue;
    done = 0.4f;
    Frames(1);
    // The SDK is already at 1 and the work at 0.4, and the bar takes the smaller.
    EXPECT_FLOAT_EQ(screen->Fill(), 0.4f);
    done = 1.f;
    Frames(2);
    EXPECT_EQ(Scene(), "Main");
  }
}

TEST_F(BootTest, TheBarImageShowsTheFill) {
  StartSdk(1.f);
  engine::SceneManager::Instance().LoadNow("Boot");
  Advance(0.5);
  auto* canvas = engine::GameObject::FindPath("Boot/LoadingCanvas");
  ASSERT_NE(canvas, nullptr);
  auto* screen = canvas->GetComponent<LoadingScreen>();
  ASSERT_NE(screen->loading.Get(), nullptr);
  // Half of a one second start, with room for a few frames either way. The image is then compared
  // with Fill itself, so that check needs no such slack.
  EXPECT_NEAR(screen->Fill(), 0.5f, 0.05f);
  EXPECT_FLOAT_EQ(screen->loading->FillAmount(), screen->Fill());
}

TEST_F(BootTest, ErrorsAfterBootBecomeOneExceptionEventEach) {
  StartSdk(0.f);
  engine::SceneManager::Instance().LoadNow("Boot");
  Frames(3);
  ASSERT_EQ(Scene(), "Main");
  engine::Log::Info("fine");
  engine::Log::Warning("odd");
  engine::Log::Error("broken");
  engine::Log::Exception("thrown", "at somewhere");
  // Four messages were logged, but just the error and the exception become events, each with
  // "Exception" as its sole argument.
  const auto events = AnalyticsCalls("designEvent");
  EXPECT_EQ(events, (std::vector<nlohmann::json>{{"Exception"}, {"Exception"}})) << "message and stack are not sent";
}

TEST_F(BootTest, LoginTimeIsStoredAsAFloatOfWholeSeconds) {
  StartSdk(0.f);
  engine::SceneManager::Instance().LoadNow("Boot");
  Frames(1);
  const std::int64_t now = LoadingScreen::SecondsSinceEpoch(LoadingScreen::NowTicks());
  // Floats of this size, between 2^30 and 2^31, are 128 apart. A tolerance of two steps covers the
  // rounding and the moment that passes between the boot and this reading.
  EXPECT_NEAR(game::Get(game::Keys::LoginTime), static_cast<float>(now), 256.f);
  EXPECT_TRUE(Logged(engine::LogType::Log, "time："));
}

TEST(LoginTime, TickArithmetic) {
  struct Case {
    std::int64_t ticks;
    std::int64_t seconds;
  };
  // There are ten million ticks to a second, and the first row is the tick count at which the
  // epoch seconds are zero. Half a second before it is -0.5 s, which gives 0 where rounding down
  // would give -1.
  const Case kCases[] = {
      {621355968000000000, 0},
      {621355968000000000 + 15'000'000, 1},  // 1.5 s truncates
      {621355968000000000 - 5'000'000, 0},   // toward zero, not down
      {621355968000000000 + 17'660'000'000'000'000, 1'766'000'000},
  };
  for (const Case& c : kCases) EXPECT_EQ(LoadingScreen::SecondsSinceEpoch(c.ticks), c.seconds) << c.ticks;
  // Two boots in one 128-second step store the same value.
  const std::int64_t a = 1'766'000'000 - 1'766'000'000 % 128;
  // The base is a multiple of 128, so it is exact as a float. Adding 10 or 50 stays under half a
  // step and rounds back to it, while adding 128 reaches the next float.
  EXPECT_EQ(static_cast<float>(a + 10), static_cast<float>(a + 50));
  EXPECT_NE(static_cast<float>(a), static_cast<float>(a + 128));
}

}  // namespace
