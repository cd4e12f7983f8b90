/*
 * Keeps the list of enabled mesh renderers and decides which material and which mesh each one
 * draws with. The material is either the shared one or a private clone, with shared_ remembering
 * the way back. Blend shape weights only mark the morph as stale; RenderMesh does the work when
 * next asked, so several weight changes cost one rebuild.
 */
#include "engine/render/mesh_renderer.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {
std::vector<MeshRenderer*>& Registry() {
  static std::vector<MeshRenderer*> all;
  return all;
}
}  // namespace

MeshRenderer::MeshRenderer(MeshPtr mesh, MaterialPtr material)
    : mesh_(std::move(mesh)), material_(std::move(material)) {}

const std::vector<MeshRenderer*>& MeshRenderer::All() { return Registry(); }

void MeshRenderer::OnEnable() { Registry().push_back(this); }
// The list holds raw pointers, so this has to run before a renderer goes away. It also changes the
// vector that All() exposes, which matters to a loop over it.
void MeshRenderer::OnDisable() { std::erase(Registry(), this); }

// Even setting the same mesh again drops the shapes, and with them the indices AddBlendShape
// returned.
void MeshRenderer::SetMesh(MeshPtr mesh) {
  mesh_ = std::move(mesh);
  // Shapes were written for the old vertices.
  if (!shapes_.empty()) {
    shapes_.clear();
    morphed_.reset();
  }
}

void MeshRenderer::SetSharedMaterial(MaterialPtr m) {
  material_ = std::move(m);
  shared_.reset();
  instanced_ = false;
}

Material* MeshRenderer::GetMaterial() {
  if (!instanced_) {
    // Remembers the original, null included, before the clone replaces it. With no material the
    // clone comes from the default, so edits never reach the default itself, and reverting leads
    // back to null.
    shared_ = material_;
    material_ = (material_ ? material_ : DefaultMaterial())->Clone();
    instanced_ = true;
  }
  return material_.get();
}

void MeshRenderer::RevertToSharedMaterial() {
  if (!instanced_) return;
  material_ = shared_;
  shared_.reset();
  instanced_ = false;
}

const MaterialPtr& MeshRenderer::DrawMaterial() const {
  static const MaterialPtr fallback = DefaultMaterial();
  return material_ ? material_ : fallback;
}

int MeshRenderer::AddBlendShape(const std::string& name, std::vector<glm::vec3> positionDeltas,
                                std::vector<glm::vec3> normalDeltas) {
  const std::size_t n = mesh_ ? mesh_->vertices.size() : 0;
  if (!mesh_ || positionDeltas.size() != n || (!normalDeltas.empty() && normalDeltas.size() != n)) {
    Log::Error("MeshRenderer: blend shape '" + name + "' on " + (gameObject() ? gameObject()->Name() : "?") + " has " +
               std::to_string(positionDeltas.size()) + " deltas for " + std::to_string(n) +
               " vertices; give one delta per vertex of the mesh");
    return -1;
  }
  if (GetBlendShapeIndex(name) >= 0) {
    Log::Warning("MeshRenderer: blend shape '" + name + "' added twice; the first one is kept");
    return GetBlendShapeIndex(name);
  }
  // The new shape starts at weight 0 and so changes nothing yet, which is why the morph is not
  // marked stale.
  shapes_.push_back({name, std::move(positionDeltas), std::move(normalDeltas), 0.f});
  return static_cast<int>(shapes_.size()) - 1;
}

int MeshRenderer::GetBlendShapeIndex(const std::string& name) const {
  for (std::size_t i = 0; i < shapes_.size(); ++i)
    if (shapes_[i].name == name) return static_cast<int>(i);
  return -1;
}

const std::string& MeshRenderer::GetBlendShapeName(int index) const {
  static const std::string none;
  return index >= 0 && index < BlendShapeCount() ? shapes_[static_cast<std::size_t>(index)].name : none;
}

float MeshRenderer::GetBlendShapeWeight(int index) const {
  return index >= 0 && index < BlendShapeCount() ? shapes_[static_cast<std::size_t>(index)].weight : 0.f;
}

void MeshRenderer::SetBlendShapeWeight(int index, float weight) {
  if (index < 0 || index >= BlendShapeCount()) return;
  // std::clamp would let NaN through, and NaN equals nothing, so the early return below would
  // never apply and each call would force a rebuild.
  if (!(weight == weight)) weight = 0.f;  // NaN
  weight = std::clamp(weight, 0.f, 100.f);
  Shape& s = shapes_[static_cast<std::size_t>(index)];
  if (s.weight == weight) return;
  s.weight = weight;
  morphDirty_ = true;
}

const Mesh* MeshRenderer::RenderMesh() {
  if (!mesh_) return nullptr;
  const bool anyWeight = std::any_of(shapes_.begin(), shapes_.end(), [](const Shape& s) { return s.weight > 0.f; });
  if (!anyWeight) return mesh_.get();
  if (!morphed_ || morphDirty_) {
    if (!morphed_) morphed_ = std::make_unique<Mesh>(*mesh_);
    Mesh& m = *morphed_;
    // Starts again from the base vertices so that offsets do not pile up from one rebuild to the
    // next. Shapes add up: a weight of 50 gives w = 0.5, and a delta of 0.2 then moves the vertex
    // by 0.1.
    m.vertices = mesh_->vertices;
    m.indices = mesh_->indices;
    for (const Shape& s : shapes_) {
      if (s.weight <= 0.f) continue;
      const float w = s.weight / 100.f;
      for (std::size_t i = 0; i < m.vertices.size(); ++i) {
        m.vertices[i].position += s.dPos[i] * w;
        if (!s.dNormal.empty()) m.vertices[i].normal += s.dNormal[i] * w;
      }
    }
    for (Vertex& v : m.vertices) {
      const float len = glm::length(v.normal);
      if (len > 1e-12f) v.normal /= len;
    }
    m.MarkChanged();
    morphDirty_ = false;
    ++morphCount_;
  }
  return morphed_.get();
}

}  // namespace engine
