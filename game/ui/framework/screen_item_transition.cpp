/*
 * Moves a list of widgets to their shown or hidden anchored positions, either by setting them
 * outright or by real-time tweens. PlayTransitions hands each live widget to Slide, which starts
 * the move and, for a slide-in with a punch, chains the punch to the end of that move.
 */
#include "game/ui/framework/screen_item_transition.h"

#include <algorithm>

#include "engine/tween/tween.h"
#include "engine/ui/ui_tweens.h"
#include "game/core/tweens_manager.h"

namespace game {

// Counts slides only: a time of 0.3 with a punchTime of 0.2 gives 0.3.
float MaxTransitionTime(const std::vector<ScreenItemTransition>& transitions) {
  float longest = 0.f;
  for (const auto& t : transitions) longest = std::max(longest, t.time);
  return longest;
}

namespace {

void Slide(const ScreenItemTransition& t, engine::ui::RectTransform* rect, bool show) {
  // Without this, an interrupted slide would go on writing the same position as the new one.
  engine::Tween::KillTweens(rect);
  const glm::vec3 target = show ? t.endPosition : t.startPosition;
  auto move = engine::ui::TweenAnchoredPosition(rect, glm::vec2(target), t.time).SetRealTime();
  std::function<void()> punchAfter;
  if (show && t.usePunch) {
    // The widget may be gone when the slide ends, so the callback holds a reference and copied
    // values, not pointers into the list.
    engine::ObjectRef<engine::ui::RectTransform> ref(rect);
    const glm::vec2 punch(t.punch);
    const float punchTime = t.punchTime;
    punchAfter = [ref, punch, punchTime] {
      auto* rt = ref.Get();
      if (!rt) return;
      // Bound to the element, so the raw pointer never outlives it.
      engine::Tween::Punch([rt] { return rt->AnchoredPosition(); }, [rt](glm::vec2 p) { rt->SetAnchoredPosition(p); },
                           punch, punchTime)
          .SetTarget(rt)
          .SetRealTime();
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
      // An unfinished slide would overwrite the position set below on its next step.
      engine::Tween::KillTweens(rect);
      rect->SetAnchoredPosition(glm::vec2(show ? t.endPosition : t.startPosition));
    } else {
      Slide(t, rect, show);
    }
  }
}

}  // namespace game
