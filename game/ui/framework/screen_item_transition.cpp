#include "game/ui/framework/screen_item_transition.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "game/core/tweens_manager.h"

namespace game {

float MaxTransitionTime(const std::vector<ScreenItemTransition>& transitions) {
  float longest = 0.f;
  for (const auto& t : transitions) longest = std::max(longest, t.time);
  return longest;
}

namespace {

void Slide(const ScreenItemTransition& t, engine::ui::RectTransform* rect, bool show) {
  engine::Tween::KillTweens(rect);
  const glm::vec3 target = show ? t.endPosition : t.startPosition;
  engine::ObjectRef<engine::ui::RectTransform> ref(rect);
  auto get = [ref] { return ref ? ref->AnchoredPosition() : glm::vec2(0.f); };
  auto set = [ref](glm::vec2 p) {
    if (ref) ref->SetAnchoredPosition(p);
  };
  auto move = engine::Tween::Vector2(get, set, glm::vec2(target), t.time).SetTarget(rect).SetRealTime();
  std::function<void()> punchAfter;
  if (show && t.usePunch) {
    const glm::vec2 punch(t.punch);
    const float punchTime = t.punchTime;
    punchAfter = [ref, get, set, punch, punchTime] {
      if (ref) engine::Tween::Punch(get, set, punch, punchTime).SetTarget(ref.Get()).SetRealTime();
    };
  }
  if (auto* tweens = TweensManager::Instance()) {
    tweens->SetEaseAndAction(move, t.easeConfig, std::move(punchAfter));
    return;
  }
  // A scene without the tween service still slides, with the named ease (curves need it).
  move.SetEase(t.easeConfig.easeType);
  if (punchAfter) move.OnComplete(std::move(punchAfter));
}

}  // namespace

void PlayTransitions(const std::vector<ScreenItemTransition>& transitions, bool show, bool immediately) {
  for (const auto& t : transitions) {
    auto* rect = t.transform.Get();
    if (!rect) continue;
    if (immediately) {
      engine::Tween::KillTweens(rect);
      rect->SetAnchoredPosition(glm::vec2(show ? t.endPosition : t.startPosition));
    } else {
      Slide(t, rect, show);
    }
  }
}

}  // namespace game
