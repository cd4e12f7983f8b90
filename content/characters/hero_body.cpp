/*
 * Builds a hero's body from simple shapes merged into one mesh, with each piece tied to a single
 * bone of the humanoid rig. The muscle bones go under the rig first; then the torso, arm, leg and
 * head builders place their pieces through a shared Builder, which collects the mesh, bone list,
 * weights and muscle deltas side by side. One table of proportions sizes the pieces and also sets
 * how far the muscle bones grow. Finished skins are kept by look and hat state, so later bodies
 * reuse the mesh and only look up their own bones.
 */
#include "content/characters/hero_body.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

#include "content/characters/hero_template.h"
#include "content/characters/humanoid_rig.h"
#include "content/meshes/mesh_transforms.h"
#include "engine/core/log.h"
#include "engine/scene/transform.h"

namespace content {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Mesh;
using engine::MeshPtr;
namespace meshes = engine::meshes;
using place::Translate;
using place::TranslateRotate;
using place::TranslateScale;

// Muscle bones, named after the bone they hang from. Leaves only: scaling one swells the pieces
// it carries and nothing below it, so hands, sockets and ragdoll limbs keep their places.
constexpr std::string_view kChestMuscle = "ChestMuscle";
constexpr std::string_view kDeltoid = "Deltoid";
constexpr std::string_view kBicep = "Bicep";
constexpr std::string_view kForearm = "Forearm";

// Part sizes by build, as factors of the standard hero.
struct Proportions {
  // ProportionsOf fills these by position, so the order must match its rows. The first five size
  // the mesh pieces; muscle is read only by AddHeroMuscleBones.
  float chestWidth = 1.f, chestDepth = 1.f, waist = 1.f, limb = 1.f, head = 1.f, muscle = 1.f;
};

Proportions ProportionsOf(HeroLook::Build b) {
  switch (b) {
    case HeroLook::Build::Standard: return {};
    case HeroLook::Build::Broad: return {1.18f, 1.05f, 0.86f, 1.05f, 0.92f, 1.15f};
    case HeroLook::Build::Stocky: return {1.06f, 1.16f, 1.22f, 1.16f, 1.05f, 1.f};
    case HeroLook::Build::Lean: return {0.86f, 0.9f, 0.84f, 0.85f, 1.08f, 0.92f};
  }
  return {};
}

std::string Side(int side) { return side < 0 ? "L" : "R"; }
std::string Leaf(std::string_view muscle, int side) { return std::string(muscle) + Side(side); }

// Gathers the pieces into one HeroSkin. Vertices, weights and muscleDeltas run in parallel, one
// entry per vertex, so geometry may enter the mesh only through Add.
class Builder {
 public:
  // The inverse is taken once, so the body must not move between here and the last Add.
  explicit Builder(GameObject& body) : body_(body), rootInv_(body.GetTransform().WorldToLocal()) {
    skin_.mesh = std::make_shared<Mesh>("HeroBody");
  }

  // A bone by its path under the rig; a missing muscle bone falls back to the bone it hangs from.
  GameObject* Bone(std::string path) {
    // Drops the last path segment on each miss: "A/B/DeltoidL" is tried, then "A/B", then "A", and
    // the body itself stands in when nothing matches. The result is never null, which Add relies
    // on.
    while (!path.empty()) {
      if (GameObject* g = body_.Find(path)) return g;
      const auto slash = path.rfind('/');
      path = slash == std::string::npos ? std::string() : path.substr(0, slash);
    }
    return &body_;
  }

  // `part` placed by `local` in the space of `bone`, riding it alone; `swell` is how far the
  // muscle shape pushes it out along its normals.
  void Add(GameObject* bone, const Mesh& part, const glm::mat4& local, float swell = 0.f) {
    const std::uint16_t index = IndexOf(bone);
    const std::size_t first = skin_.mesh->vertices.size();
    // Read right to left: piece to bone, bone to world, world to body. The mesh keeps the pose the
    // rig has at this moment, so the rig must be at rest.
    meshes::Append(*skin_.mesh, part, rootInv_ * bone->GetTransform().LocalToWorld() * local);
    engine::BoneWeights w;
    // Only the first influence slot is filled, so a piece follows its bone as a whole instead of
    // bending across a joint.
    w.bone[0] = index;
    for (std::size_t i = first; i < skin_.mesh->vertices.size(); ++i) {
      skin_.weights.push_back(w);
      // The normal is read back after Append, so the delta is in the same space as the merged
      // vertex. A swell of 0 still adds a zero delta, which keeps the array as long as the
      // vertices.
      skin_.muscleDeltas.push_back(skin_.mesh->vertices[i].normal * swell);
    }
  }

  HeroSkin Take() { return std::move(skin_); }

 private:
  std::uint16_t IndexOf(GameObject* bone) {
    // The next free slot is the current bone count. try_emplace keeps the first index of a bone
    // seen before, so several pieces on one bone share a single entry.
    auto [it, added] = index_.try_emplace(bone, static_cast<std::uint16_t>(skin_.bones.size()));
    if (added) skin_.bones.push_back(bone);
    return it->second;
  }

  GameObject& body_;
  glm::mat4 rootInv_;
  HeroSkin skin_;
  std::unordered_map<GameObject*, std::uint16_t> index_;
};

std::string Path(std::string_view bone, std::string_view leaf) { return std::string(bone) + "/" + std::string(leaf); }

Color Shade(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

void BuildTorso(Builder& b, const HeroLook& look, const Proportions& pr) {
  using O = HeroLook::Outfit;
  const Color shirt = look.shirt;
  GameObject* hips = b.Bone(std::string(bones::kHips));
  b.Add(hips, *meshes::RoundedBox({0.5f * pr.waist, 0.28f, 0.32f * pr.waist}, 0.11f, 3, look.shorts),
        Translate({0.f, -0.02f, 0.f}));
  b.Add(hips, *meshes::RoundedBox({0.52f * pr.waist, 0.06f, 0.34f * pr.waist}, 0.03f, 2, Shade(look.shorts, 0.75f)),
        Translate({0.f, 0.1f, 0.f}));

  GameObject* spine = b.Bone(std::string(bones::kSpine));
  b.Add(spine, *meshes::RoundedBox({0.5f * pr.waist, 0.34f, 0.32f * pr.waist}, 0.13f, 3, shirt),
        Translate({0.f, 0.1f, 0.f}), 0.005f);
  if (look.outfit == O::Hoodie)
    b.Add(spine, *meshes::RoundedBox({0.3f, 0.13f, 0.06f}, 0.03f, 2, Shade(shirt, 0.8f)),
          Translate({0.f, 0.04f, 0.15f * pr.waist}));

  // The chest block, pecs and traps ride the chest muscle bone.
  GameObject* chest = b.Bone(Path(bones::kChest, kChestMuscle));
  b.Add(chest, *meshes::RoundedBox({0.66f * pr.chestWidth, 0.42f, 0.4f * pr.chestDepth}, 0.16f, 3, shirt),
        Translate({0.f, 0.f, 0.f}), 0.01f);
  // Unit spheres squashed into pecs and mirrored by side. Their swell of 0.035 exceeds the block's
  // 0.01, so they rise out of the chest as the Muscle shape grows.
  for (int side : {-1, 1})
    b.Add(chest, *meshes::Sphere(1.f, 14, 9, shirt),
          TranslateScale({0.13f * side * pr.chestWidth, 0.05f, 0.15f * pr.chestDepth}, {0.14f, 0.1f, 0.075f}), 0.035f);
  b.Add(chest, *meshes::Sphere(1.f, 14, 8, shirt),
        TranslateScale({0.f, 0.17f, -0.03f}, {0.27f * pr.chestWidth, 0.09f, 0.16f * pr.chestDepth}), 0.02f);

  // The plain chest bone, not the muscle bone, so the hood keeps its size and place while the
  // chest swells.
  GameObject* chestBone = b.Bone(std::string(bones::kChest));
  if (look.outfit == O::Hoodie)
    b.Add(chestBone, *meshes::RoundedBox({0.42f, 0.16f, 0.2f}, 0.07f, 2, Shade(shirt, 0.85f)),
          Translate({0.f, 0.36f, -0.18f * pr.chestDepth}));
  GameObject* neck = b.Bone(std::string(bones::kNeck));
  b.Add(neck, *meshes::Cylinder(0.1f * pr.limb, 0.2f, 14, look.skin), Translate({0.f, 0.04f, 0.f}));
}

void BuildArm(Builder& b, const HeroLook& look, const Proportions& pr, int side) {
  using O = HeroLook::Outfit;
  const std::string_view upperPath = side < 0 ? bones::kUpperArmL : bones::kUpperArmR;
  const std::string_view lowerPath = side < 0 ? bones::kLowerArmL : bones::kLowerArmR;
  const std::string_view handPath = side < 0 ? bones::kHandL : bones::kHandR;
  const bool hoodie = look.outfit == O::Hoodie;
  // Shoulder and arm are coloured apart: a tank top bares both, a tee covers only the shoulder, a
  // hoodie covers both.
  const Color sleeve = look.outfit == O::TankTop ? look.skin : look.shirt;
  const Color arm = hoodie ? look.shirt : look.skin;
  const float l = pr.limb;

  GameObject* deltoid = b.Bone(Path(upperPath, Leaf(kDeltoid, side)));
  b.Add(deltoid, *meshes::Sphere(0.125f * l, 14, 9, sleeve), TranslateScale({0.f, 0.f, 0.f}, {1.f, 0.95f, 1.f}), 0.025f);

  GameObject* bicep = b.Bone(Path(upperPath, Leaf(kBicep, side)));
  b.Add(bicep, *meshes::Capsule(0.092f * l, 0.36f, 14, 4, arm), Translate({0.f, 0.f, 0.f}), 0.01f);
  // This ball sits off the arm's axis along z and has three times the capsule's swell, so the
  // bicep bulges to one side instead of thickening evenly.
  b.Add(bicep, *meshes::Sphere(0.078f * l, 12, 8, arm), TranslateScale({0.f, 0.f, 0.045f * l}, {0.95f, 1.4f, 0.8f}), 0.03f);
  if (look.outfit == O::Tee)
    b.Add(bicep, *meshes::Cylinder(0.107f * l, 0.1f, 14, look.shirt), Translate({0.f, 0.1f, 0.f}));

  // The elbow ball rides the lower arm itself, so it keeps its size while the muscle bones on
  // either side scale.
  GameObject* lower = b.Bone(std::string(lowerPath));
  b.Add(lower, *meshes::Sphere(0.085f * l, 12, 8, arm), Translate({0.f, 0.f, 0.f}));
  GameObject* forearm = b.Bone(Path(lowerPath, Leaf(kForearm, side)));
  b.Add(forearm, *meshes::Sphere(0.092f * l, 12, 8, arm), TranslateScale({0.f, 0.04f, 0.01f}, {1.f, 1.5f, 1.f}), 0.02f);
  b.Add(forearm, *meshes::Capsule(0.075f * l, 0.3f, 12, 3, arm), Translate({0.f, -0.04f, 0.f}));
  b.Add(forearm, *meshes::Cylinder(0.086f * l, 0.075f, 14, look.wristband), Translate({0.f, -0.15f, 0.f}));

  GameObject* hand = b.Bone(std::string(handPath));
  b.Add(hand, *meshes::Sphere(0.1f * l, 14, 9, look.skin), TranslateScale({0.f, -0.07f, 0.01f}, {1.f, 1.08f, 0.95f}));
  b.Add(hand, *meshes::Sphere(0.04f * l, 8, 6, look.skin), Translate({-0.06f * side * l, -0.04f, 0.06f * l}));
}

// Legs have no muscle bones and pass no swell, so muscle growth leaves them alone; only the
// build's limb factor sizes them.
void BuildLeg(Builder& b, const HeroLook& look, const Proportions& pr, int side) {
  const float l = pr.limb;
  GameObject* thigh = b.Bone(std::string(side < 0 ? bones::kUpperLegL : bones::kUpperLegR));
  b.Add(thigh, *meshes::Capsule(0.14f * l, 0.36f, 14, 4, look.shorts), Translate({0.f, -0.12f, 0.f}));
  b.Add(thigh, *meshes::Capsule(0.118f * l, 0.5f, 14, 4, look.skin), Translate({0.f, -0.22f, 0.f}));
  GameObject* shin = b.Bone(std::string(side < 0 ? bones::kLowerLegL : bones::kLowerLegR));
  b.Add(shin, *meshes::Capsule(0.1f * l, 0.44f, 14, 4, look.skin), Translate({0.f, -0.19f, 0.f}));
  b.Add(shin, *meshes::Cylinder(0.098f * l, 0.08f, 14, Shade(look.shoes, 0.92f)), Translate({0.f, -0.36f, 0.f}));
  GameObject* foot = b.Bone(std::string(side < 0 ? bones::kFootL : bones::kFootR));
  b.Add(foot, *meshes::RoundedBox({0.19f * l, 0.13f, 0.31f}, 0.06f, 3, look.shoes), Translate({0.f, 0.f, 0.05f}));
  b.Add(foot, *meshes::RoundedBox({0.2f * l, 0.045f, 0.32f}, 0.02f, 2, Shade(look.shoes, 0.78f)),
        Translate({0.f, -0.06f, 0.05f}));
}

void BuildHead(Builder& b, const HeroLook& look, const Proportions& pr, bool underHat) {
  using H = HeroLook::Hair;
  const Color dark(0.09f, 0.07f, 0.07f, 1.f);
  const float s = pr.head;
  GameObject* head = b.Bone(std::string(bones::kHead));
  const glm::vec3 c(0.f, 0.17f, 0.f);  // the head's centre on its bone
  // Offsets from c are multiplied by s but c itself is not, so the head grows or shrinks about a
  // fixed point and its features keep their place on it. For Broad, r is 0.2 * 0.92 = 0.184 and
  // the eyes sit 0.175 * 0.92 = 0.161 forward.
  const float r = 0.2f * s;
  b.Add(head, *meshes::Sphere(r, 20, 14, look.skin), TranslateScale(c, {1.f, 1.05f, 0.96f}));
  for (int side : {-1, 1}) {
    b.Add(head, *meshes::Sphere(1.f, 10, 6, dark),
          TranslateScale(c + glm::vec3(0.075f * side, 0.f, 0.175f) * s, glm::vec3(0.03f, 0.042f, 0.016f) * s));
    b.Add(head, *meshes::RoundedBox(glm::vec3(0.085f, 0.022f, 0.025f) * s, 0.008f, 1, dark),
          TranslateRotate(c + glm::vec3(0.08f * side, 0.058f, 0.172f) * s, 8.f * side, {0, 0, 1}));
    b.Add(head, *meshes::Sphere(1.f, 8, 6, Shade(look.skin, 0.95f)),
          TranslateScale(c + glm::vec3(0.198f * side, -0.01f, 0.f) * s, glm::vec3(0.025f, 0.05f, 0.04f) * s));
  }
  b.Add(head, *meshes::Sphere(0.034f * s, 8, 6, Shade(look.skin, 0.93f)), Translate(c + glm::vec3(0.f, -0.04f, 0.19f) * s));
  if (!look.beard)
    b.Add(head, *meshes::RoundedBox(glm::vec3(0.07f, 0.014f, 0.02f) * s, 0.006f, 1, dark),
          Translate(c + glm::vec3(0.f, -0.1f, 0.162f) * s));

  const Color hair = look.hairColour;
  if (underHat) {
    // Only what a hat leaves showing: a band at the back of the head.
    if (look.hair != H::Bald)
      b.Add(head, *meshes::RoundedBox(glm::vec3(0.36f, 0.1f, 0.14f) * s, 0.04f, 2, hair),
            Translate(c + glm::vec3(0.f, -0.02f, -0.13f) * s));
  } else {
    // A flattened sphere a little larger than the head. At s = 1 its top is 0.105 + 0.214 * 0.62 =
    // 0.238 above c, over the scalp at 0.21.
    const auto cap = [&] {
      b.Add(head, *meshes::Sphere(r * 1.07f, 18, 10, hair),
            TranslateScale(c + glm::vec3(0.f, 0.105f, -0.035f) * s, {1.f, 0.62f, 1.03f}));
    };
    switch (look.hair) {
      case H::Short:
        cap();
        break;
      case H::Spiky:
        cap();
        for (int i = 0; i < 5; ++i) {
          // Five cones share one root and fan out at -50, -25, 0, 25 and 50 degrees.
          const float a = -50.f + 25.f * static_cast<float>(i);
          b.Add(head, *meshes::Cone(0.06f * s, 0.17f * s, 8, hair),
                place::TranslateYXZScale(c + glm::vec3(0.f, 0.16f, -0.03f) * s,
                                         glm::vec3(-0.35f, 0.f, glm::radians(a))));
        }
        break;
      case H::Long:
        cap();
        b.Add(head, *meshes::RoundedBox(glm::vec3(0.4f, 0.36f, 0.14f) * s, 0.06f, 2, hair),
              Translate(c + glm::vec3(0.f, -0.06f, -0.13f) * s));
        break;
      case H::Bald:
        break;
    }
  }
  // Beard and headband are built under a hat too. The beard takes the hair colour, so a bald look
  // still needs one.
  if (look.beard)
    b.Add(head, *meshes::RoundedBox(glm::vec3(0.3f, 0.15f, 0.16f) * s, 0.06f, 2, hair),
          Translate(c + glm::vec3(0.f, -0.13f, 0.11f) * s));
  if (look.headband)
    b.Add(head, *meshes::Cylinder(0.196f * s, 0.055f, 18, look.wristband),
          TranslateScale(c + glm::vec3(0.f, 0.075f, 0.f) * s, {1.f, 1.f, 0.97f}));
}

}  // namespace

// Can run again on the same body: bones already there are reused without being moved. It must run
// before the skin is built, or Bone hangs the muscle pieces on the parent bone, without the
// offsets given here.
std::vector<MuscleBone> AddHeroMuscleBones(GameObject& body, const HeroLook& look) {
  const float m = ProportionsOf(look.build).muscle;
  // Scales the change from 1, not the factor itself, so an axis at 1 stays at 1. With Broad's 1.15
  // a bicep width of 1.5 becomes 1 + 0.5 * 1.15 = 1.575; with Lean's 0.92 it becomes 1.46.
  const auto grow = [m](glm::vec3 full) { return glm::vec3(1.f) + (full - glm::vec3(1.f)) * m; };
  std::vector<MuscleBone> out;
  const auto add = [&](std::string_view parent, std::string leaf, glm::vec3 at, glm::vec3 start, glm::vec3 finish) {
    GameObject* p = body.Find(parent);
    if (!p) {
      engine::Log::Warning("AddHeroMuscleBones: no bone " + std::string(parent) + " under " + body.Name() +
                           "; build the rig with BuildHumanoidRig first");
      return;
    }
    GameObject* bone = p->Find(leaf);
    if (!bone) {
      bone = GameObject::Create(leaf, p);
      bone->GetTransform().SetLocalPosition(at);
    }
    out.push_back({bone, start, grow(finish)});
  };
  add(bones::kChest, std::string(kChestMuscle), {0.f, 0.16f, 0.f}, {0.9f, 0.96f, 0.84f}, {1.15f, 1.05f, 1.24f});
  for (int side : {-1, 1}) {
    const std::string_view upper = side < 0 ? bones::kUpperArmL : bones::kUpperArmR;
    const std::string_view lower = side < 0 ? bones::kLowerArmL : bones::kLowerArmR;
    add(upper, std::string(kDeltoid) + Side(side), {0.f, -0.03f, 0.f}, glm::vec3(0.82f), {1.32f, 1.26f, 1.32f});
    add(upper, std::string(kBicep) + Side(side), {0.f, -0.17f, 0.f}, {0.8f, 0.96f, 0.8f}, {1.5f, 1.06f, 1.55f});
    add(lower, std::string(kForearm) + Side(side), {0.f, -0.12f, 0.f}, {0.84f, 0.97f, 0.84f}, {1.38f, 1.03f, 1.38f});
  }
  return out;
}

HeroSkin BuildHeroSkin(GameObject& body, const HeroLook& look, bool underHat) {
  const Proportions pr = ProportionsOf(look.build);
  Builder b(body);
  BuildTorso(b, look, pr);
  for (int side : {-1, 1}) {
    BuildArm(b, look, pr, side);
    BuildLeg(b, look, pr, side);
  }
  BuildHead(b, look, pr, underHat);
  return b.Take();
}

// The key is the whole look plus the hat state, so one look takes up to two entries, which last
// until the program ends.
HeroSkin SharedHeroSkin(GameObject& body, const HeroLook& look, bool underHat) {
  struct Kept {
    HeroLook look;
    bool underHat = false;
    HeroSkin skin;
    std::vector<std::string> bonePaths;  // under the body, in the order the weights index them
  };
  static std::vector<Kept> kept;
  auto it = std::find_if(kept.begin(), kept.end(), [&](const Kept& k) { return k.underHat == underHat && k.look == look; });
  if (it == kept.end()) {
    Kept k{look, underHat, BuildHeroSkin(body, look, underHat), {}};
    // Bone pointers belong to the body built first, so each is turned into a path of names that
    // can be found again under another body. The walk goes upward and prepends each name; the body
    // itself yields an empty path.
    for (GameObject* bone : k.skin.bones) {
      std::string path;
      for (GameObject* g = bone; g && g != &body; g = g->Parent()) path = path.empty() ? g->Name() : g->Name() + "/" + path;
      k.bonePaths.push_back(std::move(path));
    }
    HeroSkin built = k.skin;
    kept.push_back(std::move(k));
    return built;
  }
  // The mesh pointer is shared, while weights and deltas are copied because AddHeroSkinRenderer
  // moves them away. The bones must keep the stored order, nulls included, since the weights refer
  // to them by index.
  HeroSkin skin;
  skin.mesh = it->skin.mesh;
  skin.weights = it->skin.weights;
  skin.muscleDeltas = it->skin.muscleDeltas;
  skin.bones.reserve(it->bonePaths.size());
  // A bone the cached rig had but this one lacks comes back null, and the binding says so.
  for (const std::string& path : it->bonePaths) skin.bones.push_back(path.empty() ? &body : body.Find(path));
  return skin;
}

engine::SkinnedMeshRenderer* AddHeroSkinRenderer(GameObject& parent, GameObject& body, const std::string& name,
                                                 HeroSkin skin) {
  GameObject* holder = GameObject::Create(name, &parent);
  auto* r = holder->AddComponent<engine::SkinnedMeshRenderer>(skin.mesh, engine::DefaultMaterial());
  // The Muscle shape is added only after a successful bind. The arrays are moved out of skin,
  // which is this function's own copy.
  if (!r->Bind(body, std::move(skin.bones), std::move(skin.weights))) return nullptr;
  r->AddBlendShape("Muscle", std::move(skin.muscleDeltas));
  return r;
}

}  // namespace content
