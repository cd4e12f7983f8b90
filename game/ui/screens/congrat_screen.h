#pragma once
// The level-complete screen: works out the run's coin payout, raises the player level, feeds the
// wish bar, leads into the chest room on three keys, offers the tripled payout, pays and starts
// the next level. The wish, the heroes catalog, the rank, the decor, the coin burst and the popups
// are the managers of the current RunContext; the screen reads them, they never call it. A manager
// that the scene does not hold skips its step.
#include <functional>
#include <string_view>
#include <vector>

#include <glm/vec4.hpp>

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

  // Scene data.
  engine::ObjectRef<engine::ui::Text> levelText;
  engine::ObjectRef<engine::ui::Text> gemsLooted;  // also where the coin burst starts
  // The payout's parts under it: the gems of the run, the multiplier they were paid at, the keys.
  engine::ObjectRef<engine::ui::Text> gemsCountText;
  engine::ObjectRef<engine::ui::Text> multiplierText;
  engine::ObjectRef<engine::ui::Text> keysText;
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
  // The key slots: slot i shows keyOnColor while more than i keys are held, else keyOffColor.
  std::vector<engine::ObjectRef<engine::ui::Image>> keySlots;
  glm::vec4 keyOnColor{1.f};
  glm::vec4 keyOffColor{1.f, 1.f, 1.f, 0.35f};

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

 private:
  void SetNewScreenState();
  void ShowKeys(int held);
  void ShowPayoutParts(int gems, float multiplier, int keys);
  engine::GameObject* SpawnNewChar(engine::GameObject& parent);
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
