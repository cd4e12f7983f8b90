/*
 * Builds the arm-wrestling difficulty table afresh on each call, pairing five steps from 0 to 1
 * with two pull variants each.
 */
#include "content/finales/wrestling_difficulty.h"

namespace content {

namespace {
game::WrestlingGame::PullOptions Pull(float playerMin, float playerMax, float delay, float enemyMin, float enemyMax) {
  game::WrestlingGame::PullOptions o;
  o.playerForce = {playerMin, playerMax};
  o.enemyDelayHit = delay;
  o.enemyForce = {enemyMin, enemyMax};
  return o;
}
}  // namespace

std::vector<game::WrestlingGame::DifficultyConfigs> WrestlingDifficulty() {
  // The bout hardens through the player's force and the enemy's delay: first variants go from
  // 0.15–0.3 and 0.5 at step 0 to 0.1–0.2 and 0.3 at step 1, while enemy force stays 0.1–0.25.
  return {
      {0.f, {Pull(0.15f, 0.3f, 0.5f, 0.1f, 0.25f), Pull(0.16f, 0.28f, 0.45f, 0.1f, 0.22f)}},
      {0.25f, {Pull(0.14f, 0.26f, 0.42f, 0.1f, 0.25f), Pull(0.13f, 0.25f, 0.4f, 0.1f, 0.24f)}},
      {0.5f, {Pull(0.12f, 0.22f, 0.35f, 0.1f, 0.25f), Pull(0.12f, 0.22f, 0.36f, 0.11f, 0.26f)}},
      {0.75f, {Pull(0.11f, 0.21f, 0.32f, 0.1f, 0.25f), Pull(0.11f, 0.2f, 0.3f, 0.09f, 0.24f)}},
      {1.f, {Pull(0.1f, 0.2f, 0.3f, 0.1f, 0.25f), Pull(0.1f, 0.21f, 0.32f, 0.11f, 0.26f)}},
  };
}

}  // namespace content
