/*
 * Hangs a solid body on an existing rig and later swells it. DressHumanoid goes through the part
 * list, builds and tints a mesh for each bone it finds, and puts a renderer on a new child of that
 * bone. The handles it returns are what SetMuscle needs to drive the blend shape made during
 * dressing. BodyPartMesh stands apart from that path and makes a coarser piece from the same shape
 * kinds.
 */
#include "content/meshes/humanoid_dress.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <string>

#include "content/characters/humanoid_rig.h"
#include "content/meshes/mesh_transforms.h"
#include "engine/core/log.h"

namespace content {
namespace {
using engine::Color;
using engine::MeshPtr;
namespace meshes = engine::meshes;

using place::Translate;
using place::TranslateScale;


// The mesh is named after the last segment of the bone path. With no slash in the path, rfind
// gives npos and adding 1 wraps to 0, so the whole path becomes the name.
MeshPtr Shape(const BodyPart& p, Color c) {
  auto m = std::make_shared<engine::Mesh>(std::string(p.bone.substr(p.bone.rfind('/') + 1)));
  switch (p.shape) {
    case BodyShape::Box:
      meshes::Append(*m, *meshes::RoundedBox(p.size, std::min({p.size.x, p.size.y, p.size.z}) * 0.3f, 2, c),
                     glm::mat4(1.f));
      break;
    case BodyShape::Capsule:
      // The wider of x and z sets the radius, so a part with unequal sides still gets a round
      // section.
      meshes::Append(*m, *meshes::Capsule(std::max(p.size.x, p.size.z) * 0.5f, p.size.y, 12, 3, c), glm::mat4(1.f));
      break;
    case BodyShape::Sphere:
      meshes::Append(*m, *meshes::Sphere(0.5f, 16, 10, c), TranslateScale({0, 0, 0}, p.size));
      break;
  }
  return m;
}

// Eyes, brows and the look's one detail, on a head sphere of the given size (facing +Z).
void Face(engine::Mesh& head, glm::vec3 size, const HumanoidLook& look) {
  using D = HumanoidLook::Detail;
  // Half extents of the head. Features are placed as fractions of these, so they follow a head of
  // other proportions.
  const glm::vec3 r = size * 0.5f;
  for (float side : {-1.f, 1.f}) {
    meshes::Append(head, *meshes::Sphere(1.f, 8, 5, look.marks),
                   TranslateScale({0.35f * r.x * side, 0.12f * r.y, 0.9f * r.z}, glm::vec3(0.13f, 0.17f, 0.07f) * r));
    glm::mat4 brow = glm::translate(glm::mat4(1.f), {0.38f * r.x * side, 0.42f * r.y, 0.86f * r.z});
    // Rotating after the translation pivots the brow about its own centre. The sign of side lowers
    // the inner end of both brows.
    if (look.angryBrows) brow = glm::rotate(brow, 0.35f * side, glm::vec3(0, 0, 1));
    meshes::Append(head, *meshes::Box(glm::vec3(0.4f, 0.09f, 0.1f) * r, look.marks), brow);
  }
  switch (look.detail) {
    case D::Hair:
      meshes::Append(head, *meshes::Sphere(1.03f, 14, 8, look.hair),
                     TranslateScale({0, 0.35f * r.y, -0.1f * r.z}, glm::vec3(1.f, 0.7f, 1.f) * r));
      break;
    case D::Beard:
      meshes::Append(head, *meshes::RoundedBox(glm::vec3(1.3f, 0.6f, 0.7f) * r, 0.25f * r.x, 2, look.hair),
                     Translate({0, -0.6f * r.y, 0.45f * r.z}));
      break;
    case D::Headband:
      // The band is round with its radius taken from x, then z is scaled by r.z / r.x to follow an
      // oval head, so the head's width must not be zero.
      meshes::Append(head, *meshes::Cylinder(1.02f * r.x, 0.25f * r.y, 16, look.bands),
                     TranslateScale({0, 0.45f * r.y, 0}, {1.f, 1.f, r.z / r.x}));
      break;
    case D::Hoodie:
      meshes::Append(head, *meshes::Sphere(1.1f, 14, 8, look.shirt), TranslateScale({0, 0.1f * r.y, -0.25f * r.z}, r));
      break;
    default:
      break;
  }
}

// Muscle swell. Blocks (the chest) grow about their centre, wider more than taller and forward
// more than back; limbs bulge outward around their middle, a little more at the front (biceps).
std::vector<glm::vec3> MuscleDeltas(const engine::Mesh& m, const BodyPart& p) {
  std::vector<glm::vec3> d(m.vertices.size(), glm::vec3(0.f));
  // The floor keeps the division by half defined for a part with no height.
  const float half = std::max(p.size.y * 0.5f, 1e-3f);
  for (std::size_t i = 0; i < d.size(); ++i) {
    const engine::Vertex& v = m.vertices[i];
    if (p.shape == BodyShape::Box) {
      d[i] = v.position * glm::vec3(0.35f, 0.1f, v.position.z > 0.f ? 0.45f : 0.15f);
      continue;
    }
    const float t = std::clamp(v.position.y / half, -1.f, 1.f);
    // 1 at the middle and 0 at both ends, so the limb keeps its size at the joints; halfway to an
    // end, t = 0.5 gives 0.75.
    const float profile = 1.f - t * t;
    d[i] = glm::vec3(v.normal.x * 0.3f * p.size.x, 0.f,
                     (v.normal.z * 0.2f + std::max(v.normal.z, 0.f) * 0.15f) * p.size.z) *
           profile;
  }
  return d;
}
}  // namespace

// Each call creates new holder objects without looking for earlier ones, so dressing the same rig
// twice leaves two bodies on it.
DressedBody DressHumanoid(engine::GameObject& root, const HumanoidLook& look) {
  DressedBody out;
  for (const BodyPart& p : HumanoidBodyParts()) {
    engine::GameObject* bone = root.Find(p.bone);
    if (!bone) {
      engine::Log::Warning("DressHumanoid: no bone " + std::string(p.bone) + " under " + root.Name() +
                           "; build the rig with BuildHumanoidRig first");
      continue;
    }
    MeshPtr mesh = Shape(p, BodyColourOf(p.colour, look));
    // The face goes in before the deltas are computed, because they are matched to the finished
    // mesh by vertex index.
    if (p.bone == bones::kHead) Face(*mesh, p.size, look);
    engine::GameObject* holder = engine::GameObject::Create(bone->Name() + "Mesh", bone);
    holder->GetTransform().SetLocalPosition(p.offset);
    auto* r = holder->AddComponent<engine::MeshRenderer>(mesh);
    out.parts.push_back(r);
    if (p.muscle && r->AddBlendShape("Muscle", MuscleDeltas(*mesh, p)) >= 0) out.muscles.push_back(r);
  }
  return out;
}

void SetMuscle(const DressedBody& body, float weight) {
  for (const auto& ref : body.muscles)
    if (engine::MeshRenderer* r = ref.Get()) r->SetBlendShapeWeight(r->GetBlendShapeIndex("Muscle"), weight);
}

Color BodyColourOf(BodyColour c, const HumanoidLook& look) {
  switch (c) {
    case BodyColour::Skin:
      return look.skin;
    case BodyColour::Shirt:
      return look.shirt;
    case BodyColour::Shorts:
      return look.shorts;
    case BodyColour::Shoes:
      return look.shoes;
    case BodyColour::Wristband:
      return look.bands;
    case BodyColour::Face:
      return look.marks;
  }
  return look.skin;
}

MeshPtr BodyPartMesh(BodyShape shape, const glm::vec3& size, Color colour, float corner) {
  switch (shape) {
    case BodyShape::Box: return meshes::RoundedBox(size, corner, 2, colour);
    case BodyShape::Capsule: {
      const float r = 0.5f * std::max(size.x, size.z);
      // The height is raised to at least the two round ends: size {0.4, 0.3, 0.2} gives r = 0.2
      // and a height of 0.4.
      return meshes::Capsule(r, std::max(size.y, 2.f * r), 10, 3, colour);
    }
    case BodyShape::Sphere: {
      auto m = meshes::Sphere(0.5f, 12, 8, colour);
      for (auto& v : m->vertices) v.position *= size;
      m->MarkChanged();
      return m;
    }
  }
  return meshes::Box(size, colour);
}

}  // namespace content
