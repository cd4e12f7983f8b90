/*
 * Blends a scale without a clamp: from 1 to 1.5, value 1.2 gives 1.6.
 */
#include "game/character/player_body_scaler.h"

#include "engine/scene/transform.h"

namespace game {

void PlayerBodyScaler::ChangeScales(float value) {
  transform()->SetLocalScale(startScales + (finishScales - startScales) * value);
}

}  // namespace game
