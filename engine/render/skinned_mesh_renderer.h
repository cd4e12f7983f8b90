#pragma once
// A mesh bent by a skeleton: each vertex follows up to four bones of the scene with weights, so a
// whole character is one mesh and one draw call. Vertices are given in the space of `rootBone` at
// bind time (the rig's rest pose); each frame they are moved by every bone's change since then,
// expressed again in the root's space, and drawn at this renderer's transform. A renderer on a
// child of the root with an identity transform draws the body where the bones are; scaling that
// child scales the drawn body alone, bones and whatever hangs on them untouched.
// Blend shapes of the base class apply before skinning, in bind space.
#include <array>
#include <cstdint>
#include <vector>

#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"

namespace engine {

struct BoneWeights {
  std::array<std::uint16_t, 4> bone{0, 0, 0, 0};  // indices into the renderer's bone list
  std::array<float, 4> weight{1.f, 0.f, 0.f, 0.f};  // normalised by the renderer when bound
};

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  explicit SkinnedMeshRenderer(MeshPtr mesh = nullptr, MaterialPtr material = nullptr)
      : MeshRenderer(std::move(mesh), std::move(material)) {}

  // Binds the mesh to `bones` as they stand now (the bind pose). One entry of `weights` per mesh
  // vertex; bone indices past the list are refused with an error and nothing is bound.
  bool Bind(GameObject& rootBone, std::vector<GameObject*> bones, std::vector<BoneWeights> weights);
  bool Bound() const { return !weights_.empty(); }
  int BoneCount() const { return static_cast<int>(bones_.size()); }
  GameObject* Bone(int index) const;

  // The skinned mesh; recomputed only when a bone moved or a blend weight changed since the last
  // call. Without a binding (or once the root is gone) this is the unskinned mesh.
  const Mesh* RenderMesh() override;
  // How many times the skinning ran; lets tests see that a still pose costs nothing.
  int SkinCount() const { return skinCount_; }

 private:
  ObjectRef<GameObject> root_;
  std::vector<ObjectRef<GameObject>> bones_;
  std::vector<glm::mat4> bindInverse_;  // root-from-bone at bind time, inverted
  std::vector<BoneWeights> weights_;
  std::vector<glm::mat4> palette_;  // last applied root-space skin matrices
  std::vector<glm::mat3> normalPalette_;  // kept so a frame's skinning allocates nothing
  const Mesh* lastSource_ = nullptr;
  unsigned lastSourceVersion_ = 0;
  Mesh skinned_;
  bool skinnedValid_ = false;
  int skinCount_ = 0;
};

}  // namespace engine
