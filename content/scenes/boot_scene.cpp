#include "content/scenes/boot_scene.h"

#include "engine/scene/game_object.h"
#include "game/boot/loading_screen.h"
#include "game/core/frame_rate.h"

namespace content {

void BuildBootScene() {
  // A root of its own: only roots can outlive the scene.
  engine::GameObject* analytics = engine::GameObject::Create("Analytics");
  engine::GameObject* root = engine::GameObject::Create("Boot");
  root->AddComponent<game::FrameRate>();
  engine::GameObject* canvas = engine::GameObject::Create("LoadingCanvas", root);
  auto* screen = canvas->AddComponent<game::LoadingScreen>();
  screen->anlaytics = analytics;
}

}  // namespace content
