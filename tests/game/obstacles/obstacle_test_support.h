#pragma once
// The obstacle catalogs on their own, with the remote configuration they read, for the tests
// that need no level or hero (those build a RunSceneTest, see run_scene.h).
#include <string>

#include <nlohmann/json.hpp>

#include "engine/scene/game_object.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/tools_manager.h"
#include "game/sdk/trevik.h"
#include "tests/game/game_fixture.h"

namespace game::obstacle_testing {

// The remote configuration becomes `doc`; keys it leaves out read their defaults.
inline void Configure(const nlohmann::json& doc) { Trevik::LoadRemoteConfigText(doc.dump()); }

class ObstacleTest : public game_testing::GameTest {
 protected:
  void SetUp() override {
    GameTest::SetUp();
    managers = engine::GameObject::Create("Managers");
    manager = managers->AddComponent<ObstacleManager>();
    tools = managers->AddComponent<ToolsManager>();
  }

  engine::GameObject* managers = nullptr;
  ObstacleManager* manager = nullptr;
  ToolsManager* tools = nullptr;
};

}  // namespace game::obstacle_testing
