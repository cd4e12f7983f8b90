#pragma once
// Shows one popup at a time over a dimmed backdrop; further requests queue in order. Interface
// input is off while a popup slides in or out.
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

#include "engine/core/event.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween.h"
#include "engine/ui/image.h"
#include "game/core/scene_singleton.h"
#include "game/ui/framework/gui_popup.h"
#include "game/ui/framework/popup_id.h"

namespace game {

class GUIPopupManager : public SceneSingleton<GUIPopupManager> {
 public:
  struct PopupQueueArgs {
    PopupId popupId = PopupId::None;
    std::shared_ptr<PopupArgs> popupArgs;  // may be none
  };

  glm::vec4 fadeColorFrom{33.f / 255.f, 33.f / 255.f, 33.f / 255.f, 0.f};
  glm::vec4 fadeColorTo{33.f / 255.f, 33.f / 255.f, 33.f / 255.f, 0.85f};
  float fadeTime = 0.5f;
  engine::Ease fadeType = engine::Ease::Linear;
  std::vector<engine::ObjectRef<GUIPopup>> popups;  // the first entry with an id wins
  engine::ObjectRef<engine::ui::Image> fade;
  engine::ObjectRef<engine::GameObject> popupsRoot;
  std::deque<PopupQueueArgs> popupsQueue;

  GUIPopup* CurrentPopup() const { return currentPopup_.Get(); }
  // A popup of that id is in the scene's list.
  bool HasPopup(PopupId id) const;
  bool IsAnyPopupActive() const { return CurrentPopup() != nullptr; }
  // The material the backdrop draws with now (the shown popup's fadeMat).
  const std::string& FadeMaterial() const { return fadeMaterial_; }

  static inline engine::Event<PopupId> OnPopupShowed;
  static inline engine::Event<PopupId> OnPopupClosed;
  static inline engine::Event<> OnPopupManagerReseted;

  void Awake() override;  // registers, hides the backdrop, drops the advert test popup
  void Start() override;  // every popup of the scene has woken
  void OnDestroy() override;  // a scene left mid-switch must not keep input off

  void ShowPopupWithId(PopupId id, std::shared_ptr<PopupArgs> args = {});
  void HidePopupWithId(PopupId id);
  void CloseCurrentPopup();
  void QueuePopup(PopupId id, std::shared_ptr<PopupArgs> args = {});
  void DequeuePopup();

  bool IsInTransition() const { return isInTransition_; }
  // Interface input is off while true (see GUIScreenManager::UpdateInputSwitch); an equal value
  // does nothing.
  void SetIsInTransition(bool value);

 private:
  void ShowStep(engine::ObjectRef<GUIPopup> popup, std::shared_ptr<PopupArgs> args);
  engine::Tween FadeBackdrop(glm::vec4 to, float duration);
  void FadeOutBackdrop(float duration, std::optional<PopupId> closed);
  // Cancels the backdrop's tweens; a fade-out cut short still ends as it would have.
  void StopBackdrop();
  void FinishFadeOut();
  void RaiseClosed(PopupId id);

  engine::ObjectRef<GUIPopup> currentPopup_;
  std::string fadeMaterial_;
  bool isInTransition_ = false;
  bool showPending_ = false;
  bool hiding_ = false;
  bool fadingOut_ = false;
  std::optional<PopupId> closeAfterFade_;
};

}  // namespace game
