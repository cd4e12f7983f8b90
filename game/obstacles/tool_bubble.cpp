/*
 * Ties a tool bubble to its obstacle and plays the press of a door button. OnCreateBubble stores
 * whether this is the right button and OnInteractWithBubble acts on that flag, so creation has to
 * come first; both consult one stored press counter that retires the hint arrow.
 */
#include "game/obstacles/tool_bubble.h"

#include "game/player_data/persisted_keys.h"
#include "engine/scene/game_object.h"
#include "engine/tween/tween.h"
#include "game/obstacles/obstacle_base.h"
#include "game/sdk/trevik.h"

namespace game {

ObstacleHook* ToolBubbleBase::LinkedObstacle() const { return linkedObstacle_.Get(); }
ObstacleBase* ToolBubbleBase::LinkedObstacleBase() const { return linkedObstacle_.Get(); }
void ToolBubbleBase::SetLinkedObstacle(ObstacleBase* obstacle) { linkedObstacle_ = obstacle; }

namespace {
int RightButtonHint() { return Trevik::gameConfig().rightButtonHint; }
}  // namespace

void ToolBubbleButton::OnCreateBubble(bool rightTool) {
  IsRightTool = rightTool;
  if (hintArrow)
    hintArrow->SetActive(rightTool && Get(Keys::RightButtonClicked) <= RightButtonHint());
}

void ToolBubbleButton::OnInteractWithBubble(bool /*rightBubble*/) {
  if (!IsRightTool) return;
  const int clicked = Get(Keys::RightButtonClicked);
  // The counter stops one past the limit: with a limit of 3 it ends at 4, which hides the arrow.
  if (clicked <= RightButtonHint()) Set(Keys::RightButtonClicked, clicked + 1);
  if (hintArrow) hintArrow->SetActive(false);
  if (!button) return;
  engine::Transform* t = button->transform();
  engine::Tween::KillTweens(t);
  engine::Tween::LocalMoveY(t, -1.7f, 0.2f).OnComplete([t] { engine::Tween::KillTweens(t); });
}

}  // namespace game
