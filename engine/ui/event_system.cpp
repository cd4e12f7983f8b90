#include "engine/ui/event_system.h"

#include <algorithm>
#include <array>
#include <vector>

#include "engine/app/engine.h"
#include "engine/input/input.h"
#include "engine/scene/object.h"
#include "engine/ui/canvas.h"

namespace engine::ui {
namespace {

struct Finger {
  int id = 0;
  ObjectRef<Component> press;
  ObjectRef<Component> drag;
  glm::vec2 pressPos{0.f};
  glm::vec2 lastPos{0.f};
  bool dragging = false;
  bool overUi = false;
};

// Room for every finger a phone tracks, so touches in play never grow the lists.
constexpr std::size_t kFingerRoom = 10;

struct State {
  State() {
    fingers.reserve(kFingerRoom);
    ignored.reserve(kFingerRoom);
  }
  bool enabled = true;
  std::vector<Finger> fingers;
  std::vector<int> ignored;  // went down while input was off: never pressed anything
};

State& S() {
  static State s;
  return s;
}

PointerHandler* HandlerOf(const ObjectRef<Component>& ref) {
  Component* c = ref.Get();
  if (!c || !c->IsActiveAndEnabled()) return nullptr;
  return dynamic_cast<PointerHandler*>(c);
}

// Nearest component at or above obj that takes presses (or drags).
Component* FindHandler(GameObject* obj, bool drag) {
  for (GameObject* g = obj; g; g = g->Parent())
    for (auto& c : g->Components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (h && c->IsActiveAndEnabled() && (drag ? h->HandlesDrag() : h->HandlesPress())) return c.get();
    }
  return nullptr;
}

float DragThresholdPixels() { return EventSystem::kDragThreshold * Input::ScreenSize().y / 1920.f; }

void EndFinger(Finger& f, const PointerEvent& e, bool lifted) {
  if (f.dragging)
    if (PointerHandler* d = HandlerOf(f.drag)) d->OnEndDrag(e);
  if (PointerHandler* p = HandlerOf(f.press)) {
    bool inside = false;
    if (lifted)
      if (GameObject* hit = Ui::HitTest(e.position)) inside = FindHandler(hit, false) == f.press.Get();
    p->OnPointerUp(e, inside);
    if (inside) p->OnPointerClick(e);
  }
  f.press.Reset();
  f.drag.Reset();
  f.dragging = false;
}

void Began(int id, glm::vec2 pos) {
  Finger f;
  f.id = id;
  f.pressPos = f.lastPos = pos;
  GameObject* hit = Ui::HitTest(pos);
  f.overUi = hit != nullptr;
  if (hit) {
    f.press = FindHandler(hit, false);
    f.drag = FindHandler(hit, true);
  }
  S().fingers.push_back(f);
  if (PointerHandler* p = HandlerOf(f.press)) p->OnPointerDown({id, pos, pos, {0.f, 0.f}});
}

void Moved(Finger& f, glm::vec2 pos) {
  const PointerEvent e{f.id, pos, f.pressPos, pos - f.lastPos};
  f.lastPos = pos;
  if (!f.dragging && HandlerOf(f.drag) && glm::length(pos - f.pressPos) > DragThresholdPixels()) {
    f.dragging = true;
    // A drag takes the press over: the button under the finger lets go without a click.
    if (f.press.Get() != f.drag.Get()) {
      if (PointerHandler* p = HandlerOf(f.press)) p->OnPointerUp(e, false);
      f.press.Reset();
    }
    if (PointerHandler* d = HandlerOf(f.drag)) d->OnBeginDrag({f.id, pos, f.pressPos, pos - f.pressPos});
    return;
  }
  if (f.dragging)
    if (PointerHandler* d = HandlerOf(f.drag)) d->OnDrag(e);
}

}  // namespace

bool EventSystem::Enabled() { return S().enabled; }

void EventSystem::SetEnabled(bool on) {
  State& s = S();
  if (s.enabled == on) return;
  s.enabled = on;
  if (on) return;
  // Ended from a copy (handlers may touch the list), kept on the stack so the list keeps its room.
  std::array<Finger, kFingerRoom> kept;
  std::vector<Finger> many;
  const std::size_t n = s.fingers.size();
  Finger* fingers = kept.data();
  if (n > kept.size()) {
    many = s.fingers;
    fingers = many.data();
  } else {
    std::copy_n(s.fingers.begin(), n, kept.begin());
  }
  s.fingers.clear();
  // Those fingers stay ignored until they lift, even if input comes back first.
  for (std::size_t i = 0; i < n; ++i) s.ignored.push_back(fingers[i].id);
  for (std::size_t i = 0; i < n; ++i) {
    Finger& f = fingers[i];
    EndFinger(f, {f.id, f.lastPos, f.pressPos, {0.f, 0.f}}, false);
  }
}

GameObject* EventSystem::Raycast(glm::vec2 screen) { return S().enabled ? Ui::HitTest(screen) : nullptr; }

bool EventSystem::IsFingerOverUi(int fingerId) {
  for (const Finger& f : S().fingers)
    if (f.id == fingerId) return f.overUi;
  return false;
}

bool EventSystem::Tap(glm::vec2 screen) {
  if (!S().enabled) return false;
  GameObject* hit = Ui::HitTest(screen);
  Component* c = hit ? FindHandler(hit, false) : nullptr;
  auto* h = c ? dynamic_cast<PointerHandler*>(c) : nullptr;
  if (!h) return false;
  const PointerEvent e{-1, screen, screen, {0.f, 0.f}};
  h->OnPointerDown(e);
  h->OnPointerUp(e, true);
  h->OnPointerClick(e);
  return true;
}

void EventSystem::Process() {
  State& s = S();
  for (const Touch& t : Input::Touches()) {
    const bool ending = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    if (auto ig = std::find(s.ignored.begin(), s.ignored.end(), t.fingerId); ig != s.ignored.end()) {
      if (ending) s.ignored.erase(ig);
      continue;
    }
    auto it = std::find_if(s.fingers.begin(), s.fingers.end(), [&](const Finger& f) { return f.id == t.fingerId; });
    if (!s.enabled) {
      if (it == s.fingers.end() && !ending) s.ignored.push_back(t.fingerId);
      continue;
    }
    if (it == s.fingers.end()) {
      // A finger that went down and up within one frame never shows as Began: still a tap.
      if (t.phase != TouchPhase::Began && !ending) continue;
      Began(t.fingerId, t.position);
      if (!ending) continue;
      it = std::find_if(s.fingers.begin(), s.fingers.end(), [&](const Finger& f) { return f.id == t.fingerId; });
      if (it == s.fingers.end()) continue;
    }
    if (t.phase == TouchPhase::Moved) {
      // Handlers may switch input off (which clears the list): work on a copy.
      Finger f = *it;
      Moved(f, t.position);
      for (Finger& g : s.fingers)
        if (g.id == f.id) g = f;
    } else if (ending) {
      Finger f = *it;
      s.fingers.erase(it);  // before the handlers run: a click may switch input off
      if (t.position != f.lastPos) Moved(f, t.position);
      EndFinger(f, {f.id, t.position, f.pressPos, {0.f, 0.f}}, t.phase == TouchPhase::Ended);
    }
  }
  // Fingers the input model dropped without an end (a reset) just go away.
  const auto gone = [](int id) {
    return std::none_of(Input::Touches().begin(), Input::Touches().end(), [&](const Touch& t) { return t.fingerId == id; });
  };
  std::erase_if(s.fingers, [&](const Finger& f) { return gone(f.id); });
  std::erase_if(s.ignored, gone);
}

void EventSystem::EnsureHooked() {
  static const int hook = Engine::Instance().AddHook(FramePhase::Input, [] { EventSystem::Process(); });
  (void)hook;
}

void EventSystem::Reset() {
  S().fingers.clear();
  S().ignored.clear();
  S().enabled = true;
}

}  // namespace engine::ui
