#pragma once
// Draws a mesh with a material at its object's transform. Holds optional blend shapes: named
// vertex offsets whose weights (0..100) morph the mesh, recomputed only when a weight changes.
#include <string>
#include <vector>

#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class MeshRenderer : public Component {
 public:
  explicit MeshRenderer(MeshPtr mesh = nullptr, MaterialPtr material = nullptr);

  const MeshPtr& GetMesh() const { return mesh_; }
  void SetMesh(MeshPtr mesh);

  // The material shared with other renderers; editing it changes all of them.
  const MaterialPtr& SharedMaterial() const { return material_; }
  void SetSharedMaterial(MaterialPtr m);
  // This renderer's private copy, made on first use; later SetSharedMaterial drops it.
  Material* GetMaterial();
  bool HasMaterialInstance() const { return instanced_; }
  // Back to the shared material the instance was copied from.
  void RevertToSharedMaterial();
  // The material the frame draws with (instance if any, else shared, else the default).
  const MaterialPtr& DrawMaterial() const;

  // Per-renderer overrides ("_Color", "_Alpha", ...) that keep the material shared.
  PropertySet& PropertyBlock() { return block_; }
  const PropertySet& PropertyBlock() const { return block_; }
  bool HasPropertyBlock() const { return !block_.Empty(); }
  void ClearPropertyBlock() { block_.Clear(); }

  // Blend shapes. Delta arrays match the base mesh's vertex count (or are refused).
  int AddBlendShape(const std::string& name, std::vector<glm::vec3> positionDeltas,
                    std::vector<glm::vec3> normalDeltas = {});
  int BlendShapeCount() const { return static_cast<int>(shapes_.size()); }
  int GetBlendShapeIndex(const std::string& name) const;
  const std::string& GetBlendShapeName(int index) const;
  float GetBlendShapeWeight(int index) const;
  // Clamped to 0..100; does nothing on an equal value.
  void SetBlendShapeWeight(int index, float weight);
  // The mesh as drawn, in this object's space: the base mesh, or the morphed copy when weights are
  // set. Called by the renderer once per camera, after every update of the frame.
  virtual const Mesh* RenderMesh();
  // How many times the morph ran; lets tests see that unchanged weights cost nothing.
  int MorphCount() const { return morphCount_; }

  bool visible = true;

  void OnEnable() override;
  void OnDisable() override;
  static const std::vector<MeshRenderer*>& All();

 private:
  struct Shape {
    std::string name;
    std::vector<glm::vec3> dPos, dNormal;
    float weight = 0.f;
  };
  MeshPtr mesh_;
  MaterialPtr material_;
  MaterialPtr shared_;  // what an instance was copied from
  bool instanced_ = false;
  PropertySet block_;
  std::vector<Shape> shapes_;
  std::unique_ptr<Mesh> morphed_;
  bool morphDirty_ = false;
  int morphCount_ = 0;
};

}  // namespace engine
