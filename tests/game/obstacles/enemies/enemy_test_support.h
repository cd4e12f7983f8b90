#pragma once
// The run scene with the enemy packs in the catalog and a camera that looks down the road from
// behind the start.
#include <gtest/gtest.h>

#include "content/enemies/enemy_packs.h"
#include "content/obstacles/obstacle_catalog.h"
#include "engine/render/camera.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/character/player_controller.h"
#include "game/obstacles/enemies/enemy_common.h"
#include "game/obstacles/obstacle_base.h"
#include "game/obstacles/obstacle_placer.h"
#include "tests/game/obstacles/run_scene.h"

namespace game::enemy_testing {

class EnemyTest : public obstacle_testing::RunSceneTest {
 protected:
  void SetUp() override {
    RunSceneTest::SetUp();
    BuildRun();
    content::FillEnemyPacks(*manager);
    cameraObject = engine::GameObject::Create("Camera");
    cameraObject->GetTransform().SetPosition({0.f, 6.f, -12.f});
    camera = cameraObject->AddComponent<engine::Camera>();
    Frames(1);
    engine::Trace::ClearCaptured();
  }

  // A segment with one placer at `pos`; the copy is made in the placer's Start.
  template <class T>
  T* Place(ObstacleType kind, glm::vec3 pos) {
    engine::GameObject* segment = engine::GameObject::Create("Segment");
    ObstaclePlacer* placer = content::AddObstaclePlacer(segment, pos, kind);
    Frames(1);
    return placer->CurrentObject() ? dynamic_cast<T*>(placer->CurrentObject()) : nullptr;
  }

  void LookAway() { cameraObject->GetTransform().SetRotation(engine::QuatFromEuler({0.f, 180.f, 0.f})); }

  // The enemy's body plays the row's clip on some layer.
  static bool Plays(engine::AnimationPlayer* animator, AnimatorState state) {
    const StateAndClip* row = FindStateRow(EnemyWorld::EnemiesStates(), state);
    return animator && row && row->_clip && animator->FindState(*row->_clip) && animator->FindState(*row->_clip)->IsCurrent();
  }
  int Kills() { return Level().EnemyKills; }

  engine::GameObject* cameraObject = nullptr;
  engine::Camera* camera = nullptr;
};

}  // namespace game::enemy_testing
