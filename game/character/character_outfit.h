#pragma once
// The hat and the hair under it.
#include <memory>

#include "game/core/base_behaviour.h"

namespace engine {
class GameObject;
class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;
class MeshRenderer;
}  // namespace engine

namespace game {

class PlayersHat : public BaseBehaviour {
 public:
  void Awake() override;  // finds the mesh holder once
  // The hat mesh becomes `mesh` (null: nothing drawn).
  void SetHat(engine::MeshPtr mesh);
  const engine::MeshPtr& CurrentMesh() const { return current_; }

 private:
  engine::MeshRenderer* hatMeshFilter = nullptr;
  engine::MeshPtr current_;
};

class CharacterOutfit : public BaseBehaviour {
 public:
  engine::GameObject* disableWithHat = nullptr;  // the default hair
  engine::GameObject* hairFix = nullptr;         // hair that fits under a hat

  void Awake() override;  // finds the main hat once
  // Shows the selected hat, or the default hair when none is worn.
  void CheckOutfit();
  void CheckHat() { CheckOutfit(); }
  void EnableDefaultHair(bool on);
  PlayersHat* MainHat() const { return mainHat; }

 private:
  PlayersHat* mainHat = nullptr;
};

}  // namespace game
