/*
 * Deforms a mesh on the CPU from the current poses of its bones. Bind checks and normalises the
 * weights, then stores one inverse rest matrix per bone; RenderMesh combines these with the live
 * transforms into palette_ and blends the vertices when something differs from the last pass.
 * bones_, bindInverse_ and palette_ share one index, and weights_ runs parallel to the source
 * vertices. Bind writes members only after its checks pass, so a refused call leaves an earlier
 * binding intact.
 */
#include "engine/render/skinned_mesh_renderer.h"

#include <string>

#include "engine/core/log.h"
#include "engine/scene/transform.h"

namespace engine {

bool SkinnedMeshRenderer::Bind(GameObject& rootBone, std::vector<GameObject*> bones, std::vector<BoneWeights> weights) {
  const std::string owner = gameObject() ? gameObject()->Name() : std::string("?");
  const std::size_t n = GetMesh() ? GetMesh()->vertices.size() : 0;
  if (weights.size() != n || n == 0) {
    Log::Error("SkinnedMeshRenderer: " + owner + " got " + std::to_string(weights.size()) + " bone weights for " +
               std::to_string(n) + " vertices; set the mesh first and give one weight entry per vertex");
    return false;
  }
  for (GameObject* b : bones) {
    if (!b) {
      Log::Error("SkinnedMeshRenderer: " + owner + " got a missing bone; build the rig before binding");
      return false;
    }
  }
  // Weights {2, 1, 1, 0} become {0.5, 0.25, 0.25, 0}. An entry at or below zero skips the index
  // check, so its bone index may lie outside the list.
  for (BoneWeights& w : weights) {
    float sum = 0.f;
    for (int k = 0; k < 4; ++k) {
      if (w.weight[k] <= 0.f) {
        w.weight[k] = 0.f;
        continue;
      }
      if (w.bone[k] >= bones.size()) {
        Log::Error("SkinnedMeshRenderer: " + owner + " has a weight on bone " + std::to_string(w.bone[k]) + " of " +
                   std::to_string(bones.size()) + "; give a bone index inside the list");
        return false;
      }
      sum += w.weight[k];
    }
    // A vertex with no positive weight follows bone 0 entirely, which needs at least one bone.
    if (sum <= 0.f) {
      w.weight = {1.f, 0.f, 0.f, 0.f};
      w.bone[0] = 0;
      if (bones.empty()) {
        Log::Error("SkinnedMeshRenderer: " + owner + " has no bones to bind to");
        return false;
      }
    } else {
      for (float& x : w.weight) x /= sum;
    }
  }
  const glm::mat4 rootInv = rootBone.GetTransform().WorldToLocal();
  root_ = &rootBone;
  bones_.clear();
  bindInverse_.clear();
  for (GameObject* b : bones) {
    bones_.emplace_back(b);
    bindInverse_.push_back(glm::inverse(rootInv * b->GetTransform().LocalToWorld()));
  }
  weights_ = std::move(weights);
  // Identity is the palette of the rest pose, so comparing matrices alone would see no change;
  // clearing skinnedValid_ forces the first pass.
  palette_.assign(bones_.size(), glm::mat4(1.f));
  skinnedValid_ = false;
  return true;
}

GameObject* SkinnedMeshRenderer::Bone(int index) const {
  return index >= 0 && index < BoneCount() ? bones_[static_cast<std::size_t>(index)].Get() : nullptr;
}

const Mesh* SkinnedMeshRenderer::RenderMesh() {
  const Mesh* source = MeshRenderer::RenderMesh();
  GameObject* root = root_.Get();
  if (!source || weights_.empty() || !root || source->vertices.size() != weights_.size()) return source;

  bool moved = !skinnedValid_ || source != lastSource_ || source->Version() != lastSourceVersion_;
  const glm::mat4 rootInv = root->GetTransform().WorldToLocal();
  for (std::size_t i = 0; i < bones_.size(); ++i) {
    // A bone freed under a live body keeps its last pose rather than folding the mesh.
    GameObject* b = bones_[i].Get();
    if (!b) continue;
    // A bone bound at x = 2 and now at x = 5 in root space gives a shift of 3, taking a vertex
    // from 2.5 to 5.5. Motion shared by root and bones cancels out, apart from rounding.
    const glm::mat4 m = rootInv * b->GetTransform().LocalToWorld() * bindInverse_[i];
    if (m != palette_[i]) {
      palette_[i] = m;
      moved = true;
    }
  }
  if (!moved) return &skinned_;

  std::vector<glm::mat3>& normalMats = normalPalette_;
  normalMats.resize(palette_.size());
  // The inverse transpose keeps normals perpendicular to the surface under uneven scale.
  for (std::size_t i = 0; i < palette_.size(); ++i) normalMats[i] = glm::transpose(glm::inverse(glm::mat3(palette_[i])));
  skinned_.name = source->name;
  skinned_.vertices = source->vertices;
  if (skinned_.indices.size() != source->indices.size() || source != lastSource_) skinned_.indices = source->indices;
  for (std::size_t v = 0; v < weights_.size(); ++v) {
    const BoneWeights& w = weights_[v];
    const glm::vec4 p(source->vertices[v].position, 1.f);
    const glm::vec3 nrm = source->vertices[v].normal;
    glm::vec3 outP(0.f), outN(0.f);
    for (int k = 0; k < 4; ++k) {
      // This skip also keeps unchecked bone indices from reaching the palette.
      if (w.weight[k] <= 0.f) continue;
      outP += w.weight[k] * glm::vec3(palette_[w.bone[k]] * p);
      outN += w.weight[k] * (normalMats[w.bone[k]] * nrm);
    }
    const float len = glm::length(outN);
    skinned_.vertices[v].position = outP;
    // Opposing bone rotations can cancel the sum to nearly zero; the source normal then avoids a
    // division by zero.
    skinned_.vertices[v].normal = len > 1e-12f ? outN / len : nrm;
  }
  skinned_.MarkChanged();
  lastSource_ = source;
  lastSourceVersion_ = source->Version();
  skinnedValid_ = true;
  ++skinCount_;
  return &skinned_;
}

}  // namespace engine
