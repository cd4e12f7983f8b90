#pragma once
// The chest room: nine chests opened with keys, one of which may hold a hat; a video refills the
// keys. Opened by the level-complete screen on three keys.
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/routine/routine.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "game/ui/popups/chest_item.h"
#include "game/progression/chest_rewards.h"
#include "game/services/video_wait.h"
#include "game/ui/framework/gui_popup.h"
#include "game/ui/hud/keys_display.h"

namespace engine {
class Prefab;
}

namespace game {

struct ChestPopupArgs : PopupArgs {
  std::function<void()> OnClosePopup;  // run when the popup hides
};

class ChestPopup : public GUIPopup {
 public:
  enum class ChestState { None = 0, AllKey = 1, CanAddKey = 2, CantAddKey = 3 };

  // Scene data.
  engine::ObjectRef<engine::GameObject> bestPriceRoot;
  engine::ObjectRef<engine::GameObject> notCollectedRoot;
  engine::ObjectRef<engine::GameObject> collectedRoot;
  engine::ObjectRef<engine::ui::Image> bestPriceImage;
  const engine::Prefab* _chestItemLink = nullptr;  // template chest (a ChestItem root)
  engine::ObjectRef<engine::GameObject> chestsRoot;  // the copies go here, centred on a grid
  glm::vec2 gridCell{0.f, 0.f};                      // zero: every copy at the root's centre
  int gridColumns = 3;
  engine::ObjectRef<engine::GameObject> hintRoot;
  engine::ObjectRef<VideoWait> moreKeysBtn;  // its button's parent is the video group
  engine::ObjectRef<engine::GameObject> moreKeysRoot;
  engine::ObjectRef<KeysDisplay> havekeysRoot;
  engine::ObjectRef<engine::GameObject> noThxRoot;
  engine::ObjectRef<engine::GameObject> okBtnRoot;
  engine::ObjectRef<engine::ui::Text> keysCount;
  int totalChests = kTotalChests;

  // This visit.
  std::vector<engine::ObjectRef<ChestItem>> _generatedItems;
  std::shared_ptr<ChestPopupArgs> _currentArgs;
  int openedChests = 0;
  bool IsHatRewardAvailable = false;
  bool IsHatRewardLooted = false;
  PlayerHatType hatRewardType = PlayerHatType::None;
  // Keys came from the video: a hat found after that counts as paid by an advert.
  bool IsKeysPlusUsed = false;

  ChestState CurrentState() const { return currentState_; }
  void SetCurrentState(ChestState state);

  void Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) override;
  void Hide(bool immediately, Action action) override;
  void OnEnable() override;   // follows the wallet's keys
  void OnDisable() override;

  void OnAddKeysClicked();
  void OnOkBtnClicked();
  void OnKeysCountChanged(int count);
  void CheckUnlockedChests();
  void ShowCollectedRoot();
  // The multipliers of the coin chests, read once per popup.
  const std::vector<float>& CoinsMp();

 private:
  std::vector<ChestReward> GenerateRewards();
  glm::vec2 GridPosition(int i) const;
  void GenerateChests();
  engine::Routine ShowNoThxAfter(float seconds);
  void DrawKeys();

  ChestState currentState_ = ChestState::None;
  std::optional<std::vector<float>> coinsMp_;
  engine::RoutineHandle noThxRoutine_;
  engine::Subscription keysSub_;
};

const char* Name(ChestPopup::ChestState state);

}  // namespace game
