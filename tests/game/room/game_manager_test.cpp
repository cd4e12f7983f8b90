/*
 * Opens the fit-up room and plays it through GameManager's public calls, checking saved keys,
 * panel texts, item visibility and the captured trace. Levels, coins and sound settings go into
 * the store before the scene loads, since the room takes them from there. A purchase by coins or
 * by video then saves the new level, swaps one item of the station and holds CanFitUp false until
 * the swap ends. Time moves only when a test runs Frames or Advance, so states in the middle of a
 * swap can be checked.
 */
#include "game/room/game_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/room/room_scene.h"
#include "engine/audio/audio.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/room/exit_game_room.h"
#include "game/sdk/channel_sdk.h"
#include "tests/game/game_fixture.h"

namespace game {
namespace {

struct StationCase {
  int station;
  // The price grows with the level: station 0 asks 400 at level 1 and 800 at level 2.
  int price;   // at level 1
  int window;  // items visible
};
constexpr StationCase kStations[] = {{0, 400, 5}, {1, 500, 5}, {2, 300, 3}};

class RoomTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    engine::Input::Reset();
    auto& scenes = engine::SceneManager::Instance();
    scenes.Register("Room", content::BuildRoomScene);
    scenes.Register("Main", [] { engine::GameObject::Create("PlayerManager")->AddComponent<PlayerManager>(); });
  }
  void TearDown() override {
    engine::Input::Reset();
    // The exit dialog sets the time scale to 0, and a test that ends early would leave later ones
    // frozen.
    engine::Time::SetTimeScale(1.f);
    GameTest::TearDown();
  }
  // The coins are saved first because the room picks up its money while loading. Loading again
  // replaces the manager, so callers take the new reference each time.
  GameManager& OpenRoom(int coins) {
    Set(Keys::CoinsAmount, coins);
    engine::SceneManager::Instance().LoadNow("Room");
    Frames(1);  // the room's first frame places the camera and the items
    return *GameManager::_GameManager;
  }
  // Children are in level order, counted from 0. There is no range check, so k must be below the
  // station's item count.
  static engine::GameObject* Item(GameManager& gm, int station, int k) {
    return gm.Station(station)->Children()[static_cast<std::size_t>(k)].get();
  }
  static std::string PanelText(GameManager& gm, int i, const char* path) {
    return gm.Panel(i)->Find(path)->GetComponent<engine::ui::Text>()->String();
  }
  static float PanelAlpha(GameManager& gm, int i) { return gm.Panel(i)->GetComponent<engine::ui::Image>()->Color().a; }
  static std::vector<std::string> Tips() {
    std::vector<std::string> out;
    for (const auto& t : Traced("tip")) out.push_back(t["text"]);
    return out;
  }
  // Call this before the room opens, or follow it with UpdateFitUpUI, for the buttons to reflect
  // it.
  static void SetReady(const char* placement, bool ready) {
    ADManager::Instance().SetReadiness(placement, ready ? AdPolicy::Readiness::Always : AdPolicy::Readiness::Never);
  }
  // Euler angles may come back as 0 to 360, so 358 is read as -2 and left turns compare as
  // negative numbers.
  static float Yaw(GameManager& gm) {
    float y = gm.CameraTransform()->EulerAngles().y;
    return y > 180.f ? y - 360.f : y;
  }
};

TEST_F(RoomTest, EachStationShowsItsWindowOfItemsForItsLevel) {
  Set(Keys::FitUpLevel0, 3);
  Set(Keys::FitUpLevel1, 10);
  Set(Keys::FitUpLevel2, 10);
  GameManager& gm = OpenRoom(0);
  const int levels[] = {3, 10, 10};
  for (const auto& c : kStations) {
    SCOPED_TRACE(c.station);
    const auto& items = gm.Station(c.station)->Children();
    ASSERT_EQ(static_cast<int>(items.size()), content::kRoomStationItems[c.station]);
    // Level L shows the items from index L - 1 on: level 3 with a window of 5 shows 2 to 6, and
    // level 10 with a window of 3 shows 9 to 11.
    const int first = levels[c.station] - 1;
    for (int k = 0; k < static_cast<int>(items.size()); ++k)
      EXPECT_EQ(items[static_cast<std::size_t>(k)]->ActiveSelf(), k >= first && k < first + c.window) << "item " << k;
  }
}

TEST_F(RoomTest, AMaxedStationShowsTheTopTextsHidesItsVideoAndRefusesTheCoinButton) {
  Set(Keys::FitUpLevel1, 10);
  // Far more coins than any price, so the refusal can come only from the level cap.
  GameManager& gm = OpenRoom(100000);
  EXPECT_EQ(PanelText(gm, 1, "LevelText"), "等级\n最高");
  EXPECT_EQ(PanelText(gm, 1, "Price/Text"), "已满级");
  EXPECT_FALSE(gm.fitUpFreeButton[1]->ActiveSelf());
  EXPECT_EQ(PanelText(gm, 0, "LevelText"), "等级\n1");

  gm.FitUp(1);
  EXPECT_EQ(Tips(), std::vector<std::string>{"已达到最高等级"});
  EXPECT_EQ(gm.Money, 100000);
  EXPECT_EQ(Get(Keys::FitUpLevel1), 10);
  EXPECT_TRUE(Traced("fitup").empty());

  // Short of coins, with or without its video, a maxed station offers no video and still says so.
  for (bool ready : {true, false}) {
    SCOPED_TRACE(ready);
    engine::Trace::ClearCaptured();
    SetReady("level_up_mfzs", ready);
    gm.Money = 0;
    // Money was set directly, which redraws nothing, so the panels are refreshed by hand before
    // the button is checked.
    gm.UpdateFitUpUI();
    EXPECT_FALSE(gm.fitUpFreeButton[1]->ActiveSelf());
    gm.FitUp(1);
    EXPECT_EQ(Tips(), std::vector<std::string>{"已达到最高等级"});
  }
}

TEST_F(RoomTest, AGreyedCoinButtonAnswersShortOfCoinsAndChangesNothing) {
  // With a ready video the panel would stay at full alpha and show the free button, so all three
  // placements are made unready.
  for (const auto& c : kStations) SetReady(kFitUpStations[c.station].videoPlacement, false);
  // One coin below the cheapest price, 300, so that all three stations are out of reach.
  GameManager& gm = OpenRoom(299);
  for (const auto& c : kStations) {
    SCOPED_TRACE(c.station);
    engine::Trace::ClearCaptured();
    EXPECT_FLOAT_EQ(PanelAlpha(gm, c.station), 0.6f);
    EXPECT_FALSE(gm.fitUpFreeButton[c.station]->ActiveSelf());
    gm.FitUp(c.station);
    EXPECT_EQ(Tips(), std::vector<std::string>{"绿票不足"});
    EXPECT_EQ(Get(kFitUpStations[c.station].levelKey), 1);
    // A refused purchase must not take the lock, or no station could be bought afterwards.
    EXPECT_TRUE(gm.CanFitUp);
    EXPECT_TRUE(Item(gm, c.station, 0)->ActiveSelf());
  }
  EXPECT_EQ(Get(Keys::CoinsAmount), 299);
  EXPECT_TRUE(Traced("fitup").empty());
}

TEST_F(RoomTest, AFitUpAtExactlyThePriceLeavesZeroAndSwapsTheFirstItem) {
  for (const auto& c : kStations) {
    SCOPED_TRACE(c.station);
    engine::Trace::ClearCaptured();
    // Earlier rounds raised their stations to level 2, so every level goes back to 1 and the price
    // to its table value.
    Set(Keys::FitUpLevel0, 1), Set(Keys::FitUpLevel1, 1), Set(Keys::FitUpLevel2, 1);
    GameManager& gm = OpenRoom(c.price);
    EXPECT_FLOAT_EQ(PanelAlpha(gm, c.station), 1.f);
    // At level 1 the items 0 to window - 1 show, so index window is the first hidden one and the
    // next to appear.
    engine::GameObject* incoming = Item(gm, c.station, c.window);
    // Read before the purchase, so that the check after the swap compares with the item's own
    // scale and not one set on the way.
    const glm::vec3 ownScale = incoming->transform()->LocalScale();

    gm.FitUp(c.station);
    EXPECT_EQ(gm.Money, 0);
    EXPECT_EQ(Get(Keys::CoinsAmount), 0);
    EXPECT_EQ(Get(kFitUpStations[c.station].levelKey), 2);
    // Coins and level are settled within the call, while the item swap still runs and holds the
    // lock.
    EXPECT_FALSE(gm.CanFitUp);
    ASSERT_EQ(Traced("fitup").size(), 1u);
    EXPECT_EQ(Traced("fitup")[0]["paid"], c.price);
    EXPECT_EQ(Traced("fitup")[0]["level"], 2);
    EXPECT_EQ(PanelText(gm, c.station, "LevelText"), "等级\n2");
    EXPECT_EQ(PanelText(gm, c.station, "Price/Text"), std::to_string(2 * c.price));

    // Long enough for the swap to finish and give the lock back.
    Advance(1.2);
    EXPECT_TRUE(gm.CanFitUp);
    EXPECT_FALSE(Item(gm, c.station, 0)->ActiveSelf());
    EXPECT_TRUE(incoming->ActiveSelf());
    EXPECT_EQ(incoming->transform()->LocalScale(), ownScale);
    EXPECT_EQ(Traced("particles").size(), 1u);
  }
}

TEST_F(RoomTest, AStationWithNoItemLeftStillSellsItsLevelAndNeverLocksTheRoom) {
  GameManager& gm = OpenRoom(2000);
  while (!gm.Station(0)->Children().empty()) engine::DestroyImmediate(gm.Station(0)->Children().back().get());
  // With no item to swap nothing runs over time, so the lock must be free at once and the second
  // purchase follows without a frame between: 2000 - 400 = 1600, then 1600 - 800 = 800.
  gm.FitUp(0);
  EXPECT_EQ(gm.Money, 1600);
  EXPECT_EQ(Get(Keys::FitUpLevel0), 2);
  EXPECT_TRUE(gm.CanFitUp);
  gm.FitUp(0);
  EXPECT_EQ(gm.Money, 800);
  EXPECT_EQ(Get(Keys::FitUpLevel0), 3);
}

TEST_F(RoomTest, ShortOfCoinsWithAReadyVideoTheCoinButtonTipsAndTheFreeButtonShows) {
  GameManager& gm = OpenRoom(10);
  // Station 0 words its tip with an exclamation mark and the other two without, so the texts are
  // compared per station.
  const char* kTips[] = {"绿票不足！", "绿票不足", "绿票不足"};
  for (const auto& c : kStations) {
    SCOPED_TRACE(c.station);
    engine::Trace::ClearCaptured();
    EXPECT_TRUE(gm.fitUpFreeButton[c.station]->ActiveSelf());
    // Ten coins buy nothing, yet a ready video keeps the panel at full alpha instead of the greyed
    // 0.6.
    EXPECT_FLOAT_EQ(PanelAlpha(gm, c.station), 1.f);
    gm.FitUp(c.station);
    EXPECT_EQ(Tips(), std::vector<std::string>{kTips[c.station]});
    EXPECT_TRUE(gm.CanFitUp);
    EXPECT_EQ(gm.Money, 10);
  }
}

TEST_F(RoomTest, AFailedOrUnreadyVideoTipsAndChangesNothing) {
  struct Case {
    const char* name;
    bool ready;
    ADResult result;
  };
  // The first case would succeed if it were shown, which proves that readiness alone stops it; the
  // second is shown and fails.
  const Case kCases[] = {{"not ready", false, ADResult::Success}, {"failed", true, ADResult::Failed}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    engine::Trace::ClearCaptured();
    SetReady("level_up_mfzs", c.ready);
    ADManager::Instance().SetResult("level_up_mfzs", c.result);
    GameManager& gm = OpenRoom(0);
    gm.FitUp_Ad(1);
    Advance(5.0);
    EXPECT_EQ(Tips(), std::vector<std::string>{"网络不给力，请稍后再试"});
    EXPECT_EQ(Get(Keys::FitUpLevel1), 1);
    EXPECT_TRUE(Item(gm, 1, 0)->ActiveSelf());
    EXPECT_TRUE(Traced("fitup").empty());
  }
}

TEST_F(RoomTest, AWatchedVideoRaisesTheLevelWithoutTakingCoins) {
  GameManager& gm = OpenRoom(50);
  gm.FitUp_Ad(2);
  // Covers both the video and the item swap that follows it.
  Advance(5.0);
  EXPECT_EQ(Get(Keys::FitUpLevel2), 2);
  EXPECT_EQ(gm.Money, 50);
  EXPECT_EQ(Get(Keys::CoinsAmount), 50);
  ASSERT_EQ(Traced("fitup").size(), 1u);
  // A video purchase carries a word here where a coin purchase carries the number of coins.
  EXPECT_EQ(Traced("fitup")[0]["paid"], "video");
  EXPECT_FALSE(Item(gm, 2, 0)->ActiveSelf());
  // Station 2 shows three items, so going to level 2 moves its window from 0-2 to 1-3.
  EXPECT_TRUE(Item(gm, 2, 3)->ActiveSelf());
  EXPECT_TRUE(gm.canGetResult);
}

TEST_F(RoomTest, NextYawWrapsAndClamps) {
  struct Case {
    float current, change, expected;
  };
  // The current yaw is wrapped to a signed angle, the change added and the sum held within 68
  // degrees either way. So 350 + 4 gives -6, and 300 - 20 is -60 - 20 = -80, held at -68.
  const Case kCases[] = {
      {0.f, -5.f, -5.f},    {350.f, 4.f, -6.f},  {60.f, 20.f, 68.f}, {300.f, -20.f, -68.f},
      {292.f, -3.f, -68.f}, {10.f, 0.5f, 10.5f}, {5.f, -10.f, -5.f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.current) + " + " + std::to_string(c.change));
    EXPECT_FLOAT_EQ(GameManager::NextYaw(c.current, c.change), c.expected);
  }
}

TEST_F(RoomTest, DragsAndTiltTurnTheCameraOnlyAtTheHomeView) {
  GameManager& gm = OpenRoom(100000);
  EXPECT_EQ(gm.CameraTransform()->Position(), gm.CameraPos[0]);
  engine::Input::FingerDown(0, {500.f, 800.f});
  // The press needs a frame of its own, so that the move after it counts as a drag from a known
  // point.
  Frames(1);
  engine::Input::FingerMove(0, {600.f, 800.f});  // 100 px right: 2 degrees left
  Frames(1);
  EXPECT_NEAR(Yaw(gm), -2.f, 1e-3f);
  engine::Input::FingerUp(0);
  Frames(1);

  engine::Input::SetAcceleration({0.5f, -1.f, 0.f});
  Frames(2);
  // A tilt of 0.5 held for two frames turns the view 1 degree right, from -2 to -1.
  EXPECT_NEAR(Yaw(gm), -1.f, 1e-3f);
  engine::Input::SetAcceleration({0.f, -1.f, 0.f});

  // Turning toward an item: the turn alone decides the yaw, and afterwards the view is the item's.
  gm.FitUp(2);
  Frames(1);
  // A strong tilt in the middle of the turn, which would push the yaw well off if it were added.
  // It is levelled before the turn ends, since it would count again afterwards.
  engine::Input::SetAcceleration({3.f, -1.f, 0.f});
  Advance(0.4);
  engine::Input::SetAcceleration({0.f, -1.f, 0.f});
  Advance(0.3);
  const glm::vec3 to = Item(gm, 2, 0)->transform()->Position() - gm.CameraPos[0];
  // Yaw is measured from the z axis toward x, hence atan2(x, z) on the line from the camera to the
  // item.
  EXPECT_NEAR(Yaw(gm), glm::degrees(std::atan2(to.x, to.z)), 0.5f);

  // Away from home (view 1), neither drags nor tilt move it.
  gm.GameInit(true);
  const float before = Yaw(gm);
  engine::Input::SetAcceleration({2.f, -1.f, 0.f});
  engine::Input::FingerDown(0, {500.f, 800.f});
  Frames(1);
  engine::Input::FingerMove(0, {900.f, 800.f});
  Frames(3);
  EXPECT_FLOAT_EQ(Yaw(gm), before);
}

TEST_F(RoomTest, ADragUnderAnAdvertCardDoesNotTurnTheRoom) {
  GameManager& gm = OpenRoom(100000);
  // The advert card takes every touch through the touch facility, as the overlay does.
  engine::TouchInput::SetCaptured(true);
  engine::Input::FingerDown(0, {500.f, 800.f});
  Frames(1);
  engine::Input::FingerMove(0, {800.f, 800.f});
  Frames(1);
  // The finger moved 300 px, which would be 6 degrees if the room had seen it.
  EXPECT_FLOAT_EQ(Yaw(gm), 0.f);
  // The finger that was down under the card stays silent after the card goes, until it lifts.
  engine::TouchInput::SetCaptured(false);
  engine::Input::FingerMove(0, {900.f, 800.f});
  Frames(1);
  EXPECT_FLOAT_EQ(Yaw(gm), 0.f);
  engine::Input::FingerUp(0);
  Frames(1);
  engine::Input::FingerDown(1, {500.f, 800.f});
  Frames(1);
  engine::Input::FingerMove(1, {600.f, 800.f});
  Frames(1);
  // Exactly the 2 degrees of the new finger's 100 px; nothing from the silenced one was stored up.
  EXPECT_NEAR(Yaw(gm), -2.f, 1e-3f);
}

TEST_F(RoomTest, TheRoomMusicAndClicksFollowTheSettings) {
  engine::Audio::Init(false);
  struct Case {
    int soundOn, musicOn;
  };
  const Case kCases[] = {{1, 1}, {0, 1}, {1, 0}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.soundOn) + std::to_string(c.musicOn));
    engine::Trace::ClearCaptured();
    Set(Keys::SoundOn, c.soundOn);
    Set(Keys::MusicOn, c.musicOn);
    // The room is opened after the settings are saved, so each case gets its music source set up
    // from them.
    GameManager& gm = OpenRoom(0);
    ASSERT_TRUE(gm.GameBGM);
    EXPECT_TRUE(gm.GameBGM->IsPlaying()) << "muted, the loop still runs at volume 0";
    EXPECT_EQ(gm.GameBGM->mute, c.musicOn == 0);
    // There are no coins for this, but the press clicks all the same, so the number of clicks
    // equals the sound flag, 0 or 1.
    gm.FitUp(0);
    int clicks = 0;
    for (const auto& s : Traced("sound")) clicks += s.value("clip", "") == "click" ? 1 : 0;
    EXPECT_EQ(clicks, c.soundOn);
  }
  engine::Audio::StopAll();
}

TEST_F(RoomTest, TheBackKeyOpensThePausingExitDialogOnce) {
  GameManager& gm = OpenRoom(0);
  engine::Input::PressBack();
  Frames(1);
  ASSERT_TRUE(gm.isOpenExitGame);
  engine::GameObject* dialog = gm._exitGamePanel.Get();
  EXPECT_TRUE(dialog->ActiveSelf());
  EXPECT_EQ(engine::Time::TimeScale(), 0.f);
  // Called directly, so closing does not depend on frames passing while the time scale is 0.
  dialog->GetComponent<ExitGameRoom>()->ClosePanel();
  EXPECT_FALSE(dialog->ActiveSelf());
  EXPECT_FALSE(gm.isOpenExitGame);
  EXPECT_EQ(engine::Time::TimeScale(), 1.f);
}

TEST_F(RoomTest, CoinsSpentInTheRoomAreSeenByTheMainSceneAtItsNextRead) {
  GameManager& gm = OpenRoom(1000);
  gm.FitUp(0);
  Advance(1.2);
  gm.ReturnMainScene();
  EXPECT_FALSE(gm.MainCanvas->ActiveSelf());
  engine::GameObject* loading = gm.LoadingCanvas.Get();
  EXPECT_TRUE(loading->ActiveSelf());
  // ReturnMainScene only starts the change and shows the loading canvas; the load itself takes
  // some frames. The room is gone after them, so gm is not used again.
  Frames(10);
  EXPECT_EQ(engine::SceneManager::Instance().ActiveScene(), "Main");
  EXPECT_EQ(GameManager::_GameManager, nullptr);
  ASSERT_NE(PlayerManager::Instance(), nullptr);
  // 1000 less the 400 of station 0's first level, read back from the store that both scenes share.
  EXPECT_EQ(PlayerManager::Instance()->Coins(), 600);
  EXPECT_EQ(Get(Keys::FitUpLevel0), 2);
  ASSERT_FALSE(Traced("scene_load").empty());
  EXPECT_EQ(Traced("scene_load").back()["scene"], "Main");
}

}  // namespace
}  // namespace game
