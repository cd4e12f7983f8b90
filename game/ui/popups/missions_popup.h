#pragma once
// The missions popup: the three missions with their bars and rewards (a tap pays a finished one),
// eight checkpoints towards the final prize, and the prize box: a missions hat, which a video may
// swap once, or coins once every missions hat is owned.
#include <array>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/core/base_behaviour.h"
#include "game/progression/mission_hats.h"
#include "game/services/video_wait.h"
#include "game/ui/framework/gui_popup.h"

namespace game {

// One mission slot's view.
class MissionController : public BaseBehaviour {
 public:
  engine::ObjectRef<engine::ui::Text> rewardValue;  // also where the coins fly from
  engine::ObjectRef<engine::ui::Image> progress;    // filled
  engine::ObjectRef<engine::ui::Text> missionHint;
  engine::ObjectRef<engine::ui::Button> missionButton;
  engine::ObjectRef<engine::GameObject> completedRoot;
  engine::ObjectRef<engine::GameObject> notCompletedRoot;
};

class MissionsPopup : public GUIPopup {
 public:
  enum class MissionRewardState { Default = -1, None = 0, Hat = 1, Money = 2, OpeningBox = 3, ChangeHat = 4 };

  std::vector<engine::ObjectRef<MissionController>> _missionPlaces;  // slots 0, 1, 2
  std::vector<engine::ObjectRef<engine::ui::Image>> completedCheckpoints;
  engine::ObjectRef<engine::ui::RectTransform> missionsDoneRoot;    // the final-prize view
  engine::ObjectRef<engine::ui::RectTransform> missionNotDoneRoot;  // the checkpoints view
  engine::ObjectRef<engine::ui::RectTransform> popupRoot;           // scaled in on show
  engine::ObjectRef<engine::ui::Image> fadeImage;                   // raised while the box opens
  engine::ObjectRef<engine::GameObject> hatMeshPlacer;              // holds the offered hat
  // The prize box and its clips: an idle bob, and an opening (lid off, box punch).
  engine::ObjectRef<engine::ui::RectTransform> priceBox;
  engine::ObjectRef<engine::ui::RectTransform> priceBoxLid;
  glm::vec2 lidRestPos{0.f, 0.f};  // the lid's anchored position on a closed box
  float idleClip = 0.6f;           // seconds of one bob
  float openHat = 0.8f;            // seconds of the opening that reveals a hat
  float openMoney = 0.8f;
  engine::ObjectRef<VideoWait> changeHat;
  engine::ObjectRef<engine::ui::RectTransform> claimBtn;
  engine::ObjectRef<engine::ui::RectTransform> zoomRoot;
  float zoomClip = 0.5f;  // seconds of the zoom onto the box
  engine::ObjectRef<engine::ui::RectTransform> moneyRewardRoot;
  engine::ObjectRef<engine::ui::Text> moneyRewardCount;
  glm::vec3 giftZoomPos{0.f, -44.f, -220.f};     // rest position of zoomRoot
  glm::vec3 giftZoomScale{100.f, 100.f, 100.f};  // rest scale of zoomRoot
  int finalCoins = 0;
  std::optional<MissionHat> mainHatCfg;  // the offered hat
  // None: the game's hat catalog (MissionHats()).
  MissionHatShop* hats = nullptr;

  // Last fill shown per slot, for the whole run: reopening animates only the bars that changed.
  static inline std::array<float, 3> previousBarProgress{};

  void Show(std::shared_ptr<PopupArgs> args, bool immediately, Action action) override;
  void Hide(bool immediately, Action action) override;
  void OnEnable() override;   // slot buttons pay their mission
  void OnDisable() override;  // and stop

  MissionRewardState CurrentState() const { return currentState; }
  // Runs the state's entry; setting the current state again does nothing.
  void SetCurrentState(MissionRewardState state);

  void CollectMissionClick(int index);
  void CollectFinalReward();    // the final-prize button
  void ChangeHatClicked();      // the change-hat video button
  void CollectRewardClicked();  // the claim button
  void CloseClicked();

  void UpdateMissionStatusAtIndex(int index);
  void CheckMissionsDoneRoot();

 private:
  MissionHatShop& Hats() { return hats ? *hats : MissionHats(); }
  int XUpCoins(float multiplier) const;
  void ChoosePrize();
  void OfferHat();
  void ShowHatMesh();
  void HideVideoButton();
  void PlayBox(float seconds, MissionRewardState during, void (MissionsPopup::*onEnd)());
  void PlayIdle();
  void StopBox();
  void OnOpenHatEnd();
  void OnOpenMoneyEnd();
  void OnChangeHatEnd();
  void OnZoomEnd();
  void TraceState();

  MissionRewardState currentState = MissionRewardState::Default;
  std::vector<engine::ui::ClickEvent::Id> slotClicks_;
};

std::string_view Name(MissionsPopup::MissionRewardState state);

}  // namespace game
