/*
 * Gives obstacles a shared way to fail the level, recording the reason before the hero goes down,
 * and to destroy the tool bubbles they made.
 */
#include "game/obstacles/obstacle_base.h"

#include "engine/scene/game_object.h"
#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"
#include "game/obstacles/tool_bubble.h"

namespace game {

void ObstacleBase::FailLevel(FailState reason, bool instantRagdoll, bool withRagdollForce) {
  RunContext* run = RunContext::Current();
  if (!run) return;
  if (LevelData* level = run->Level()) level->failState = reason;
  if (run->player) run->player->LevelFailed(instantRagdoll, withRagdollForce);
}

void ObstacleBase::DestroyGeneratedTools() {
  while (!_generatedTools.empty()) {
    // A bubble that is already gone yields null; its entry is still dropped, so the loop ends.
    if (ToolBubbleBase* b = _generatedTools.back().Get()) engine::Destroy(b->gameObject());
    _generatedTools.pop_back();
  }
}

}  // namespace game
