/*
 * Builds prefabs for the bare tools and for the pickups that offer them, each from a lambda that
 * captures the tool type by value and fills in a root object. Button types take their own path:
 * they have no bare tool, and their pickup is a floor pad with an arrow above it instead of a
 * floating bubble. The bare tool and the bubble ask for their icon under the same "icon" key plus
 * type name, so both must go on building the same mesh for that key.
 */
#include "content/obstacles/tool_templates.h"

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/mesh_transforms.h"
#include "content/obstacles/loot_idle_motion.h"
#include "content/obstacles/obstacle_looks.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "game/obstacles/tool_bubble.h"

namespace content {

namespace {

using game::ToolType;
using namespace looks::colors;
using engine::meshes::Append;

using place::Translate;
using place::TranslateEuler;

bool IsButton(ToolType t) { return t == ToolType::ButtonBlue || t == ToolType::ButtonRed || t == ToolType::ButtonGreen; }

// The object's look at about one unit across, centred on its origin.
engine::MeshPtr IconMesh(ToolType t) {
  auto m = std::make_shared<engine::Mesh>(std::string(game::Name(t)));
  switch (t) {
    case ToolType::Hammer:
      // The handle spans y -0.5 to 0.5, so the head, centred at 0.5, sits across its top end.
      Append(*m, *engine::meshes::Cylinder(0.07f, 1.f, 8, kWood), glm::mat4(1.f));
      Append(*m, *engine::meshes::Box({0.55f, 0.25f, 0.25f}, kSteel), Translate({0.f, 0.5f, 0.f}));
      break;
    case ToolType::Umbrella:
      Append(*m, *engine::meshes::Cylinder(0.04f, 1.f, 8, kIron), glm::mat4(1.f));
      Append(*m, *engine::meshes::Cone(0.6f, 0.35f, 10, kKeyRed), Translate({0.f, 0.35f, 0.f}));
      break;
    case ToolType::Extinguisher:
      Append(*m, *engine::meshes::Cylinder(0.2f, 0.8f, 12, kBarrelRed), glm::mat4(1.f));
      Append(*m, *engine::meshes::Box({0.3f, 0.08f, 0.08f}, kIron), Translate({0.1f, 0.45f, 0.f}));
      break;
    // Any type without a case lands here, buttons too, so callers filter those out with IsButton
    // first.
    default: {  // keys in their door's colour
      const engine::Color c = looks::KeyColor(t);
      Append(*m, *engine::meshes::Cylinder(0.22f, 0.1f, 12, c), TranslateEuler({0.f, 0.3f, 0.f}, {90.f, 0.f, 0.f}));
      // The shaft runs from y -0.375 to 0.175 and overlaps the ring, whose lower edge is at 0.08,
      // so no gap shows.
      Append(*m, *engine::meshes::Box({0.1f, 0.55f, 0.1f}, c), Translate({0.f, -0.1f, 0.f}));
      Append(*m, *engine::meshes::Box({0.18f, 0.08f, 0.1f}, c), Translate({0.09f, -0.3f, 0.f}));
      break;
    }
  }
  return m;
}

}  // namespace

engine::Prefab ToolTemplate(ToolType type) {
  // Callers get a default-constructed prefab for a button and must allow for it.
  if (IsButton(type)) return {};
  return engine::Prefab("Tool_" + std::string(game::Name(type)), [type](engine::GameObject& root) {
    root.AddComponent<game::ToolBase>();
    looks::AddMesh(&root, "Visual", looks::SharedMesh("icon " + std::string(game::Name(type)), [type] { return IconMesh(type); }));
  });
}

engine::Prefab ToolBubbleTemplate(ToolType type) {
  if (IsButton(type)) {
    return engine::Prefab("Button_" + std::string(game::Name(type)), [type](engine::GameObject& root) {
      auto* bubble = root.AddComponent<game::ToolBubbleButton>();
      bubble->type = type;
      looks::AddMesh(&root, "Base", looks::SharedMesh("button base", [] { return engine::meshes::Cylinder(1.f, 0.15f, 20, kSteel); }),
                     {0.f, 0.075f, 0.f});
      // The pad is 0.15 high and this button spans y 0.1 to 0.4, so it sinks 0.05 into the pad.
      // Its colour depends on the type, so it can't share one fixed key as the pad does.
      bubble->button = looks::AddMesh(&root, "Button", engine::meshes::Cylinder(0.75f, 0.3f, 20, looks::KeyColor(type)), {0.f, 0.25f, 0.f});
      bubble->hintArrow = looks::AddMesh(&root, "HintArrow", looks::SharedMesh("button arrow", [] {
                                           auto m = std::make_shared<engine::Mesh>("arrow");
                                           // The half turn about X points the cone's tip down at
                                           // the button.
                                           Append(*m, *engine::meshes::Cone(0.4f, 0.7f, 4, kWhite), TranslateEuler({0.f, 0.f, 0.f}, {180.f, 0.f, 0.f}));
                                           Append(*m, *engine::meshes::Box({0.2f, 0.6f, 0.2f}, kWhite), Translate({0.f, 0.3f, 0.f}));
                                           return m;
                                         }),
                                         {0.f, 2.2f, 0.f});
      auto* motion = bubble->hintArrow->AddComponent<LootIdleMotion>();
      motion->turnSpeed = 0.f;
      auto* trigger = root.AddComponent<engine::BoxCollider>(glm::vec3(2.f, 1.f, 2.f));
      trigger->SetIsTrigger(true);
      // With a height of 1, this centre puts the trigger's underside on the ground.
      trigger->SetCenter({0.f, 0.5f, 0.f});
    });
  }
  return engine::Prefab("Bubble_" + std::string(game::Name(type)), [type](engine::GameObject& root) {
    root.AddComponent<game::ToolBubbleBase>()->type = type;
    engine::GameObject* visual = engine::GameObject::Create("Visual", &root);
    visual->GetTransform().SetLocalPosition({0.f, 1.5f, 0.f});
    looks::AddMesh(visual, "Icon", looks::SharedMesh("icon " + std::string(game::Name(type)), [type] { return IconMesh(type); }));
    looks::AddMesh(visual, "Shell", looks::SharedMesh("bubble", [] { return engine::meshes::Sphere(0.9f, 18, 12, kBubble); }),
                   glm::vec3(0.f), looks::Transparent());
    root.AddComponent<LootIdleMotion>()->turnSpeed = 60.f;
    auto* trigger = root.AddComponent<engine::SphereCollider>(1.f);
    trigger->SetIsTrigger(true);
    // Matches the height of Visual, so move both together; the radius of 1 reaches 0.1 beyond the
    // shell.
    trigger->SetCenter({0.f, 1.5f, 0.f});
  });
}

}  // namespace content
