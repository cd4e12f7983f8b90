#pragma once
// A still life of the game's look under `root`: camera with the noon sky and fog, the sun, a
// stretch of road with a brick wall, a finish board, props, pickups, sparkles and the hero.
// The demo scene and the README screenshot use it; it needs no GL (headless it just exists).
namespace engine {
class GameObject;
}

namespace content {

void BuildShowcase(engine::GameObject* root);

}  // namespace content
