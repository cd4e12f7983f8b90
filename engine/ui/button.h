#pragma once
// A pressable element: a press and release inside the same button is a click. Pressing tints
// and shrinks it a little; a button that is not interactable looks greyed and ignores touches.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/event_system.h"
#include "engine/ui/graphic.h"

namespace engine::ui {

// Click listeners that stay until removed (a button outlives most of its screens' code paths).
class ClickEvent {
 public:
  using Id = std::uint64_t;
  Id AddListener(std::function<void()> fn);
  void RemoveListener(Id id);
  void RemoveAllListeners();
  std::size_t ListenerCount() const;
  // Calls listeners in the order they were added; one removed during the call is skipped.
  void Invoke() const;

 private:
  struct Slot {
    Id id;
    std::function<void()> fn;
    bool alive = true;
  };
  std::vector<std::shared_ptr<Slot>> slots_;
  Id next_ = 1;
};

class Button : public Component, public PointerHandler {
 public:
  ClickEvent& OnClick() { return onClick_; }

  bool Interactable() const { return interactable_; }
  // Updates the look; does nothing on an equal value.
  void SetInteractable(bool on);
  bool IsPressed() const { return pressed_; }

  // The graphic that shows the state (by default the first graphic on this object).
  Graphic* TargetGraphic() const;
  void SetTargetGraphic(Graphic* g) { target_ = g, UpdateLook(); }
  glm::vec4 normalTint{1.f};
  glm::vec4 pressedTint{0.85f, 0.85f, 0.85f, 1.f};
  glm::vec4 disabledTint{0.78f, 0.78f, 0.78f, 0.5f};
  float pressedScale = 0.95f;

  // Clicks from code (tests, game logic): a click without hit testing and whether or not input
  // is switched off. False when the button is inactive, disabled or not interactable. Scripts
  // use ClickPath, which taps like a finger.
  bool Press();

  void OnEnable() override { UpdateLook(); }
  void OnDisable() override;

  bool HandlesPress() const override { return true; }
  void OnPointerDown(const PointerEvent& e) override;
  void OnPointerUp(const PointerEvent& e, bool inside) override;
  void OnPointerClick(const PointerEvent& e) override;

 private:
  void Click();
  void UpdateLook();
  ClickEvent onClick_;
  mutable ObjectRef<Graphic> target_;
  bool interactable_ = true;
  bool pressed_ = false;
};

}  // namespace engine::ui
