#pragma once
// The hat and the hair under it.
#include <memory>

#include "engine/scene/component.h"

namespace engine {
class GameObject;
class Mesh;
using MeshPtr = std::shared_ptr<Mesh>;
class MeshRenderer;
}  // namespace engine

class PlayersHat : public engine::Component {
 public:
  void Awake() override;  // finds the mesh holder once
  // The hat mesh becomes `mesh` (null: nothing drawn).
  void SetHat(engine::MeshPtr mesh);
  const engine::MeshPtr& CurrentMesh() const { return current_; }

 private:
  engine::MeshRenderer* hatMeshFilter = nullptr;
  engine::MeshPtr current_;
};

class CharacterOutfit : public engine::Component {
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
