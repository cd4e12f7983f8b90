#include "game/progression/random_color.h"

#include "engine/core/random.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"

namespace game {

void RandomColor::Start() {
  for (engine::MeshRenderer* r : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
    const engine::Color c(engine::Random::Value(), engine::Random::Value(), engine::Random::Value(), 1.f);
    engine::PropertySet& block = r->PropertyBlock();
    block.SetColor("_MainColor", c);
    block.SetColor("_AmbinetColor", c);
    // The renderer tints from "_Color"; the two names above are what shaders of the pieces read.
    block.SetColor("_Color", c);
  }
}

}  // namespace game
