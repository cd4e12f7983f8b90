#include "engine/input/input.h"

#include <algorithm>

namespace engine {

void Input::FingerDown(int id, glm::vec2 pos) { pending_.push_back({Pending::Down, id, pos}); }
void Input::FingerMove(int id, glm::vec2 pos) { pending_.push_back({Pending::Move, id, pos}); }
void Input::FingerUp(int id) { pending_.push_back({Pending::Up, id, {}}); }

void Input::BeginFrame() {
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (auto& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {0.f, 0.f};
  }
  // An up for a finger that only began this frame waits for the next one, so a quick tap is seen
  // as a touch that began and then ended.
  // Kept between frames with pending_, so queued fingers reuse two buffers instead of a fresh one.
  static std::vector<Pending> carry;
  carry.clear();
  for (const auto& p : pending_) {
    auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == p.id; });
    switch (p.kind) {
      case Pending::Down:
        if (it != touches_.end()) break;
        if (!multiTouch_ && !touches_.empty()) break;  // only the first finger counts
        touches_.push_back(Touch{p.id, p.pos, {0.f, 0.f}, TouchPhase::Began});
        break;
      case Pending::Move:
        if (it == touches_.end() || it->phase == TouchPhase::Ended) break;
        it->deltaPosition += p.pos - it->position;
        it->position = p.pos;
        if (it->phase != TouchPhase::Began) it->phase = TouchPhase::Moved;
        break;
      case Pending::Up:
        if (it == touches_.end()) break;
        if (it->phase == TouchPhase::Began) {
          carry.push_back(p);
        } else {
          it->phase = TouchPhase::Ended;
        }
        break;
    }
  }
  pending_.swap(carry);
  carry.clear();
  backPressed_ = backQueued_;
  backQueued_ = false;
}

void Input::Reset() {
  touches_.clear();
  pending_.clear();
  backPressed_ = backQueued_ = false;
  multiTouch_ = true;
  acceleration_ = {0.f, -1.f, 0.f};
  TouchInput::Reset();
}

void TouchInput::Reset() {
  captured_ = false;
  silenced_.clear();
}

void TouchInput::Dispatch() {
  const glm::vec2 scale = kReferenceScreen / glm::max(Input::ScreenSize(), glm::vec2(1.f));
  glm::vec2 drag{0.f};
  bool moved = false;
  for (const auto& t : Input::Touches()) {
    const bool lifted = t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
    const auto silenced = std::find(silenced_.begin(), silenced_.end(), t.fingerId);
    if (captured_ || silenced != silenced_.end()) {
      if (lifted) {
        if (silenced != silenced_.end()) silenced_.erase(silenced);
      } else if (silenced == silenced_.end()) {
        silenced_.push_back(t.fingerId);
      }
      continue;
    }
    if (t.phase == TouchPhase::Began) OnFingerDown.Raise(t.fingerId, t.position);
    // A finger lifted this frame still moved before it left the glass.
    if (t.phase == TouchPhase::Moved || (t.phase == TouchPhase::Ended && t.deltaPosition != glm::vec2(0.f))) {
      drag += t.deltaPosition * scale;
      moved = true;
    }
    if (t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled) OnFingerUp.Raise(t.fingerId, t.position);
  }
  if (moved) OnDrag.Raise(drag);
}

}  // namespace engine
