#pragma once
// The level flow's part of the "Main" scene: LevelManager with its generator templates and world
// table, and the camera rig with its views.
#include <vector>

#include <glm/glm.hpp>

#include "game/level/game_camera_controller.h"
#include "game/level/level_flow.h"

namespace engine {
class GameObject;
}

namespace content {

// Adds the "LevelManager" and "GameCamera" objects under mainRoot; they wake with the scene.
void BuildLevelFlow(engine::GameObject& mainRoot);

// "dump level": the current LevelData as a trace line. Call before a script is parsed and after
// any other system that registers a "dump" of its own.
void RegisterLevelScriptCommands();

// The shipped tables (assets/level/). A missing or broken file is logged and gives a small
// built-in fallback, so the scene always has something to play and to look through.
std::vector<game::LevelFlowWorldData> LoadWorldTable();
struct CameraTable {
  std::vector<game::GameCameraConfig> views;
  std::vector<glm::vec4> finishTabloColors;
};
CameraTable LoadCameraTable();

}  // namespace content
