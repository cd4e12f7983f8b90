#pragma once
// The level-complete screen: works out the run's coin payout, raises the player level, feeds the
// wish bar, leads into the chest room on three keys, offers the tripled payout, pays and starts
// the next level.
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/level/level_data.h"
#include "game/services/video_wait.h"
#include "game/ui/framework/gui_popup.h"
#include "game/ui/framework/gui_screen.h"

namespace game {

// What the screen asks of features that join the game later (wish, heroes, chests, rank, decor,
// key slots). Each owner fills its slot when it wakes and empties it when it is destroyed; an empty
// slot is an absent feature and its step is skipped.
struct CongratLinks {
  std::function<bool()> hasWishTarget;              // WishManager: a hero is being wished for
  std::function<bool()> isNextCharUnlockAvailable;  // heroes catalog: a hero is left to unlock
  std::function<float()> wishProgress;              // the target's progress, 0..100
  std::function<void()> addCharProgress;            // the level's wish step (+20, unlocks at 100)
  std::function<void()> clearCurSelect;             // WishManager.ClearCurSelect
  // Instantiates the target's preview under parent, shows the target hero and plays its unlock.
  std::function<engine::GameObject*(engine::GameObject& parent)> spawnNewChar;
  std::function<void()> checkNextDecor;  // DecorManager.CheckNextDecor
  std::function<void()> addRankPoints;   // RankManager.AddRankPoints for the level won
  std::function<void(int)> showKeys;     // KeysDisplay: the key slots show this many keys
  // GemsCollect.SpawnCoinsFrom(from, onComplete, range): the coin burst; onComplete runs once.
  std::function<void(engine::GameObject& from, std::function<void()> onComplete, float range)> spawnCoinsFrom;
  // ChestPopupArgs whose OnClosePopup is onClose; the chests popup opens with them.
  std::function<std::shared_ptr<PopupArgs>(std::function<void()> onClose)> chestPopupArgs;
};

class CongratScreen : public GUIScreen {
 public:
  enum class CongratStates {
    None = 0,
    Claim = 1,
    GetNewChar = 2,
    ClaimX = 3,
    ChestRoom = 4,
    Reward = 5,
    NextLevel = 6,
    Wishing = 7
  };

  struct ScreenStateConfig {
    CongratStates state = CongratStates::None;
    std::vector<engine::ObjectRef<engine::GameObject>> enableOnState;
    std::vector<engine::ObjectRef<engine::GameObject>> disableOnState;
  };

  static inline CongratLinks Links;

  // Scene data.
  engine::ObjectRef<engine::ui::Text> levelText;
  engine::ObjectRef<engine::ui::Text> gemsLooted;  // also where the coin burst starts
  engine::ObjectRef<engine::ui::RectTransform> noThxRoot;
  engine::ObjectRef<engine::ui::Text> nothxText;
  std::vector<ScreenStateConfig> _stateConfigs;
  engine::ObjectRef<engine::ui::RectTransform> newCharSlot;
  engine::ObjectRef<engine::ui::RectTransform> newCharRoot;
  engine::ObjectRef<engine::ui::Image> newCharProgress;
  engine::ObjectRef<engine::ui::Text> xCollectText;
  engine::ObjectRef<VideoWait> xCollectVideo;
  engine::ObjectRef<engine::GameObject> _confetti;
  engine::ObjectRef<engine::GameObject> _moneyConfetti;
  engine::ObjectRef<engine::ui::Image> _backColor;

  engine::ObjectRef<engine::GameObject> GeneratedChar;
  CongratStates CurrentState = CongratStates::None;
  bool rateUsShowed = false;
  int addCoins = 0;
  bool isOpenAdTreble = true;

  // The payout of a won level. Products are taken in 32-bit floats and truncated towards zero;
  // a product outside the int range (or not a number) is clamped, never converted blindly.
  static int CalculatePayout(SequenceName finish, int gems, float gemsXUP, float bonusXUP, float xUpValue,
                             int playerLevel);

  void Show(bool immediately, Action action) override;
  void Hide(bool immediately, Action action) override;
  void OnDisable() override;  // no timer of this visit outlives it

  void OnNextBtnClicked();
  void OnSkipClick();
  void OnSettingsClick();
  void ShowRateUs();
  bool CheckChestRoom();
  // The action that loads the next level; the chest room runs it when its popup closes.
  std::function<void()> OnNextLevelStart();

  // Where the payout goes: the level's own Finished state opens this screen.
  static void InstallLevelLink();

 private:
  void SetNewScreenState();
  void UpdateNewCharProgress();
  void ShowCollectCoinsEffect();
  void AfterCoinsFly();
  void Pay(bool tripled);
  void FinishCollect();
  void HideNoThx();
  void ClearWishIfComplete();
  bool WishComplete() const;
  engine::Routine ShowNoThxAfter(float seconds);
  engine::Routine FillWishBar(float from, float to, float seconds);

  SequenceName finish_ = SequenceName::None;
  int wonLevel_ = 1;  // the level just won: the player level moves on while the screen is up
  bool paid_ = false;
  engine::RoutineHandle noThxRoutine_;
  engine::RoutineHandle wishFillRoutine_;
  engine::RoutineHandle autoNextRoutine_;
};

std::string_view Name(CongratScreen::CongratStates s);

}  // namespace game
