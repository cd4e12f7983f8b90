#pragma once
// The main scene's surroundings: the decor manager with its sets, the water plane and the city
// fog, and the colour presets read from assets/level/presets.json.
namespace engine {
class GameObject;
}

namespace content {

// Call while the scene is being built, after the level flow (the presets tint its camera).
void BuildDecorAndPresets(engine::GameObject& mainRoot, engine::GameObject& managers);

}  // namespace content
