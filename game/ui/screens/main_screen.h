#pragma once
// The main screen: the pre-game face (coins, settings, upgrades, heroes, world strip, rank, start
// hint) until the first accepted swipe, then the in-run HUD (level caption, power bar over the
// hero, size caption, rage bar, perfect captions) until the finish line, where a finale screen
// takes over.
#include <array>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/tween/curve.h"
#include "engine/tween/ease.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/character/player_controller.h"
#include "game/level/level_data.h"
#include "game/services/video_wait.h"
#include "game/ui/framework/gui_screen.h"
#include "game/ui/framework/popup_id.h"
#include "game/ui/hud/world_progress_display.h"

namespace game {

struct UICharacterSizeText {
  float progressValue = 0.f;  // power progress 0..1
  std::string textValue;
};

struct UIPerfectTextData {
  PerfectTextType type{};
  std::vector<std::string> perfectTexts;
};

// What the two video-capable upgrade buttons show, from the levels, prices and coins.
struct UpgradeButtonsPlan {
  bool powerVideo = false;
  bool xVideo = false;
  bool powerHint = false;
  bool xHint = false;
};
// p, x, b: power, x-up and body levels.
UpgradeButtonsPlan PlanUpgradeButtons(int p, int x, int b, float costP, float costX, int coins, int vidBtnLevels);

// The size caption index for a power progress: the last entry whose threshold the progress is
// above, walking from the start; -1 when it is above none.
int SizeTextIndex(const std::vector<UICharacterSizeText>& sizeText, float amount);

class MainScreen : public GUIScreen {
 public:
  enum class UpgradeButtonsState { Money = 0, Video = 1 };

  static constexpr int kBodyLevels = 10;

  // A body upgrade was bought: the hero grows.
  static inline engine::Event<> OnUpgradeBodyScale;

  std::string rageIconOn = "UiRushIconOn";
  std::string rageIconOff = "UiRushIconOff";

  // Scene data.
  engine::ObjectRef<engine::GameObject> hintRoot;
  engine::ObjectRef<engine::ui::Image> fakeFade;
  float fadeTime = 0.4f;
  engine::Curve fadeCurve = engine::Curve::Linear(0.f, 0.f, 1.f, 1.f);
  engine::ObjectRef<engine::ui::Text> levelText;
  engine::ObjectRef<engine::GameObject> missionRoot;
  engine::ObjectRef<engine::GameObject> missionMarker;  // on the missions button: a reward waits
  engine::ObjectRef<engine::GameObject> settingsRoot;
  engine::ObjectRef<engine::GameObject> coinsRoot;
  engine::ObjectRef<engine::ui::RectTransform> upgradeButtonsRoot;
  engine::ObjectRef<engine::ui::RectTransform> heroesPopupRoot;
  engine::ObjectRef<engine::ui::RectTransform> progressRoot;
  engine::ObjectRef<engine::ui::Image> progressBar;
  engine::ObjectRef<WorldProgressDisplay> worldProgress;
  engine::ObjectRef<engine::ui::RectTransform> rageRoot;
  engine::ObjectRef<engine::ui::Image> rageProgressBar;
  engine::ObjectRef<engine::ui::Image> rageIcon;
  std::vector<UICharacterSizeText> sizeText;  // rising progressValue
  engine::ObjectRef<engine::ui::Text> sizeTextInput;
  engine::ObjectRef<engine::GameObject> perfectRoot;
  std::vector<engine::ObjectRef<engine::ui::Text>> perfectFields;
  std::vector<UIPerfectTextData> perfectTexts;
  engine::ObjectRef<engine::GameObject> guideRoot;
  engine::ObjectRef<engine::ui::RectTransform> mini_video;
  engine::ObjectRef<engine::ui::Text> coinsColorTip;
  engine::ObjectRef<engine::ui::RectTransform> coinsTextTip;
  engine::ObjectRef<engine::ui::RectTransform> gymTip;  // says the power and x-up levels are bought in the gym
  // A short toast for the save's notice (a damaged save repaired, or one that cannot be written).
  engine::ObjectRef<engine::ui::RectTransform> saveNotice;
  engine::ObjectRef<engine::ui::Text> saveNoticeText;
  static constexpr float kSaveNoticeSeconds = 4.f;
  engine::ObjectRef<engine::GameObject> offlineRewardPanel;
  engine::ObjectRef<engine::GameObject> roomLoadingPanel;  // loads the gym room when activated
  engine::ObjectRef<engine::GameObject> rankBadge;

  float perfectShow = 0.2f;
  float perfectHide = 0.1f;
  float perfectHideDelay = 0.3f;
  engine::Ease showTween = engine::Ease::OutBack;
  engine::Ease hideTween = engine::Ease::InCubic;

  engine::ObjectRef<engine::ui::Text> powerText;
  engine::ObjectRef<engine::ui::Text> powerCost;
  engine::ObjectRef<engine::GameObject> powerHint;
  engine::ObjectRef<engine::GameObject> powerMoneyRoot;
  engine::ObjectRef<engine::GameObject> powerVideoRoot;
  engine::ObjectRef<VideoWait> powerVideoWait;
  engine::ObjectRef<engine::ui::Text> xupText;
  engine::ObjectRef<engine::ui::Text> xupCost;
  engine::ObjectRef<engine::GameObject> xHint;
  engine::ObjectRef<engine::GameObject> xMoneyRoot;
  engine::ObjectRef<engine::GameObject> xVideoRoot;
  engine::ObjectRef<VideoWait> xVideoWait;
  engine::ObjectRef<engine::ui::Text> bodyText;
  engine::ObjectRef<engine::ui::Text> bodyCost;
  engine::ObjectRef<engine::GameObject> normal;
  engine::ObjectRef<engine::GameObject> high;
  UpgradeButtonsState powerBtnState = UpgradeButtonsState::Money;
  UpgradeButtonsState xBtnState = UpgradeButtonsState::Money;

  std::array<int, kBodyLevels> bodyCostArray{100, 200, 500, 800, 1000, 2000, 3000, 4000, 5000, 8000};
  glm::vec3 origin_deficit{0.f, 210.f, 0.f};
  glm::vec3 target_deficit{0.f, 300.f, 0.f};

  // --- GUIScreen
  // The save's notice, once a process: shown as a toast the first time the screen comes into
  // view after the store was repaired or could not be opened. False when there was none.
  bool ShowSaveNotice();
  void Show(bool immediately, Action action) override;
  void Hide(bool immediately, Action action) override;
  void OnEnable() override;   // joins the level, hero, upgrade, wallet and popup events
  void OnDisable() override;  // leaves them

  // --- faces
  // The menus before a run (a table of widget states), or the run face as the first swipe comes.
  void ShowPreGameScreen(bool show);
  void OnFirstSwipe();
  void OnPowerProgressChanged(float amount, bool instant);
  void OnRageProgressChanged(float amount);
  void OnRageActivated(bool active);
  void OnLevelStateChanged(LevelDataState state);
  void OnShowPerfectText(PerfectTextType type);
  void OnLevelLoaded();
  void UpdateUpgradeButtons();
  void OnUpgradeUpBody();
  void OnPopupClose(PopupId id);
  void StopProgress();

  // --- buttons
  void OnUpgradeBody();
  void OnUpgradePowerClick();
  void OnUpgradeXUpClick();
  void OnHeroesPopupClick();
  void OnSettingsClick();
  void OnMissionsBtnClick();
  void OnOpenRoomBtnClick();
  void OnOpenDebugMenu() {}
  void DeleteAll();
  void AddKey();
  void DeleteKey();
  void AddCoins();
  void DeleteCoins();
  void AddLevel();
  void DelLevel();

  // --- what the screen is showing, for tests and the script's dump
  const std::string& PreviousPerfect() const { return previousPerfect; }
  const std::string& CurrentSizeText() const { return currentSizeText; }
  bool FadeComplete() const { return fadeComplete; }
  bool GeneratorReady() const { return generatorReady; }
  bool IsClick() const { return isClick; }
  bool IsFollowingProgress() const { return static_cast<bool>(progressRoutine); }
  // "pregame", "run" or "finish".
  const std::string& Face() const { return face_; }

 private:
  void ShowRunFace(int level);  // the run starts: the menus go, the bars come
  void DisplayHint();
  void DisplayMissions();
  void UpdateMissionMarker();
  bool CheckOfflineReward();
  void CheckWishStatus(Action callback);
  void FadeIn();
  void ShowTip();
  void ShowGymTip();
  void HideUpgradeHints();
  void SetFace(const char* face);
  void KillWidgetTweens();
  engine::Routine ProgressFollower();
  engine::Routine OpenMiniVideo();
  void OpenMiniVideoAd();
  void CloseMiniVideoAd();
  void PlayClick();

  bool isClick = false;
  bool fadeComplete = false;
  bool generatorReady = false;
  std::string previousPerfect;
  std::string comboKey_;
  // The follow-up of the hide under way (see Hide).
  Action hideAction_;
  bool hidePending_ = false;
  void AfterHide(const Action& action);  // the caption's translation key, written into the same buffer every time
  std::string currentSizeText;
  engine::RoutineHandle progressRoutine;
  engine::RoutineHandle adsRoutine;
  std::string face_ = "none";

  engine::Subscription swipeSub_, powerSub_, rageSub_, stateSub_, rageActiveSub_, perfectSub_, loadedSub_,
      upgradeSub_, bodySub_, coinsSub_, popupSub_;
};

}  // namespace game
