/*
 * Slows the current run's hero once on contact and sends the matching release on exit, with the
 * interacted flag keeping an exit without a contact from changing anything; no run or no hero
 * means no effect.
 */
#include "game/obstacles/obstacle_treadmill.h"

#include "game/character/player_controller.h"
#include "game/core/run_context.h"
#include "game/obstacles/obstacle_trace.h"

namespace game {

namespace {
void SlowHero(float speed, bool on) {
  if (RunContext* run = RunContext::Current(); run && run->player) run->player->SlowPlayer(speed, on);
}
}  // namespace

void ObstacleTreadmill::InteractWithObstacle() {
  if (interacted) return;
  interacted = true;
  TraceObstacle(type, "slow");
  SlowHero(slowSpeed, true);
}

void ObstacleTreadmill::ExitObstacle() {
  if (interacted) SlowHero(slowSpeed, false);
}

}  // namespace game
