/*
 * Checks how the main screen moves between its pregame, run and finish faces, and what it shows,
 * sells and announces on each. Most tests build a whole scene, raise the same static game events
 * that the level and character code would, let time pass, and then read widgets, trace lines or
 * logs. Waiting matters throughout, because fades, slides and warnings finish only after some
 * simulated time. The rules for upgrade buttons and size names are plain functions and are tested
 * with tables, without a scene.
 */
#include "game/ui/screens/main_screen.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "content/characters/hero_template.h"
#include "content/ui/main_screen.h"
#include "content/ui/ui_framework.h"
#include "engine/prefs/prefs.h"
#include "engine/scene/world.h"
#include "game/character/players_character.h"
#include "game/level/level_manager.h"
#include "game/player_data/persisted_keys.h"
#include "game/player_data/player_manager.h"
#include "game/sdk/channel_sdk.h"
#include "game/ui/framework/gui_popup_manager.h"
#include "game/ui/screens/main_screen_script.h"
#include "game/character/player_controller.h"
#include "tests/game/ui/framework/framework_fixture.h"
#include "tests/engine/prefs/prefs_test_support.h"
#include "tests/game/ui/screens/main_screen_fixture.h"

namespace game {
namespace {

using engine::GameObject;

// The caption tests fill the screen's table for the first two kinds only; the third is kept out of
// it to reach the path for a kind without captions.
constexpr PerfectTextType kKindA = PerfectTextType::EnemyHit;
constexpr PerfectTextType kKindB = PerfectTextType::WallHit;
constexpr PerfectTextType kKindMissing = PerfectTextType::MetalWallHit;

using main_screen_testing::Active;

class MainScreenTest : public main_screen_testing::MainScreenFixture {
 protected:
  // A popup the tests can open, so "a popup is up" is a real state of the manager.
  void AddToScene(GameObject& /*managers*/) override {
    auto* popupObj = GameObject::Create("SettingsPopup", ui.popupsRoot);
    popupObj->AddComponent<engine::ui::RectTransform>()->Stretch();
    content::RegisterPopup(*popupObj->AddComponent<GUIPopup>(), PopupId::Settings);
  }

  // The scene's interface at a player level, with a hero ready to start; the first face is up.
  void Build(int playerLevel) { BuildScene(playerLevel, 1.0); }

  // A second face of the same screen, as after a level ends.
  void ShowAgain() {
    screen->Hide(true, {});
    Frames(1);
    screen->Show(true, {});
    Advance(1.0);
  }

  // Raises the event directly instead of moving a finger, so the screen's own decision to accept
  // or ignore the swipe is what gets tested. The second lets widgets slide out and switch off
  // before they are checked.
  void Swipe() {
    PlayersCharacter::OnFirstSwipe.Raise();
    Advance(1.0);
  }

  // Reads the faces from the trace in the order they were entered, so a skipped or repeated change
  // shows up as well as a wrong final face.
  std::vector<std::string> Faces() const {
    std::vector<std::string> out;
    for (const auto& e : TraceEvents("main_face")) out.push_back(e["face"].get<std::string>());
    return out;
  }

};

// One flag covers the upgrades, heroes, world strip and rank badge, because they are expected to
// appear together.
struct LevelCase {
  int level;
  bool progression;  // upgrades, heroes, world strip, rank badge
  bool guideShown;
};

class MainScreenLevelTest : public MainScreenTest, public ::testing::WithParamInterface<LevelCase> {};

// Each case is followed from the first face into the run. At level 1 the rage widget stays hidden
// even after the swipe, while from level 2 it must also have finished sliding to its resting
// position at zero.
TEST_P(MainScreenLevelTest, WidgetsOfTheFirstFaceAndTheRunDependOnThePlayerLevel) {
  const LevelCase c = GetParam();
  Build(c.level);
  EXPECT_EQ(Active(screen->upgradeButtonsRoot.Get()), c.progression);
  EXPECT_EQ(Active(screen->heroesPopupRoot.Get()), c.progression);
  EXPECT_EQ(Active(screen->worldProgress.Get()), c.progression);
  EXPECT_EQ(Active(screen->rankBadge.Get()), c.progression);
  EXPECT_EQ(Active(screen->guideRoot.Get()), c.guideShown);
  EXPECT_EQ(Has(Keys::GuideOnOff.name), c.guideShown) << "level 1 leaves the guide key alone";
  EXPECT_TRUE(Active(screen->coinsRoot.Get()));
  EXPECT_TRUE(Active(screen->hintRoot.Get())) << "the level loaded before the fade ended";
  EXPECT_FALSE(Active(screen->rageRoot.Get()));

  Swipe();
  EXPECT_EQ(LevelStarts(), 1);
  EXPECT_EQ(Active(screen->rageRoot.Get()), c.level > 1);
  if (c.level > 1) {
    EXPECT_EQ(screen->rageRoot->AnchoredPosition(), glm::vec2(0.f));
  }
  EXPECT_FALSE(Active(screen->upgradeButtonsRoot.Get()));
  EXPECT_FALSE(Active(screen->heroesPopupRoot.Get()));
  EXPECT_FALSE(Active(screen->rankBadge.Get()));
  EXPECT_FALSE(Active(screen->guideRoot.Get()));
  EXPECT_FALSE(Active(screen->coinsRoot.Get()));
  EXPECT_FALSE(Active(screen->hintRoot.Get()));
  EXPECT_TRUE(Active(screen->progressRoot.Get()));
  EXPECT_TRUE(Active(screen->levelText.Get()));
  EXPECT_EQ(Faces(), (std::vector<std::string>{"pregame", "run"}));
}

// Level 1 has the reduced screen, level 2 is the first with progression, and level 9 confirms that
// later levels keep it.
INSTANTIATE_TEST_SUITE_P(Levels, MainScreenLevelTest,
                         ::testing::Values(LevelCase{1, false, false}, LevelCase{2, true, true},
                                           LevelCase{9, true, true}));

// The guide key is recorded as 1 when the first face shows the guide. The next face then has room
// for the advert, which must be gone once the run starts.
TEST_F(MainScreenTest, GuideOnTheFirstFaceAndTheCrossPromotionOnLaterOnes) {
  Build(2);
  EXPECT_EQ(Get(Keys::GuideOnOff), 1);
  EXPECT_FALSE(ADManager::Instance().IsShown("mini_video")) << "the first face shows the guide, not the advert";

  ShowAgain();
  EXPECT_TRUE(ADManager::Instance().IsShown("mini_video"));
  Swipe();
  EXPECT_FALSE(ADManager::Instance().IsShown("mini_video")) << "the run closes it";
}

// A refused swipe must leave no trace: the face stays pregame, and the same gesture starts the run
// once the popup has closed. The level start count would reveal a swipe that was accepted late or
// twice.
TEST_F(MainScreenTest, SwipeWhileAPopupIsUpDoesNotStartTheRun) {
  Build(3);
  ui.popupManager->ShowPopupWithId(PopupId::Settings);
  Advance(1.0);
  ASSERT_TRUE(ui.popupManager->IsAnyPopupActive());
  Swipe();
  EXPECT_EQ(LevelStarts(), 0);
  EXPECT_EQ(screen->Face(), "pregame");

  ui.popupManager->CloseCurrentPopup();
  Advance(1.0);
  Swipe();
  EXPECT_EQ(LevelStarts(), 1);
  EXPECT_EQ(screen->Face(), "run");
  Swipe();  // only the first accepted swipe starts anything
  EXPECT_EQ(LevelStarts(), 1);
}

TEST_F(MainScreenTest, SwipeAcrossTheOfflineRewardPanelDoesNotStartTheRun) {
  Build(5);
  auto* panel = GameObject::Create("OfflineReward");
  // The screen looks at whether the panel is active, not just whether it is set. Switching the
  // object off below is therefore enough to let swipes through, with the reference left in place.
  screen->offlineRewardPanel = panel;
  Swipe();
  EXPECT_EQ(LevelStarts(), 0);
  EXPECT_EQ(screen->Face(), "pregame");

  panel->SetActive(false);  // taken or closed
  Swipe();
  EXPECT_EQ(LevelStarts(), 1);
}

// The hint needs both conditions, and they may come in either order. The test holds back first the
// level and then the fade, checking that whichever arrives last brings the hint up.
TEST_F(MainScreenTest, StartHintWaitsForTheLaterOfFadeAndLevelLoad) {
  Build(2);
  // A face whose level is not loaded yet: the fade alone does not bring the hint.
  levelManager->CurrentLevelData()->levelState = LevelDataState::Started;
  screen->Hide(true, {});
  Frames(1);
  screen->Show(true, {});
  Advance(1.0);
  EXPECT_TRUE(screen->FadeComplete());
  EXPECT_FALSE(Active(screen->hintRoot.Get()));
  LevelManager::OnLevelLoaded.Raise();
  // The hint grows in, so its scale is expected to be exactly 1 only after this short wait.
  Advance(0.4);
  EXPECT_TRUE(Active(screen->hintRoot.Get()));
  EXPECT_FLOAT_EQ(screen->hintRoot->transform()->LocalScale().x, 1.f);

  // Loaded before the fade ends: the hint waits for the fade.
  screen->Hide(true, {});
  Frames(1);
  screen->Show(true, {});
  // The event comes while the fade is still running, so the screen has to remember it; it is not
  // raised again when the fade ends.
  LevelManager::OnLevelLoaded.Raise();
  Frames(1);
  EXPECT_FALSE(screen->FadeComplete());
  EXPECT_FALSE(Active(screen->hintRoot.Get()));
  Advance(1.0);
  EXPECT_TRUE(Active(screen->hintRoot.Get()));
}

TEST(UpgradeButtonsPlanTest, VideoAndHintRules) {
  // p, x and b are the power, x-up and body levels. The wanted plan lists power video, x-up video,
  // power hint and x-up hint, in that order.
  struct Case {
    const char* name;
    int p, x, b;
    float costP, costX;
    int coins;
    UpgradeButtonsPlan want;
  };
  // vidBtnLevels = 5 throughout.
  const Case kCases[] = {
      {"affordable, x above p", 3, 4, 2, 100.f, 100.f, 500, {false, false, true, true}},
      {"poor below the video levels: money, no hints", 3, 4, 2, 900.f, 900.f, 500, {false, false, false, false}},
      {"poor past the video levels: video, hints kept", 7, 8, 2, 900.f, 900.f, 500, {true, true, true, true}},
      {"only one level past: money", 6, 5, 2, 900.f, 900.f, 500, {false, false, false, false}},
      {"x not above p: no power hint even as video", 8, 8, 2, 900.f, 900.f, 500, {true, true, false, true}},
      {"body maxed: no x-up hint", 3, 4, 10, 100.f, 100.f, 500, {false, false, true, false}},
      {"exact price is affordable", 6, 7, 1, 500.f, 500.f, 500, {false, false, true, true}},
  };
  // Video needs a price above the purse and both levels past 5. At 7 and 8 with 500 coins against
  // 900 both buttons turn to video, but at 6 and 5 they stay on money. The power hint also needs x
  // above p, so 8 and 8 lose it although the button shows video.
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    const UpgradeButtonsPlan got = PlanUpgradeButtons(c.p, c.x, c.b, c.costP, c.costX, c.coins, 5);
    EXPECT_EQ(got.powerVideo, c.want.powerVideo);
    EXPECT_EQ(got.xVideo, c.want.xVideo);
    EXPECT_EQ(got.powerHint, c.want.powerHint);
    EXPECT_EQ(got.xHint, c.want.xHint);
  }
}

// Body prices follow a table, not a formula: level 1 costs 100, level 3 costs 500, level 4 costs
// 800 and level 10 costs 8000. Buying at 10 stores 11, which means finished: the caption stays at
// 10, the price stays at 8000, and another press takes no coins and gives no warning.
TEST_F(MainScreenTest, BodyUpgradeIsBoughtByTheTableAndStopsAtTen) {
  struct Case {
    int body;
    int coins;
    int wantCoins;
    int wantBody;
    const char* wantText;
    const char* wantCost;
    bool tip;
  };
  // The row with 499 coins at level 3 is one coin short of 500, so the purchase is refused and the
  // warning appears. The row with exactly 100 at level 1 succeeds and leaves 0.
  const Case kCases[] = {
      {1, 100, 0, 2, "等级:2", "200", false},
      {4, 5000, 4200, 5, "等级:5", "1000", false},
      {10, 8000, 0, 11, "等级:10", "8000", false},
      {3, 499, 499, 3, "等级:3", "500", true},
      {11, 99999, 99999, 11, "等级:10", "8000", false},
  };
  Build(2);
  for (const Case& c : kCases) {
    SCOPED_TRACE("body " + std::to_string(c.body) + ", coins " + std::to_string(c.coins));
    Set(Keys::XUpBody, c.body);
    PlayerManager::Instance()->SetCoins(c.coins);
    // The level was written straight to the preferences, so the button has to be refreshed before
    // it is pressed. Subscribing and clearing the logs come after this, so only the press itself
    // is counted.
    screen->OnUpgradeUpBody();
    int grown = 0;
    auto sub = MainScreen::OnUpgradeBodyScale.Subscribe([&grown] { ++grown; });
    logs.clear();
    screen->OnUpgradeBody();
    EXPECT_EQ(PlayerManager::Instance()->Coins(), c.wantCoins);
    EXPECT_EQ(Get(Keys::XUpBody), c.wantBody);
    EXPECT_EQ(grown, c.wantBody > c.body ? 1 : 0);
    EXPECT_EQ(screen->bodyText->String(), c.wantText);
    EXPECT_EQ(screen->bodyCost->String(), c.wantCost);
    EXPECT_EQ(Active(screen->high.Get()), c.wantBody > 10);
    EXPECT_EQ(Logged(engine::LogType::Log, "你当前没有足够的钞票，无法升级"), c.tip);
    // IsClick holds true while the warning plays. The wait at the end of each pass releases it;
    // otherwise the next row's warning would be suppressed.
    EXPECT_EQ(screen->IsClick(), c.tip);
    Advance(2.0);  // the warning plays out
    EXPECT_FALSE(screen->IsClick());
  }
}

// The second press lands 0.2 seconds into the first warning. If it started another one, the
// position and colour saved for restoring could be those of a half-played animation, and the
// counter would end up displaced or tinted.
TEST_F(MainScreenTest, NotEnoughCoinsWarningDoesNotStackAndRestoresTheCounter) {
  Build(2);
  const glm::vec4 before = screen->coinsColorTip->Color();
  screen->OnUpgradeBody();
  Advance(0.2);
  screen->OnUpgradeBody();  // while the first warning runs
  EXPECT_TRUE(Active(screen->coinsTextTip.Get()));
  Advance(2.0);
  EXPECT_FALSE(Active(screen->coinsTextTip.Get()));
  EXPECT_EQ(screen->coinsTextTip->AnchoredPosition(), glm::vec2(screen->origin_deficit));
  EXPECT_EQ(screen->coinsColorTip->Color(), before);
  int warnings = 0;
  for (const auto& [type, text] : logs) warnings += text == "你当前没有足够的钞票，无法升级";
  EXPECT_EQ(warnings, 1);
}

// Two fields show the caption and must agree. Sixty draws give each of the three captions ample
// chance to appear, and no draw may equal the one before it. A kind with a single caption has to
// be exempt, or it could never be shown a second time.
TEST_F(MainScreenTest, PerfectCaptionsNeverRepeatAtOnceUnlessThereIsOnlyOne) {
  Build(2);
  // Translations are cleared so that the captions appear exactly as written in the table below.
  Trevik::SetMessagesForTests({});
  screen->perfectTexts = {{kKindA, {"A", "B", "C"}}, {kKindB, {"Solo"}}};
  std::string last;
  std::set<std::string> seen;
  for (int i = 0; i < 60; ++i) {
    screen->OnShowPerfectText(kKindA);
    const std::string shown = screen->perfectFields[1]->String();
    EXPECT_NE(shown, last);
    EXPECT_EQ(screen->perfectFields[0]->String(), shown);
    seen.insert(shown);
    last = shown;
  }
  EXPECT_EQ(seen, (std::set<std::string>{"A", "B", "C"}));

  for (int i = 0; i < 3; ++i) {
    screen->OnShowPerfectText(kKindB);
    EXPECT_EQ(screen->perfectFields[1]->String(), "Solo");
  }
  EXPECT_TRUE(Active(screen->perfectRoot.Get()));
  Advance(1.0);
  EXPECT_FALSE(Active(screen->perfectRoot.Get())) << "shown, held, hidden";

  // A kind with no entry logs an error and blanks the field, so the previous caption isn't left
  // standing for the wrong event.
  screen->OnShowPerfectText(kKindMissing);
  EXPECT_TRUE(Logged(engine::LogType::Error, std::string("no perfect for type - ") + Name(kKindMissing)));
  EXPECT_EQ(screen->perfectFields[1]->String(), "");
}

// The key ends in the caption's position counted from zero, so combo_..._1 replaces "translated"
// while "only" has no key and is shown as written. With two captions and no repeats they must
// alternate, so the translated one appears by the second draw.
TEST_F(MainScreenTest, PerfectCaptionUsesItsTranslationKeyByPosition) {
  Build(2);
  Trevik::SetMessagesForTests({{std::string("combo_") + Name(kKindA) + "_1", "SMASH!"}});
  screen->perfectTexts = {{kKindA, {"only", "translated"}}};
  bool sawTranslated = false;
  std::string last;
  for (int i = 0; i < 20; ++i) {
    screen->OnShowPerfectText(kKindA);
    const std::string shown = screen->perfectFields[1]->String();
    EXPECT_TRUE(shown == "only" || shown == "SMASH!") << shown;
    EXPECT_NE(shown, last) << "a translated caption must not repeat either";
    sawTranslated |= shown == "SMASH!";
    last = shown;
  }
  EXPECT_TRUE(sawTranslated);
}

// The comparison is strict: 0.3 still gives index 0 and 0.31 gives 1. Progress of exactly 0 is
// above no threshold and gives -1, as does an empty list, so callers must handle -1 before
// indexing.
TEST(SizeTextIndexTest, LastThresholdTheProgressIsAbove) {
  const std::vector<UICharacterSizeText> sizes = {{0.f, "S"}, {0.3f, "M"}, {0.6f, "L"}};
  const std::pair<float, int> kCases[] = {{0.f, -1}, {0.01f, 0}, {0.3f, 0}, {0.31f, 1}, {0.99f, 2}, {1.f, 2}};
  for (auto [amount, want] : kCases) {
    SCOPED_TRACE(amount);
    EXPECT_EQ(SizeTextIndex(sizes, amount), want);
  }
  EXPECT_EQ(SizeTextIndex({}, 0.5f), -1);
}

// Progress 0.5 falls in band 1, so the label uses player_size_1 and reads "Medium", while
// CurrentSizeText keeps the untranslated "M". At 0.9 band 2 has no translation and the label falls
// back to "L".
TEST_F(MainScreenTest, PowerChangesMoveTheBarAndRenameTheSizeOnlyOnAChange) {
  Build(2);
  Swipe();
  Trevik::SetMessagesForTests({{"player_size_1", "Medium"}});
  screen->sizeText = {{0.f, "S"}, {0.3f, "M"}, {0.6f, "L"}};
  LevelData::OnPowerProgressChanged.Raise(0.5f);
  Advance(0.2);
  EXPECT_FLOAT_EQ(screen->progressBar->FillAmount(), 0.5f);
  EXPECT_EQ(screen->sizeTextInput->String(), "Medium");
  EXPECT_EQ(screen->CurrentSizeText(), "M");
  // A marker text stands in for the label, so any rewrite within the same band would be noticed.
  // 0.55 is still below 0.6 and must leave it alone.
  screen->sizeTextInput->SetText("untouched");
  LevelData::OnPowerProgressChanged.Raise(0.55f);  // same size band
  Advance(0.2);
  EXPECT_EQ(screen->sizeTextInput->String(), "untouched");
  LevelData::OnPowerProgressChanged.Raise(0.9f);
  Advance(0.2);
  EXPECT_EQ(screen->sizeTextInput->String(), "L");
}

// The three HUD parts leave in different ways: the size label is switched off, the progress bar
// shrinks to zero scale and the rage widget slides 300 units to the left.
TEST_F(MainScreenTest, FinishLineClearsTheHudAndFinaleStatesHandOver) {
  Build(2);
  Swipe();
  LevelData::OnLevelStateChanged.Raise(LevelDataState::FinishLine);
  Advance(1.0);
  EXPECT_EQ(screen->Face(), "finish");
  EXPECT_FALSE(Active(screen->sizeTextInput.Get()));
  EXPECT_FLOAT_EQ(screen->progressRoot->transform()->LocalScale().x, 0.f);
  EXPECT_EQ(screen->rageRoot->AnchoredPosition(), glm::vec2(-300.f, 0.f));
  // Finale screens come with their own issues: the manager is asked for them by id.
  LevelData::OnLevelStateChanged.Raise(LevelDataState::BossStart);
  Advance(0.5);
  EXPECT_TRUE(Logged(engine::LogType::Warning, "id = Boss"));
}

// The scale is read partway through the pulse, when it must be clearly above 1. Once rage ends the
// icon must settle back to exactly 1, not freeze at whatever size the pulse had reached.
TEST_F(MainScreenTest, RageIconPulsesOnlyWhileRageIsOn) {
  Build(2);
  Swipe();
  PlayersCharacter::OnRageActivated.Raise(true);
  EXPECT_EQ(screen->rageIcon->GetSprite(), engine::ui::SpriteAtlas::Instance().Find("UiRushIconOn"));
  Advance(0.3);
  EXPECT_GT(screen->rageIcon->transform()->LocalScale().x, 1.05f);
  PlayersCharacter::OnRageActivated.Raise(false);
  EXPECT_EQ(screen->rageIcon->GetSprite(), engine::ui::SpriteAtlas::Instance().Find("UiRushIconOff"));
  Advance(1.0);
  EXPECT_FLOAT_EQ(screen->rageIcon->transform()->LocalScale().x, 1.f);
}

// Each row compares level, coins and keys together, so a button that changes the wrong value fails
// too. Level stops at 1 and keys at 0; coins go up by 1000, and taking them from a purse of 400
// leaves 0 rather than a negative sum.
TEST_F(MainScreenTest, DebugButtons) {
  Build(1);
  auto* wallet = PlayerManager::Instance();
  struct Case {
    const char* name;
    int level, coins, keys;
    void (*press)(MainScreen&);
    int wantLevel, wantCoins, wantKeys;
  };
  const Case kCases[] = {
      {"DelLevel at 1 stays 1", 1, 0, 0, [](MainScreen& s) { s.DelLevel(); }, 1, 0, 0},
      {"DelLevel", 5, 0, 0, [](MainScreen& s) { s.DelLevel(); }, 4, 0, 0},
      {"AddLevel", 5, 0, 0, [](MainScreen& s) { s.AddLevel(); }, 6, 0, 0},
      {"DeleteCoins floors at 0", 1, 400, 0, [](MainScreen& s) { s.DeleteCoins(); }, 1, 0, 0},
      {"AddCoins", 1, 400, 0, [](MainScreen& s) { s.AddCoins(); }, 1, 1400, 0},
      {"AddKey", 1, 0, 2, [](MainScreen& s) { s.AddKey(); }, 1, 0, 3},
      {"DeleteKey at 0", 1, 0, 0, [](MainScreen& s) { s.DeleteKey(); }, 1, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    Set(Keys::CurrentPlayerLevel, c.level);
    wallet->SetCoins(c.coins);
    wallet->SetTotalKeys(c.keys);
    // The buttons are captureless lambdas stored as plain function pointers, all run on the same
    // screen, which is why the three values are set again before each press.
    c.press(*screen);
    EXPECT_EQ(PlayerManager::PlayerLevel(), c.wantLevel);
    EXPECT_EQ(wallet->Coins(), c.wantCoins);
    EXPECT_EQ(wallet->TotalKeys(), c.wantKeys);
  }
}

TEST_F(MainScreenTest, DumpScreenListsTheVisibleTexts) {
  Build(2);
  const nlohmann::json dump = DumpScreen();
  EXPECT_EQ(dump["screen"], "Main");
  EXPECT_EQ(dump["face"], "pregame");
  EXPECT_EQ(dump["popup"], "None");
  bool level = false, body = false, size = false;
  // The widgets are searched by the end of their path, so the test doesn't depend on where they
  // hang in the tree. Widgets without text fall back to an empty string instead of throwing.
  for (const auto& w : dump["widgets"]) {
    const std::string path = w["path"];
    level |= path.ends_with("/LevelText");
    body |= w.value("text", "") == "等级:1";
    size |= path.ends_with("/SizeText");
  }
  EXPECT_FALSE(level) << "the level caption shows only in the run";
  EXPECT_TRUE(body);
  EXPECT_FALSE(size);
}

}  // namespace
}  // namespace game

namespace game {
namespace {

// Unlike Swipe, this goes through the real input path. Each move gets its own frame so the drag is
// seen as movement: ten steps of 12 carry the finger from x 540 to 660.
TEST_F(MainScreenTest, ADragOnTheGameAreaStartsTheRun) {
  Build(2);
  // Middle of the screen, away from the buttons on both edges.
  engine::Input::FingerDown(0, {540.f, 700.f});
  Frames(1);
  for (int i = 1; i <= 10; ++i) {
    engine::Input::FingerMove(0, {540.f + 12.f * static_cast<float>(i), 700.f});
    Frames(1);
  }
  engine::Input::FingerUp(0);
  Advance(0.5);
  EXPECT_EQ(LevelStarts(), 1);
  EXPECT_EQ(screen->Face(), "run");
}

// Paid on the main screen, the body upgrade shows on the hero waiting at the start in the same
// moment, and its trace line says the new size.
TEST_F(MainScreenTest, BuyingTheBodyResizesTheWaitingHeroAtOnce) {
  // One body level takes the hero from scale 0.5 to 0.6. The trace is cleared just before the
  // purchase, so the single hero line found afterwards must come from it and not from the hero's
  // creation.
  Build(3);
  PlayersCharacter* hero = pc->CurrentCharacter();
  ASSERT_NE(hero, nullptr);
  ASSERT_NEAR(hero->transform()->LocalScale().x, 0.5f, 1e-5f);
  PlayerManager::Instance()->SetCoins(5000);
  engine::Trace::ClearCaptured();
  screen->OnUpgradeBody();
  EXPECT_NEAR(hero->transform()->LocalScale().x, 0.6f, 1e-5f);
  const auto lines = TraceEvents("hero");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NEAR(lines[0]["scale"].get<float>(), 0.6f, 1e-5f);
  Advance(1.0);
  EXPECT_NEAR(hero->transform()->LocalScale().x, 0.6f, 1e-5f) << "nothing puts the old size back";
}

TEST_F(MainScreenTest, ADamagedSaveIsToldOnceInAShortToast) {
  engine::test::TempDir dir;
  {
    // The inner block closes the stream, so the junk is on disk before the store opens. A file of
    // 4096 repeated letters is no valid database, which is what makes Open report Recovered.
    std::ofstream junk(dir / "save.db", std::ios::binary);
    junk << std::string(4096, 'x');
  }
  // The damaged store is opened before the scene is built, because the notice appears on the
  // screen's first showing.
  ASSERT_EQ(engine::Prefs::Open(dir.path()), engine::PrefsStatus::Recovered);
  BuildScene(2, 1.0);
  engine::ui::RectTransform* toast = screen->saveNotice.Get();
  ASSERT_NE(toast, nullptr);
  EXPECT_TRUE(Active(toast->gameObject()));
  const auto told = TraceEvents("save_notice");
  ASSERT_EQ(told.size(), 1u);
  EXPECT_EQ(screen->saveNoticeText.Get()->String(), told[0]["text"]);
  EXPECT_NE(told[0]["text"].get<std::string>().find("damaged"), std::string::npos) << told[0]["text"];

  // Half a second beyond the toast's own duration leaves time for it to switch off. The trace
  // count is checked again afterwards, so a repeated notice would be caught even if it were no
  // longer visible.
  Advance(MainScreen::kSaveNoticeSeconds + 0.5);
  EXPECT_FALSE(Active(toast->gameObject())) << "a toast, not a banner";
  EXPECT_FALSE(screen->ShowSaveNotice()) << "once: the next showing of the screen tells nothing";
  EXPECT_EQ(TraceEvents("save_notice").size(), 1u);
  engine::Prefs::UseMemory();  // the store lets go of its folder before the folder goes
}

// The counterpart of the damaged save: without a recovery there must be neither a visible toast
// nor a trace line.
TEST_F(MainScreenTest, AHealthySaveShowsNoToast) {
  BuildScene(2, 1.0);
  EXPECT_FALSE(Active(screen->saveNotice.Get()));
  EXPECT_TRUE(TraceEvents("save_notice").empty());
}

}  // namespace
}  // namespace game
