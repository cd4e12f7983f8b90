/*
 * Models a low-poly person as seven body parts, joins them into a rest-pose mesh, and computes
 * offsets that make the chest and upper arms look more muscular. Each part is modelled around its
 * own joint, so BuildHumanoid can place it with the rig's offsets, child after parent. One arm and
 * one leg are built and used for both sides. The muscle functions read vertex positions after the
 * parts have been scaled, so their height limits are in final units.
 */
#include "content/meshes/humanoid.h"
#include "content/meshes/mesh_transforms.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace content {
namespace {
using engine::Color;
using engine::Mesh;
using engine::MeshPtr;
namespace meshes = engine::meshes;

using place::Translate;
using place::TranslateScale;

MeshPtr Named(const char* name) { return std::make_shared<Mesh>(name); }
}  // namespace

HumanoidParts BuildHumanoidParts(const HumanoidLook& look) {
  using D = HumanoidLook::Detail;
  HumanoidParts p;

  p.pelvis = Named("Pelvis");
  meshes::Append(*p.pelvis, *meshes::RoundedBox({0.56f, 0.3f, 0.34f}, 0.1f, 2, look.shorts), Translate({0, 0.02f, 0}));

  // A big barrel chest, wider at the shoulders.
  p.torso = Named("Torso");
  // Used only for the tank top's bare shoulders; the chest boxes below take the shirt colour in
  // every case.
  const Color top = look.detail == D::TankTop ? look.skin : look.shirt;
  meshes::Append(*p.torso, *meshes::RoundedBox({0.62f, 0.4f, 0.38f}, 0.14f, 3, look.shirt), Translate({0, 0.2f, 0}));
  meshes::Append(*p.torso, *meshes::RoundedBox({0.8f, 0.36f, 0.44f}, 0.16f, 3, look.shirt), Translate({0, 0.52f, 0}));
  if (look.detail == D::TankTop) {
    // Bare shoulders either side of the straps.
    meshes::Append(*p.torso, *meshes::Sphere(0.14f, 10, 6, top), Translate({0.3f, 0.62f, 0}));
    meshes::Append(*p.torso, *meshes::Sphere(0.14f, 10, 6, top), Translate({-0.3f, 0.62f, 0}));
  }
  // The hood's fold behind the neck is a darker shirt colour. Scaling by 0.85 dims alpha as well,
  // so 0.15 is added back: an opaque shirt gives 0.85 + 0.15 = 1.
  if (look.detail == D::Hoodie)
    meshes::Append(*p.torso,
                   *meshes::RoundedBox({0.5f, 0.16f, 0.3f}, 0.07f, 2, look.shirt * 0.85f + Color(0, 0, 0, 0.15f)),
                   Translate({0, 0.68f, -0.16f}));
  meshes::Append(*p.torso, *meshes::Cylinder(0.11f, 0.1f, 10, look.skin), Translate({0, 0.74f, 0}));

  p.head = Named("Head");
  meshes::Append(*p.head, *meshes::Sphere(0.27f, 16, 10, look.skin), TranslateScale({0, 0.26f, 0}, {1.f, 1.05f, 0.95f}));
  // Face marks on the +Z side (the way the body faces): eyes and brows.
  for (float side : {-1.f, 1.f}) {
    meshes::Append(*p.head, *meshes::Sphere(0.04f, 8, 5, look.marks),
                   TranslateScale({0.09f * side, 0.3f, 0.245f}, {1.f, 1.3f, 0.5f}));
    // The sign follows the side, so both brows drop at the nose and rise at the outer end, about
    // 20 degrees each.
    const float tilt = look.angryBrows ? 0.35f * side : 0.f;
    glm::mat4 brow = glm::translate(glm::mat4(1.f), {0.1f * side, 0.39f, 0.235f});
    brow = glm::rotate(brow, tilt, glm::vec3(0, 0, 1));
    meshes::Append(*p.head, *meshes::Box({0.11f, 0.025f, 0.03f}, look.marks), brow);
  }
  // These details sit on the head mesh; a tank top changes only the torso and falls through to the
  // default.
  switch (look.detail) {
    case D::Hair:
      meshes::Append(*p.head, *meshes::Sphere(0.28f, 14, 8, look.hair), TranslateScale({0, 0.37f, -0.03f}, {1.03f, 0.72f, 1.03f}));
      break;
    case D::Beard:
      meshes::Append(*p.head, *meshes::RoundedBox({0.38f, 0.18f, 0.2f}, 0.08f, 2, look.hair), Translate({0, 0.1f, 0.12f}));
      break;
    case D::Headband:
      meshes::Append(*p.head, *meshes::Cylinder(0.275f, 0.07f, 16, look.bands), Translate({0, 0.4f, 0}));
      break;
    case D::Hoodie:
      meshes::Append(*p.head, *meshes::Sphere(0.3f, 14, 8, look.shirt), TranslateScale({0, 0.3f, -0.07f}, {1.05f, 1.f, 0.9f}));
      break;
    default:
      break;
  }

  // Limb parts hang down along -Y from an origin at the upper joint, so rotating the part swings
  // it about the shoulder, elbow, hip or knee.
  p.upperArm = Named("UpperArm");
  meshes::Append(*p.upperArm, *meshes::Capsule(0.13f, 0.44f, 12, 3, look.detail == D::Hoodie ? look.shirt : look.skin),
                 Translate({0, -0.18f, 0}));
  p.forearm = Named("Forearm");
  meshes::Append(*p.forearm, *meshes::Capsule(0.115f, 0.4f, 12, 3, look.skin), Translate({0, -0.17f, 0}));
  meshes::Append(*p.forearm, *meshes::Cylinder(0.125f, 0.08f, 12, look.bands), Translate({0, -0.26f, 0}));
  meshes::Append(*p.forearm, *meshes::Sphere(0.12f, 10, 6, look.skin), Translate({0, -0.38f, 0}));

  p.thigh = Named("Thigh");
  meshes::Append(*p.thigh, *meshes::Capsule(0.15f, 0.5f, 12, 3, look.shorts), Translate({0, -0.2f, 0}));
  p.shin = Named("Shin");
  meshes::Append(*p.shin, *meshes::Capsule(0.12f, 0.42f, 12, 3, look.skin), Translate({0, -0.19f, 0}));
  meshes::Append(*p.shin, *meshes::RoundedBox({0.22f, 0.12f, 0.34f}, 0.05f, 2, look.shoes), Translate({0, -0.42f, 0.05f}));
  // Modelled a little large for easy numbers; the rest-pose hero stands about 2 units tall.
  constexpr float kBodyScale = 0.86f;
  // The list copies pointers, not meshes, so the scaling reaches the parts in p. It has to run
  // once, after the last Append: the chest box centred at 0.52 ends up at about 0.45. Uniform
  // scaling leaves the normals' directions valid.
  for (const MeshPtr& part : {p.pelvis, p.torso, p.head, p.upperArm, p.forearm, p.thigh, p.shin}) {
    for (engine::Vertex& v : part->vertices) v.position *= kBodyScale;
    part->MarkChanged();
  }
  return p;
}

MeshPtr BuildHumanoid(const HumanoidLook& look, const HumanoidRig& rig) {
  const HumanoidParts p = BuildHumanoidParts(look);
  auto m = Named("Humanoid");
  // Rig offsets are applied as given, without the body scale, so they must already be in the
  // parts' final size.
  const glm::mat4 pelvis = glm::translate(glm::mat4(1.f), rig.hips);
  meshes::Append(*m, *p.pelvis, pelvis);
  const glm::mat4 torso = glm::translate(pelvis, rig.spine);
  meshes::Append(*m, *p.torso, torso);
  meshes::Append(*m, *p.head, glm::translate(torso, rig.neck));
  for (float side : {-1.f, 1.f}) {
    // Mirrors the joint's offset only. The mesh itself is not flipped, which would reverse its
    // triangle winding.
    const glm::vec3 flip(side, 1.f, 1.f);
    // Arms hang slightly out from the big chest.
    glm::mat4 upper = glm::translate(torso, rig.shoulder * flip);
    // A positive turn about Z moves a hanging arm towards +X, so the sign of the side swings both
    // arms outwards, by about 10 degrees. The forearm starts from this matrix and follows the
    // tilt.
    upper = glm::rotate(upper, 0.18f * side, glm::vec3(0, 0, 1));
    meshes::Append(*m, *p.upperArm, upper);
    meshes::Append(*m, *p.forearm, glm::translate(upper, rig.elbow));
    const glm::mat4 thigh = glm::translate(pelvis, rig.hip * flip);
    meshes::Append(*m, *p.thigh, thigh);
    meshes::Append(*m, *p.shin, glm::translate(thigh, rig.knee));
  }
  return m;
}

std::vector<glm::vec3> TorsoMuscleDeltas(const Mesh& torso) {
  // One offset per vertex in the mesh's own order, so the result fits only the mesh it was made
  // from, and stops fitting if vertices are added or reordered. An empty mesh gives an empty list.
  std::vector<glm::vec3> d(torso.vertices.size(), glm::vec3(0.f));
  for (std::size_t i = 0; i < d.size(); ++i) {
    const glm::vec3 p = torso.vertices[i].position;
    // Upper chest and shoulders push out; the waist stays put.
    const float chest = glm::smoothstep(0.21f, 0.52f, p.y) * (1.f - glm::smoothstep(0.6f, 0.69f, p.y));
    // The weight is full between heights 0.52 and 0.6 and zero below 0.21 and above 0.69. At full
    // weight a vertex with x 0.3 and z 0.15 moves by (0.105, 0.02, 0.0675). The back has negative
    // z and gets no push in depth.
    d[i] = glm::vec3(p.x * 0.35f, 0.02f, std::max(p.z, 0.f) * 0.45f) * chest;
  }
  return d;
}

std::vector<glm::vec3> ArmMuscleDeltas(const Mesh& upperArm) {
  std::vector<glm::vec3> d(upperArm.vertices.size(), glm::vec3(0.f));
  for (std::size_t i = 0; i < d.size(); ++i) {
    const glm::vec3 p = upperArm.vertices[i].position;
    // A bulge around the middle of the upper arm, strongest at the front (biceps).
    const float mid = std::exp(-std::pow((p.y + 0.17f) / 0.1f, 2.f));
    const glm::vec3 out(p.x, 0.f, p.z);
    // At the bulge's centre, y = -0.17, a front vertex with z 0.1 moves out by 0.045 + 0.03 =
    // 0.075, and one at the back by just 0.045. A tenth of a unit up or down the weight is about
    // 0.37. Y is untouched, so the arm keeps its length.
    d[i] = out * (0.45f * mid) + glm::vec3(0, 0, std::max(p.z, 0.f) * 0.3f * mid);
  }
  return d;
}

}  // namespace content
