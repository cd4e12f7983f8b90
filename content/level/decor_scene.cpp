/*
 * Builds the surroundings of the main scene and wires them to their managers. The water plane and
 * the city fog are created first, because DecorManager is handed pointers to both. The colour
 * presets come from a JSON asset, with one built-in preset as a substitute. All fields are filled
 * between BeginBuild and EndBuild, before the components wake.
 */
#include "content/level/decor_scene.h"

#include <string>

#include "content/level/decor_pieces.h"
#include "engine/core/log.h"
#include "engine/core/paths.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/world.h"
#include "game/progression/decor_manager.h"
#include "game/progression/preset_manager.h"

namespace content {
namespace {

constexpr const char* kPresetsAsset = "level/presets.json";

// Noon blue, the look the scene starts with when the table is gone.
std::vector<game::TwoColors> FallbackPresets() {
  // One preset of three colours; the third equals the fog colour that AddDaylight sets in the
  // level flow.
  return {{{0.36f, 0.62f, 0.95f, 1.f}, {0.78f, 0.93f, 0.98f, 1.f}, {0.78f, 0.92f, 0.98f, 1.f}}};
}

// A missing file and one without a usable preset end the same way: an error in the log and the
// fallback, so the list is never empty.
std::vector<game::TwoColors> LoadPresets() {
  if (auto text = engine::ReadAssetText(kPresetsAsset)) {
    auto presets = game::ParsePresetColors(*text, kPresetsAsset);
    if (!presets.empty()) return presets;
  }
  engine::Log::Error(std::string("PresetManager: ") + kPresetsAsset +
                     " is missing or holds no usable preset; using one built-in sky - restore the file");
  return FallbackPresets();
}

}  // namespace

void BuildDecorAndPresets(engine::GameObject& mainRoot, engine::GameObject& managers) {
  engine::World& world = engine::World::Instance();
  world.BeginBuild();
  engine::GameObject* decorRoot = engine::GameObject::Create("Decor", &mainRoot);

  engine::GameObject* water = engine::GameObject::Create("WaterPlane", decorRoot);
  water->AddComponent<engine::MeshRenderer>(WaterPlaneMesh());

  engine::GameObject* fog = engine::GameObject::Create("CityFog", decorRoot);
  // Unlit, so the floor of the city melts into the horizon colour whatever the light does.
  auto fogMaterial = std::make_shared<engine::Material>(engine::ShaderKind::Unlit, "CityFog");
  fog->AddComponent<engine::MeshRenderer>(CityFogMesh(), fogMaterial);

  auto* decor = engine::GameObject::Create("DecorManager", &managers)->AddComponent<game::DecorManager>();
  decor->_decorData = SharedDecorTable();
  decor->waterRoot = water;
  decor->cityFogRoot = fog;
  // The plane's renderer was given this same material, so a colour set on it through the manager
  // reaches the plane.
  decor->cityFog = fogMaterial;

  auto* presets = engine::GameObject::Create("PresetManager", &managers)->AddComponent<game::PresetManager>();
  presets->_presetColors = LoadPresets();
  world.EndBuild();
}

}  // namespace content
