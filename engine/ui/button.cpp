/*
 * Turns pointer events into a pressed state, a tint and scale, and listener calls. Each change of
 * interactable_ or pressed_ ends in UpdateLook, which derives the whole look from those two flags.
 * Pointer clicks and Press meet in Click, which emits a trace event before running the listeners.
 */
#include "engine/ui/button.h"

#include <algorithm>

#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::ui {

ClickEvent::Id ClickEvent::AddListener(std::function<void()> fn) {
  const Id id = next_++;
  // An empty function still uses up an id but gets no slot, so Invoke never calls an empty
  // std::function.
  if (fn) slots_.push_back(std::make_shared<Slot>(Slot{id, std::move(fn)}));
  return id;
}

void ClickEvent::RemoveListener(Id id) {
  // The flag drops before the erase because a running Invoke holds its own references to the slots
  // and checks only alive.
  for (auto& s : slots_)
    if (s->id == id) s->alive = false;
  std::erase_if(slots_, [](const std::shared_ptr<Slot>& s) { return !s->alive; });
}

void ClickEvent::RemoveAllListeners() {
  for (auto& s : slots_) s->alive = false;
  slots_.clear();
}

std::size_t ClickEvent::ListenerCount() const { return slots_.size(); }

void ClickEvent::Invoke() const {
  // A listener may add or remove listeners, or destroy the button: hold the slots ourselves.
  const std::vector<std::shared_ptr<Slot>> snapshot = slots_;
  for (const auto& s : snapshot)
    if (s->alive) s->fn();
}

void Button::SetInteractable(bool on) {
  if (interactable_ == on) return;
  interactable_ = on;
  if (!on) pressed_ = false;
  UpdateLook();
}

Graphic* Button::TargetGraphic() const {
  if (!target_) target_ = gameObject()->GetComponent<Graphic>();
  return target_.Get();
}

bool Button::Press() {
  if (!IsActiveAndEnabled() || !interactable_) return false;
  Click();
  return true;
}

void Button::OnDisable() {
  pressed_ = false;
  UpdateLook();
}

void Button::OnPointerDown(const PointerEvent&) {
  if (!interactable_) return;
  pressed_ = true;
  UpdateLook();
}

void Button::OnPointerUp(const PointerEvent&, bool) {
  pressed_ = false;
  UpdateLook();
}

void Button::OnPointerClick(const PointerEvent&) {
  // Checked again here, since the button may have been switched off between press and release.
  if (interactable_) Click();
}

void Button::Click() {
  Trace::Emit("ui_click", {{"path", gameObject()->Path()}});
  onClick_.Invoke();
}

void Button::UpdateLook() {
  if (Graphic* g = TargetGraphic()) g->SetTint(!interactable_ ? disabledTint : pressed_ ? pressedTint : normalTint);
  if (auto* rt = gameObject()->GetComponent<RectTransform>()) rt->SetPressScale(pressed_ ? pressedScale : 1.f);
}

}  // namespace engine::ui
