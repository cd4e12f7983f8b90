/*
 * Turns an obstacle kind into the prefabs that can stand for it. TemplatesOf picks the builder for
 * a kind, and OrdinaryKinds lists the kinds to ask it for. Each builder returns a prefab whose
 * lambda adds the game component, sets its type and tuning, attaches visuals and bodies, and adds
 * a trigger that points back to the component. The hero comes from negative z, so wall triggers
 * and tool sockets have negative z, while floors reach mostly behind the obstacle.
 */
#include "content/obstacles/obstacle_templates.h"

#include <string>

#include <glm/gtc/matrix_transform.hpp>

#include "content/meshes/mesh_transforms.h"
#include "content/obstacles/loot_templates.h"
#include "content/obstacles/obstacle_looks.h"
#include "content/obstacles/spinner.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "game/character/trigger_listeners.h"
#include "game/obstacles/brick.h"
#include "game/obstacles/obstacle_cardboard_boxes.h"
#include "game/obstacles/obstacle_choose.h"
#include "game/obstacles/obstacle_death_wall.h"
#include "game/obstacles/obstacle_death_wall_arcs.h"
#include "game/obstacles/obstacle_fractured_wall.h"
#include "game/obstacles/obstacle_jumper.h"
#include "game/obstacles/obstacle_simple_block.h"
#include "game/obstacles/obstacle_treadmill.h"

namespace content {

namespace {

using game::ObstacleType;
using game::ToolType;
using namespace looks::colors;
using engine::meshes::Append;

using place::Translate;
using place::TranslateEuler;

// A trigger area that tells the hero's listener which obstacle it belongs to.
engine::GameObject* AddTrigger(engine::GameObject& root, game::ObstacleBase* obstacle, glm::vec3 size, glm::vec3 center,
                               const std::string& name = "Trigger") {
  engine::GameObject* g = engine::GameObject::Create(name, &root);
  // The box is centred on this child, so the child's position does the work of a collider offset.
  g->GetTransform().SetLocalPosition(center);
  g->AddComponent<engine::BoxCollider>(size)->SetIsTrigger(true);
  g->AddComponent<TriggerListenerObstacle>()->SetObstacleLink(obstacle);
  return g;
}

// Loose pieces land on this rather than dropping through the road at once.
void AddFloor(engine::GameObject& root, float width, float length) {
  engine::GameObject* floor = engine::GameObject::Create("Floor", &root);
  // The top of the slab is level with the road at y 0. It starts 2 units in front of the obstacle:
  // a length of 14 covers z -2 to 12.
  floor->GetTransform().SetLocalPosition({0.f, -0.25f, length * 0.5f - 2.f});
  floor->AddComponent<engine::BoxCollider>(glm::vec3(width, 0.5f, length));
}

// One cell is a brick plus its gap. The number of rows is fixed here, while the number of columns
// comes from the wall's width. The flags choose the transparent material with splinters, the
// banded note mesh, and the sideways shift of odd rows.
struct WallStyle {
  float cellW, cellH;
  int rows;
  float depth;
  engine::Color color;
  bool glass = false;
  bool money = false;
  bool stagger = false;
};

// Half walls share the style of their full wall, as only the width differs. Rows times cell height
// gives 5 for all styles but the fence, which is 3 high: stone has 4 rows of 1.25, brick 8 of
// 0.625. Kinds not named here get the brick style.
WallStyle StyleOf(ObstacleType kind) {
  switch (kind) {
    case ObstacleType::FracturedWallGlass:
    case ObstacleType::FracturedWallGlassHalf: return {2.5f, 1.25f, 4, 0.2f, kGlass, true};
    case ObstacleType::FracturedWallStone:
    case ObstacleType::FracturedWallStoneHalf: return {10.f / 6.f, 1.25f, 4, 0.8f, kStone};
    case ObstacleType::FracturedWallFence: return {0.625f, 3.f, 1, 0.15f, kWood};
    case ObstacleType::FracturedWallMoney:
    case ObstacleType::FracturedWallMoneyHalf: return {1.25f, 0.5f, 10, 0.6f, kMoney, false, true};
    case ObstacleType::FracturedWallGold:
    case ObstacleType::FracturedWallGoldHalf: return {1.25f, 0.625f, 8, 0.5f, kGold, false, false, true};
    default: return {1.25f, 0.625f, 8, 0.5f, kBrick, false, false, true};
  }
}

// A new half kind has to be added here too, or it is built at full width.
bool IsHalf(ObstacleType kind) {
  switch (kind) {
    case ObstacleType::FracturedWallBrickHalf:
    case ObstacleType::FracturedWallGlassHalf:
    case ObstacleType::FracturedWallStoneHalf:
    case ObstacleType::FracturedWallMoneyHalf:
    case ObstacleType::FracturedWallGoldHalf: return true;
    default: return false;
  }
}

engine::MeshPtr BrickMesh(const WallStyle& s) {
  const glm::vec3 size(s.cellW - 0.06f, s.cellH - 0.06f, s.depth);
  if (!s.money) return looks::SharedBox(size, s.color);
  // A stack of notes with its paper band.
  auto m = std::make_shared<engine::Mesh>("notes");
  Append(*m, *engine::meshes::Box(size, s.color), glm::mat4(1.f));
  // The band is 0.02 larger than the stack in height and depth, so its faces do not coincide with
  // those of the notes.
  Append(*m, *engine::meshes::Box({0.25f, size.y + 0.02f, size.z + 0.02f}, kMoneyBand), glm::mat4(1.f));
  return m;
}

}  // namespace

// TemplatesOf asks this before its own switch. The Random kinds are not walls in this sense: they
// are resolved there to a choice of these.
bool IsFracturedWallKind(ObstacleType kind) {
  switch (kind) {
    case ObstacleType::FracturedWallBrick:
    case ObstacleType::FracturedWallBrickHalf:
    case ObstacleType::FracturedWallGlass:
    case ObstacleType::FracturedWallGlassHalf:
    case ObstacleType::FracturedWallStone:
    case ObstacleType::FracturedWallStoneHalf:
    case ObstacleType::FracturedWallFence:
    case ObstacleType::FracturedWallMoney:
    case ObstacleType::FracturedWallMoneyHalf:
    case ObstacleType::FracturedWallGold:
    case ObstacleType::FracturedWallGoldHalf: return true;
    default: return false;
  }
}

// Builds the wall twice in the same place, as one merged mesh that starts hidden and as separate
// bricks with bodies. Both loops use the same position formula, and a change to one must be made
// in the other, or the wall jumps when one version replaces the other.
engine::Prefab FracturedWallTemplate(ObstacleType kind, bool interactOnHit) {
  return engine::Prefab(std::string(game::Name(kind)), [kind, interactOnHit](engine::GameObject& root) {
    const WallStyle style = StyleOf(kind);
    const float width = IsHalf(kind) ? kHalfWallWidth : kFullWallWidth;
    // Adding a half before the cut rounds to the nearest whole number. For a width of 10 and stone
    // cells of 10/6 the ratio is 6 only up to float error, and plain truncation could give 5.
    const int cols = static_cast<int>(width / style.cellW + 0.5f);
    auto* wall = root.AddComponent<game::ObstacleFracturedWall>();
    wall->type = kind;
    wall->interactOnHit = interactOnHit;
    const engine::MaterialPtr material = style.glass ? looks::Transparent() : looks::Solid();
    const engine::MeshPtr brickMesh = BrickMesh(style);

    // The solid version: every brick merged into one mesh, no bodies.
    const std::string fullKey = std::string(game::Name(kind)) + " full";
    // The key holds only the kind, so templates that differ in interactOnHit share this mesh.
    // Capturing by reference is fine because SharedMesh calls the builder before it returns, or
    // not at all.
    engine::MeshPtr full = looks::SharedMesh(fullKey, [&style, cols] {
      const WallStyle& buildStyle = style;
      const int buildCols = cols;
      auto m = std::make_shared<engine::Mesh>("wall");
      const engine::MeshPtr b = BrickMesh(buildStyle);
      for (int row = 0; row < buildStyle.rows; ++row)
        for (int col = 0; col < buildCols; ++col) {
          // Odd rows move a quarter of a cell to the right, 0.3125 for a brick, so vertical joints
          // do not line up from row to row.
          const float shift = buildStyle.stagger && row % 2 ? 0.25f * buildStyle.cellW : 0.f;
          // The columns are centred on x 0: with 8 cells of 1.25 the first brick is at 0.625 - 5 =
          // -4.375 and the last at 4.375, before the shift.
          const float x = (col + 0.5f) * buildStyle.cellW - buildCols * buildStyle.cellW * 0.5f + shift;
          Append(*m, *b, Translate({x, (row + 0.5f) * buildStyle.cellH, 0.f}));
        }
      return m;
    });
    wall->fullWallRoot = looks::AddMesh(&root, "FullWall", full, glm::vec3(0.f), material);
    wall->fullWallRoot->SetActive(false);

    wall->bricksRoot = engine::GameObject::Create("Bricks", &root);
    const int layer = engine::Layers::NameToLayer("LevelStuff");
    for (int row = 0; row < style.rows; ++row)
      for (int col = 0; col < cols; ++col) {
        const float shift = style.stagger && row % 2 ? 0.25f * style.cellW : 0.f;
        const float x = (col + 0.5f) * style.cellW - cols * style.cellW * 0.5f + shift;
        engine::GameObject* b = looks::AddMesh(wall->bricksRoot, "Brick", brickMesh, {x, (row + 0.5f) * style.cellH, 0.f}, material);
        b->SetLayer(layer);
        // The collider matches the visible brick, gap included, so neighbours do not touch while
        // the wall stands.
        b->AddComponent<engine::BoxCollider>(glm::vec3(style.cellW - 0.06f, style.cellH - 0.06f, style.depth));
        auto* body = b->AddComponent<engine::Rigidbody>();
        body->SetMass(0.4f);
        // A kinematic body is not moved by gravity or by hits, so the wall stays up until its
        // bricks are released.
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        // A light brick can move far in one physics step; continuous detection keeps it from
        // passing through thin colliders in between.
        body->SetCollisionDetection(engine::CollisionDetectionMode::Continuous);
        // Bricks are listed row by row from the ground up, left to right.
        wall->_allBricks.emplace_back(b->AddComponent<game::Brick>());
      }
    const float height = style.rows * style.cellH;
    // The wall component gets the nominal size of the face, not counting the shift of odd rows.
    wall->faceWidth = width;
    wall->faceHeight = height;
    wall->hitColor = style.color;
    if (style.glass) {
      // Dozens of small splinters rather than a few big panes: a pane's worth of glass in each cell.
      wall->shardCount = IsHalf(kind) ? 44 : 80;
      // At alpha 0.7 the splinters are denser than the pane, whose alpha is 0.45.
      wall->shardTint = {0.78f, 0.95f, 1.f, 0.7f};
    }
    // The area covers z -4 to -2 over the whole face, so the hero enters it before reaching the
    // bricks.
    AddTrigger(root, wall, {width, height, 2.f}, {0.f, height * 0.5f, -3.f});
    AddFloor(root, width + 4.f, 14.f);
    // Named for the wall's kind: burst copies are reused by name, and each kind has its colour.
    wall->_fxLink = BurstFx("WallBurst" + std::string(game::Name(kind)), style.color);
  });
}

// One builder for three kinds: Barrels get five capsules in two colours, the others a pyramid of
// six boxes. Unlike wall bricks, these bodies are not made kinematic, so the pile is held up by
// its own contacts.
engine::Prefab BoxPileTemplate(ObstacleType kind) {
  return engine::Prefab(std::string(game::Name(kind)), [kind](engine::GameObject& root) {
    auto* pile = root.AddComponent<game::ObstacleCardboardBoxes>();
    pile->type = kind;
    pile->hitColor = kind == ObstacleType::Barrels ? kSteel : kind == ObstacleType::WoodenBoxes ? kCrate : kCardboard;
    // The shape argument is a plain function pointer, so only lambdas that capture nothing can be
    // passed. The collider is added before the body.
    auto addBody = [&root](const std::string& name, engine::MeshPtr mesh, glm::vec3 pos, engine::Collider* (*shape)(engine::GameObject*)) {
      engine::GameObject* g = looks::AddMesh(&root, name, std::move(mesh), pos);
      shape(g);
      auto* body = g->AddComponent<engine::Rigidbody>();
      body->SetMass(0.5f);
      body->SetDrag(0.2f);
    };
    if (kind == ObstacleType::Barrels) {
      const engine::MeshPtr blue = looks::SharedMesh("barrel blue", [] {
        auto m = std::make_shared<engine::Mesh>("barrel");
        Append(*m, *engine::meshes::Cylinder(0.45f, 1.1f, 14, kBarrelBlue), glm::mat4(1.f));
        // The bands are 0.02 wider in radius than the barrel, so they stand out from its side.
        Append(*m, *engine::meshes::Cylinder(0.47f, 0.08f, 14, kSteel), Translate({0.f, 0.3f, 0.f}));
        Append(*m, *engine::meshes::Cylinder(0.47f, 0.08f, 14, kSteel), Translate({0.f, -0.3f, 0.f}));
        return m;
      });
      const engine::MeshPtr red = looks::SharedMesh("barrel red", [] {
        auto m = std::make_shared<engine::Mesh>("barrel");
        Append(*m, *engine::meshes::Cylinder(0.45f, 1.1f, 14, kBarrelRed), glm::mat4(1.f));
        Append(*m, *engine::meshes::Cylinder(0.47f, 0.08f, 14, kSteel), Translate({0.f, 0.3f, 0.f}));
        Append(*m, *engine::meshes::Cylinder(0.47f, 0.08f, 14, kSteel), Translate({0.f, -0.3f, 0.f}));
        return m;
      });
      // Barrels are 1.1 high, so the four on the road have their centres at 0.55 and the fifth, at
      // 1.65, stands on top between the middle two. The small steps in z break up the straight
      // row.
      const glm::vec3 spots[] = {{-1.5f, 0.55f, 0.f}, {-0.5f, 0.55f, 0.3f}, {0.5f, 0.55f, 0.f}, {1.5f, 0.55f, 0.3f}, {0.f, 1.65f, 0.15f}};
      // The counter alternates the colours: barrels 0, 2 and 4 are blue, 1 and 3 are red.
      int i = 0;
      for (glm::vec3 p : spots)
        addBody("Barrel", i++ % 2 ? red : blue, p, [](engine::GameObject* g) -> engine::Collider* {
          return g->AddComponent<engine::CapsuleCollider>(0.45f, 1.1f);
        });
    } else {
      const bool crates = kind == ObstacleType::WoodenBoxes;
      // This has to agree with the box sizes written out in the mesh builder below, because rows
      // are stacked by it.
      const float s = crates ? 1.2f : 1.1f;
      const engine::MeshPtr box = looks::SharedMesh(crates ? "crate" : "cardboard", [crates] {
        auto m = std::make_shared<engine::Mesh>(crates ? "crate" : "cardboard");
        if (crates) {
          Append(*m, *engine::meshes::Box({1.2f, 1.2f, 1.2f}, kCrate), glm::mat4(1.f));
          // The planks are 0.04 larger than the crate in width and depth, so they stick out by
          // 0.02 on each side.
          for (float y : {-0.3f, 0.3f})
            Append(*m, *engine::meshes::Box({1.24f, 0.12f, 1.24f}, {0.38f, 0.24f, 0.13f, 1.f}), Translate({0.f, y, 0.f}));
        } else {
          Append(*m, *engine::meshes::Box({1.1f, 1.1f, 1.1f}, kCardboard), glm::mat4(1.f));
          Append(*m, *engine::meshes::Box({0.2f, 1.12f, 1.12f}, {0.90f, 0.80f, 0.60f, 1.f}), glm::mat4(1.f));
        }
        return m;
      });
      // The rows hold 3, 2 and 1 boxes.
      for (int row = 0; row < 3; ++row)
        for (int i = 0; i < 3 - row; ++i) {
          // Each row is centred on x 0. For crates the step is 1.25, so the bottom row is at
          // -1.25, 0 and 1.25, the middle one at -0.625 and 0.625, and the top box at 0.
          const float x = (i - (2 - row) * 0.5f) * (s + 0.05f);
          addBody("Box", box, {x, s * (row + 0.5f), 0.f}, [](engine::GameObject* g) -> engine::Collider* {
            // Without a capture the lambda cannot read s, so one size, between the 1.1 of
            // cardboard and the 1.2 of a crate, serves both.
            return g->AddComponent<engine::BoxCollider>(glm::vec3(1.15f));
          });
        }
    }
    AddTrigger(root, pile, {4.5f, 3.f, 1.5f}, {0.f, 1.5f, -1.2f});
    AddFloor(root, 8.f, 10.f);
  });
}

namespace {
// Glowing, unlit and added onto what is behind: the arcs light up the iron they run over.
engine::MaterialPtr ArcMaterial() {
  static engine::MaterialPtr m = [] {
    auto mat = std::make_shared<engine::Material>(engine::ShaderKind::Unlit, "DeathWallArcs");
    mat->blend = engine::BlendMode::Additive;
    // Drawn in the transparent queue, the arcs come after the opaque iron, which has to be in the
    // picture before light can be added to it.
    mat->renderQueue = engine::RenderQueue::Transparent;
    // Without depth writes, overlapping arcs do not cut pieces out of each other and their light
    // adds up.
    mat->depthWrite = false;
    mat->cullBackFaces = false;
    return mat;
  }();
  return m;
}
}  // namespace

// Prepares the whole and the flying state side by side. MainWall and BrokenWall draw the same
// panel in the same place, but only the broken one has a collider and a body, and it starts
// inactive, as does the shock root.
engine::Prefab DeathWallTemplate() {
  return engine::Prefab("DeathWall", [](engine::GameObject& root) {
    auto* wall = root.AddComponent<game::ObstacleDeathWall>();
    wall->type = ObstacleType::DeathWall;
    const engine::MeshPtr panel = looks::SharedMesh("death wall", [] {
      auto m = std::make_shared<engine::Mesh>("death wall");
      // The panel's front face is at z -0.2 and the stripes span -0.255 to -0.205, so they lie
      // just in front of it and do not share its plane.
      Append(*m, *engine::meshes::Box({kFullWallWidth, 5.f, 0.4f}, kIron), Translate({0.f, 2.5f, 0.f}));
      // Hazard stripes along the bottom and the top, facing the hero.
      for (float y : {0.35f, 4.65f})
        for (int i = 0; i < 10; ++i)
          Append(*m, *engine::meshes::Box({1.f, 0.5f, 0.05f}, i % 2 ? kHazardBlack : kHazardYellow),
                 TranslateEuler({-4.5f + i, y, -0.23f}, {0.f, 0.f, 20.f}));
      return m;
    });
    wall->mainWall = looks::AddMesh(&root, "MainWall", panel);
    engine::GameObject* broken = looks::AddMesh(&root, "BrokenWall", panel);
    // The mesh has its origin on the ground, so the collider is raised by half the height to cover
    // it.
    broken->AddComponent<engine::BoxCollider>(glm::vec3(kFullWallWidth, 5.f, 0.4f))->SetCenter({0.f, 2.5f, 0.f});
    wall->brokenWall = broken->AddComponent<engine::Rigidbody>();
    wall->brokenWall->SetMass(1.f);
    wall->brokenWall->SetIsKinematic(true);
    wall->brokenWall->SetUseGravity(false);
    // The flying panel breaks what it hits on its way.
    engine::GameObject* flying = engine::GameObject::Create("FlyingTrigger", broken);
    flying->GetTransform().SetLocalPosition({0.f, 2.5f, 0.f});
    // As a child of the broken panel this trigger flies along with it. It is 1 deep against the
    // panel's 0.4, so it reaches 0.3 beyond each face and touches things before the panel does.
    flying->AddComponent<engine::BoxCollider>(glm::vec3(kFullWallWidth, 5.f, 1.f))->SetIsTrigger(true);
    flying->AddComponent<TriggerListenerEnemy>()->SetLinkedObstacle(wall);
    broken->SetActive(false);

    wall->shockFxRoot = engine::GameObject::Create("Shock", &root);
    for (int i = 0; i < 3; ++i) {
      engine::GameObject* arc = engine::GameObject::Create("Arc", wall->shockFxRoot);
      // The emitters stand at x -3, 0 and 3, and each is 2.5 wide, so together they spread sparks
      // from -4.25 to 4.25.
      arc->GetTransform().SetLocalPosition({-3.f + 3.f * i, 2.5f, -0.4f});
      auto* ps = arc->AddComponent<engine::ParticleSystem>();
      ps->looping = false;
      ps->playOnAwake = false;
      ps->duration = 0.6f;
      // Dense, saturated sparks: a few pale dots read as dust, not as a shock.
      ps->rateOverTime = 160.f;
      // At 160 sparks a second for 0.6 seconds, one emitter gives about 96 sparks for each shock.
      ps->startLifetime = {0.1f, 0.3f};
      ps->startSpeed = {3.f, 9.f};
      ps->startSize = {0.15f, 0.35f};
      ps->startColorMin = kArc;
      ps->startColorMax = {0.2f, 0.5f, 1.f, 1.f};
      ps->shape = engine::EmitShape::Box;
      ps->boxSize = {2.5f, 4.f, 0.2f};
      wall->fxParts.push_back(ps);
    }
    // The arcs stay awake outside the shock root, so a second shock restarts them at once.
    engine::GameObject* arcs = engine::GameObject::Create("Arcs", &root);
    arcs->GetTransform().SetLocalPosition({0.f, 2.5f, -0.3f});
    // The renderer starts with a material but no mesh, and is then handed to the arcs component
    // together with the area to cover.
    auto* arcRenderer = arcs->AddComponent<engine::MeshRenderer>(nullptr, ArcMaterial());
    wall->arcs = arcs->AddComponent<game::DeathWallArcs>();
    wall->arcs->renderer = arcRenderer;
    // One unit narrower than the wall and 0.6 lower, which keeps the arcs off the edges of the
    // panel.
    wall->arcs->area = {kFullWallWidth - 1.f, 4.4f};
    wall->shockFxRoot->SetActive(false);
    AddTrigger(root, wall, {kFullWallWidth, 5.f, 2.f}, {0.f, 2.5f, -1.5f});
    AddFloor(root, kFullWallWidth + 6.f, 24.f);
    // A shocked hero is thrown back several metres: ground for its tumble in front of the wall too,
    // or it falls through the road out of sight.
    engine::GameObject* apron = engine::GameObject::Create("Apron", &root);
    // The floor above is 24 long and begins at z -2. This slab covers z -12 to -2 at the same
    // height, so the two meet without a gap or a step.
    apron->GetTransform().SetLocalPosition({0.f, -0.25f, -7.f});
    apron->AddComponent<engine::BoxCollider>(glm::vec3(kFullWallWidth + 6.f, 0.5f, 10.f));
  });
}

engine::Prefab LandSawTemplate() {
  return engine::Prefab("LandSaw", [](engine::GameObject& root) {
    auto* saw = root.AddComponent<game::ObstacleSaw>();
    saw->type = ObstacleType::LandSaw;
    saw->hitColor = {1.f, 0.85f, 0.45f, 1.f};  // sparks off the teeth
    looks::AddMesh(&root, "Slot", looks::SharedBox({3.f, 0.1f, 0.5f}, kIron), {0.f, 0.05f, 0.f});
    const engine::MeshPtr disc = looks::SharedMesh("saw", [] {
      auto m = std::make_shared<engine::Mesh>("saw");
      // Turned about z, the disc has its axle along x, so the blade stands upright in line with
      // the hero's path.
      Append(*m, *engine::meshes::Cylinder(1.1f, 0.12f, 24, kSteel), TranslateEuler({0.f, 0.f, 0.f}, {0.f, 0.f, 90.f}));
      for (int i = 0; i < 16; ++i) {
        // Sixteen teeth at 22.5 degrees make a full circle. Turning each by the same angle keeps
        // its 0.2 side radial, so teeth reach from 1.05 to 1.25, past the disc's edge at 1.1.
        const float a = glm::radians(22.5f * i);
        Append(*m, *engine::meshes::Box({0.1f, 0.3f, 0.2f}, kSteel),
               TranslateEuler({0.f, 1.15f * std::sin(a), 1.15f * std::cos(a)}, {-22.5f * i, 0.f, 0.f}));
      }
      Append(*m, *engine::meshes::Cylinder(0.25f, 0.2f, 12, kIron), TranslateEuler({0.f, 0.f, 0.f}, {0.f, 0.f, 90.f}));
      return m;
    });
    // With its centre at 0.6 and teeth reaching 1.25, the blade is partly below the road and rises
    // to about 1.85.
    engine::GameObject* blade = looks::AddMesh(&root, "Blade", disc, {0.f, 0.6f, 0.f});
    // The spin is about the axle, at one and a half turns a second.
    blade->AddComponent<Spinner>()->degreesPerSecond = {-540.f, 0.f, 0.f};
    AddTrigger(root, saw, {0.6f, 2.f, 2.4f}, {0.f, 1.f, 0.f});
  });
}

engine::Prefab SimpleBlockTemplate(ObstacleType kind) {
  return engine::Prefab(std::string(game::Name(kind)), [kind](engine::GameObject& root) {
    auto* block = root.AddComponent<game::ObstacleSimpleBlock>();
    block->type = kind;
    block->hitColor = kWarning;
    // Only SimpleCubeMedium gets the large cube; any other kind passed in is built at 1.2.
    const float s = kind == ObstacleType::SimpleCubeMedium ? 2.f : 1.2f;
    looks::AddMesh(&root, "Cube", engine::meshes::RoundedBox(glm::vec3(s), 0.1f, 2, kWarning), {0.f, s * 0.5f, 0.f});
    // The trigger is 0.2 larger than the cube, so it reaches 0.1 past each face. The block gets no
    // solid collider here, so contact is noticed only through this area.
    AddTrigger(root, block, glm::vec3(s + 0.2f), {0.f, s * 0.5f, 0.f});
  });
}

engine::Prefab TreadmillTemplate() {
  return engine::Prefab("Treadmill", [](engine::GameObject& root) {
    constexpr float kLength = 12.f;
    auto* mill = root.AddComponent<game::ObstacleTreadmill>();
    mill->type = ObstacleType::Treadmill;
    mill->slowSpeed = 6.f;
    // The belt begins at the root and runs forward to z 12, unlike the walls, which are centred on
    // z 0.
    looks::AddMesh(&root, "Belt", looks::SharedBox({6.f, 0.2f, kLength}, kBelt), {0.f, 0.1f, kLength * 0.5f});
    engine::GameObject* stripes = engine::GameObject::Create("Stripes", &root);
    stripes->GetTransform().SetLocalPosition({0.f, 0.21f, 0.f});
    stripes->AddComponent<BeltScroll>()->length = kLength;
    // Eight stripes 1.5 apart fill the 12 units exactly, from 0.75 to 11.25, so the spacing stays
    // even where the end of the belt meets its start. A change of length needs a matching change
    // here.
    for (int i = 0; i < 8; ++i)
      looks::AddMesh(stripes, "Stripe", looks::SharedBox({5.6f, 0.02f, 0.4f}, kBeltStripe), {0.f, 0.f, 0.75f + 1.5f * i});
    for (float x : {-3.1f, 3.1f})
      looks::AddMesh(&root, "Rail", looks::SharedBox({0.2f, 0.4f, kLength}, kWarning), {x, 0.2f, kLength * 0.5f});
    // The area covers the full length of the belt, so the hero is inside it for as long as it runs
    // there.
    AddTrigger(root, mill, {6.f, 2.f, kLength}, {0.f, 1.f, kLength * 0.5f});
  });
}

// The two variants differ in height, speed, time and colour, and only the plain one has a fence.
engine::Prefab JumperTemplate(bool bonus) {
  return engine::Prefab(bonus ? "BonusJumper" : "Jumper", [bonus](engine::GameObject& root) {
    auto* jumper = root.AddComponent<game::ObstacleJumper>();
    jumper->type = bonus ? ObstacleType::BonusJumper : ObstacleType::Jumper;
    const float height = bonus ? 6.f : 4.f;
    // The hop starts and ends at height 0 and peaks halfway, at 4 units or 6 for the bonus.
    jumper->jumpCurve = engine::Curve::FromPoints({{0.f, 0.f}, {0.5f, height}, {1.f, 0.f}});
    jumper->jumpSpeed = bonus ? 22.f : 18.f;
    jumper->jumpTime = bonus ? 1.4f : 1.1f;
    const engine::Color color = bonus ? kGold : kRamp;
    jumper->hitColor = color;
    // Makes one ramp mesh for a given rise: a plank tilted to climb toward positive z, and a
    // darker plate that closes the high end at z 3.
    auto ramp = [color](float rise) {
      auto m = std::make_shared<engine::Mesh>("ramp");
      // The tilt follows from the rise over a run of 3: about 9.5 degrees for 0.5 and 25 degrees
      // for 1.4. The minus sign is what lifts the far end.
      Append(*m, *engine::meshes::Box({6.f, 0.2f, 3.2f}, color), TranslateEuler({0.f, rise * 0.5f, 1.5f}, {-glm::degrees(std::atan2(rise, 3.f)), 0.f, 0.f}));
      Append(*m, *engine::meshes::Box({6.f, rise, 0.2f}, {color.r * 0.8f, color.g * 0.8f, color.b * 0.8f, 1.f}), Translate({0.f, rise * 0.5f, 3.f}));
      return m;
    };
    // Both ramps are made up front in the same place, and only the low one is visible at first.
    jumper->fakeJumperRoot = looks::AddMesh(&root, "IdleRamp", ramp(0.5f));
    jumper->jumperRoot = looks::AddMesh(&root, "SprungRamp", ramp(1.4f));
    jumper->jumperRoot->SetActive(false);
    const engine::MeshPtr arrow = looks::SharedMesh("jump arrow", [] {
      auto m = std::make_shared<engine::Mesh>("arrow");
      Append(*m, *engine::meshes::Box({0.35f, 0.05f, 1.2f}, kWhite), Translate({0.f, 0.f, -0.4f}));
      // A cone with three sides serves as the arrowhead, tipped to lie along z like the shaft.
      Append(*m, *engine::meshes::Cone(0.5f, 0.8f, 3, kWhite), TranslateEuler({0.f, 0.f, 0.4f}, {90.f, 0.f, 0.f}));
      return m;
    });
    jumper->jumperArrowRoot = looks::AddMesh(&root, "HintArrow", arrow, {0.f, 0.15f, -3.f});
    if (!bonus) {
      const engine::MeshPtr fence = looks::SharedMesh("jump fence", [] {
        auto m = std::make_shared<engine::Mesh>("fence");
        // Eleven posts one unit apart run from x -5 to 5, the same span as the two rails.
        for (int i = 0; i < 11; ++i) Append(*m, *engine::meshes::Box({0.15f, 1.4f, 0.15f}, kWood), Translate({-5.f + i, 0.7f, 0.f}));
        for (float y : {0.5f, 1.1f}) Append(*m, *engine::meshes::Box({10.f, 0.15f, 0.1f}, kWood), Translate({0.f, y, 0.f}));
        return m;
      });
      jumper->fenceRoot = looks::AddMesh(&root, "Fence", fence, {0.f, 0.f, 10.f});
    }
    // Beyond the ramp: a hero that did not jump falls there.
    jumper->deathTrigger = engine::GameObject::Create("DeathTrigger", &root);
    // The area covers z 6 to 8, after the ramp's end at 3 and before the fence at 10.
    jumper->deathTrigger->GetTransform().SetLocalPosition({0.f, 1.f, 7.f});
    jumper->deathTrigger->AddComponent<engine::BoxCollider>(glm::vec3(kFullWallWidth, 2.f, 2.f))->SetIsTrigger(true);
    jumper->deathTrigger->AddComponent<TriggerListenerPlayerGravityDeath>();
    // Road-wide, so a hero that steers beside the ramp is thrown all the same.
    AddTrigger(root, jumper, {kFullWallWidth, 2.f, 1.f}, {0.f, 1.f, 0.5f});
  });
}

namespace {

// `ahead`: how far before the wall the bubbles float. A door opens only in its middle, so its
// bubbles come earlier: the hero must get from the side back to the doorway after taking one.
constexpr float kDoorBubblesAhead = 15.f;

// Makes one empty child for each x, in the order given, at negative z because the hero arrives
// from there. The objects belong to root; the vector only points to them.
std::vector<engine::GameObject*> AddSockets(engine::GameObject& root, std::initializer_list<float> xs, float y,
                                            float ahead = 9.f) {
  std::vector<engine::GameObject*> out;
  for (float x : xs) {
    engine::GameObject* s = engine::GameObject::Create("Socket", &root);
    s->GetTransform().SetLocalPosition({x, y, -ahead});
    out.push_back(s);
  }
  return out;
}

engine::MeshPtr FrameMesh() {
  return looks::SharedMesh("door frame", [] {
    auto m = std::make_shared<engine::Mesh>("frame");
    // The side slabs run from 1.75 to 5 on each side, which leaves an opening 3.5 wide, and the
    // lintel fills heights 4 to 5. The door leaves are sized to this 3.5 by 4 hole.
    for (float x : {-3.375f, 3.375f}) Append(*m, *engine::meshes::Box({3.25f, 5.f, 0.8f}, kStone), Translate({x, 2.5f, 0.f}));
    Append(*m, *engine::meshes::Box({3.5f, 1.f, 0.8f}, kStone), Translate({0.f, 4.5f, 0.f}));
    return m;
  });
}

}  // namespace

// Makes a wall with one correct tool. Its three bubbles are the same for each variant; only the
// tool in _rightTools and the prefab's name differ.
engine::Prefab ChoiceWallTemplate(ToolType right) {
  return engine::Prefab("BrickWall_" + std::string(game::Name(right)), [right](engine::GameObject& root) {
    auto* wall = root.AddComponent<game::ObstacleBrickWall>();
    wall->type = ObstacleType::BrickWall;
    // The right tool should be one of these three, as it is in the calls from TemplatesOf, or the
    // wall would not offer it.
    wall->_availableTools = {ToolType::Hammer, ToolType::Umbrella, ToolType::Extinguisher};
    wall->_rightTools = {right};
    wall->_toolsSockets = AddSockets(root, {-3.f, 0.f, 3.f}, 0.f);
    const int layer = engine::Layers::NameToLayer("DropToFloor");
    // A brick is its 1.25 by 0.625 cell less a gap of 0.06. The collider below repeats these
    // numbers and must change with them.
    const engine::MeshPtr brick = looks::SharedBox({1.19f, 0.565f, 0.5f}, kBrick);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        // Even rows run from -4.375 to 4.375, and odd rows are shifted right by 0.3125, a quarter
        // of a cell.
        const float x = -4.375f + 1.25f * col + (row % 2 ? 0.3125f : 0.f);
        engine::GameObject* b = looks::AddMesh(&root, "Brick", brick, {x, 0.3125f + 0.625f * row, 0.f});
        b->SetLayer(layer);
        b->AddComponent<engine::BoxCollider>(glm::vec3(1.19f, 0.565f, 0.5f));
        auto* body = b->AddComponent<engine::Rigidbody>();
        body->SetMass(0.4f);
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        wall->_allBricks.emplace_back(b->AddComponent<game::Brick>());
      }
    wall->rightTrigger = AddTrigger(root, wall, {kFullWallWidth, 5.f, 1.5f}, {0.f, 2.5f, -2.5f}, "RightTrigger");
    // Both triggers fill the same space and report to the same wall, so only one is left active: a
    // fresh wall starts with the death trigger on.
    wall->rightTrigger->SetActive(false);
    wall->deathTrigger = AddTrigger(root, wall, {kFullWallWidth, 5.f, 1.5f}, {0.f, 2.5f, -2.5f}, "DeathTrigger");
    AddFloor(root, kFullWallWidth + 4.f, 14.f);
  });
}

namespace {

// Shared by both door walls. Door must have _doorSets and doorTriggerRoot and be an obstacle the
// trigger listener can link to. The sinking flag picks a barred gate whose origin is at the middle
// of the opening, or else a leaf hung from its edge.
template <class Door>
Door* BuildDoorWall(engine::GameObject& root, std::initializer_list<ToolType> kinds, bool sinking) {
  auto* door = root.AddComponent<Door>();
  looks::AddMesh(&root, "Frame", FrameMesh());
  // Each kind gets its own coloured set in the same opening. The set and its leaf are recorded
  // together, so the door can switch a whole set or move just the leaf.
  for (ToolType kind : kinds) {
    engine::GameObject* set = engine::GameObject::Create(std::string(game::Name(kind)), &root);
    engine::GameObject* leaf = engine::GameObject::Create("Leaf", set);
    const engine::Color c = looks::KeyColor(kind);
    if (sinking) {
      looks::AddMesh(leaf, "Gate", looks::SharedBox({3.5f, 4.f, 0.3f}, c), {0.f, 2.f, 0.f});
      // Four bars 0.866 apart run from x -1.3 to about 1.3, evenly across the gate.
      for (int i = 0; i < 4; ++i)
        looks::AddMesh(leaf, "Bar", looks::SharedBox({0.15f, 4.f, 0.4f}, kSteel), {-1.3f + 0.866f * i, 2.f, -0.05f});
    } else {
      // The leaf turns about its hinge at the left edge of the opening.
      leaf->GetTransform().SetLocalPosition({-1.75f, 0.f, 0.f});
      // The leaf's origin is at -1.75, so an offset of 1.75 centres the closed door in the opening
      // while a turn of the leaf still swings it about its edge.
      looks::AddMesh(leaf, "Door", looks::SharedBox({3.5f, 4.f, 0.25f}, c), {1.75f, 2.f, 0.f});
      looks::AddMesh(leaf, "Lock", looks::SharedBox({0.4f, 0.6f, 0.1f}, kGold), {3.f, 2.f, -0.17f});
    }
    door->_doorSets.push_back({kind, set, leaf});
  }
  // Only this middle trigger is stored, so it can be switched apart from the two beside it.
  door->doorTriggerRoot = AddTrigger(root, door, {3.5f, 4.f, 1.f}, {0.f, 2.f, -1.f}, "DoorTrigger");
  // The walls beside the opening stop the hero too: only the door leads through.
  AddTrigger(root, door, {3.25f, 5.f, 1.f}, {-3.375f, 2.5f, -1.f}, "WallTrigger");
  // Widths of 3.25, 3.5 and 3.25 line up edge to edge, so the three triggers cover x -5 to 5
  // without a gap.
  AddTrigger(root, door, {3.25f, 5.f, 1.f}, {3.375f, 2.5f, -1.f}, "WallTrigger");
  return door;
}

}  // namespace

engine::Prefab KeyDoorTemplate() {
  return engine::Prefab("OneDoorWall", [](engine::GameObject& root) {
    auto* door = BuildDoorWall<game::ObstacleOneDoorWall>(root, {ToolType::KeyBlue, ToolType::KeyRed, ToolType::KeyGreen}, false);
    door->type = ObstacleType::OneDoorWall;
    // Two bubbles for three key colours, placed 15 units ahead instead of the usual 9.
    door->_toolsSockets = AddSockets(root, {-2.5f, 2.5f}, 0.f, kDoorBubblesAhead);
    // A glow over the opening that flashes when the right key opens the door.
    auto glow = std::make_shared<engine::Material>(engine::ShaderKind::Unlit, "DoorGlow");
    glow->SetColor("_Color", {1.f, 0.95f, 0.6f, 1.f});
    glow->SetFloat("_Alpha", 0.f);  // unseen but for the flash the door's own copy plays
    door->_materialLink = engine::MakeTransparent(glow);
    // At z -0.3 the glow is in front of both the door and its lock, whose front is at -0.22.
    engine::GameObject* overlay = looks::AddMesh(&root, "Glow", looks::SharedBox({3.5f, 4.f, 0.05f}, kWhite), {0.f, 2.f, -0.3f},
                                                 door->_materialLink);
    // AddMesh puts a MeshRenderer on the object it returns, so this lookup finds one.
    door->_changeInRender = overlay->GetComponent<engine::MeshRenderer>();
  });
}

// Uses the sinking gates, with one bubble for each of the three button colours.
engine::Prefab ButtonDoorTemplate() {
  return engine::Prefab("OneDoorWallSingle", [](engine::GameObject& root) {
    auto* door =
        BuildDoorWall<game::ObstacleOneDoorWallSingle>(root, {ToolType::ButtonBlue, ToolType::ButtonRed, ToolType::ButtonGreen}, true);
    door->type = ObstacleType::OneDoorWallSingle;
    door->_toolsSockets = AddSockets(root, {-3.f, 0.f, 3.f}, 0.f, kDoorBubblesAhead);
  });
}

// FillObstacleCatalog walks this list and asks TemplatesOf about each entry, so a new kind needs a
// place in both. The vector is static, so the reference stays valid after the call.
const std::vector<ObstacleType>& OrdinaryKinds() {
  static const std::vector<ObstacleType> kinds = {
      ObstacleType::BrickWall,          ObstacleType::OneDoorWall,          ObstacleType::LandSaw,
      ObstacleType::OneDoorWallSingle,  ObstacleType::SimpleCubeSmall,      ObstacleType::SimpleCubeMedium,
      ObstacleType::FracturedWallBrick, ObstacleType::FracturedWallBrickHalf, ObstacleType::FracturedWallGlass,
      ObstacleType::FracturedWallGlassHalf, ObstacleType::FracturedWallStone, ObstacleType::FracturedWallStoneHalf,
      ObstacleType::FracturedWallFence, ObstacleType::CardboardBoxes,       ObstacleType::Barrels,
      ObstacleType::WoodenBoxes,        ObstacleType::DeathWall,            ObstacleType::Jumper,
      ObstacleType::Treadmill,          ObstacleType::BonusJumper,          ObstacleType::FracturedWallMoney,
      ObstacleType::FracturedWallMoneyHalf, ObstacleType::FracturedWallGold, ObstacleType::FracturedWallGoldHalf,
      ObstacleType::RandomFracturedFull, ObstacleType::RandomFracturedHalf, ObstacleType::RandomBoxes,
      ObstacleType::RandomFracuredFullBonus, ObstacleType::RandomFracuredHalfBonus,
  };
  return kinds;
}

// Returns the variants that may stand for a kind. More than one entry means there is a choice to
// make, and an empty list means the kind has no template here.
std::vector<engine::Prefab> TemplatesOf(ObstacleType kind) {
  auto walls = [](std::initializer_list<ObstacleType> kinds) {
    std::vector<engine::Prefab> out;
    for (ObstacleType k : kinds) out.push_back(FracturedWallTemplate(k));
    return out;
  };
  if (IsFracturedWallKind(kind)) {
    // Some brick walls wait for the hit, so not every wall changes at 30 units.
    if (kind == ObstacleType::FracturedWallBrick) return {FracturedWallTemplate(kind), FracturedWallTemplate(kind, true)};
    return {FracturedWallTemplate(kind)};
  }
  switch (kind) {
    case ObstacleType::BrickWall:
      // One variant for each tool that can be the right one.
      return {ChoiceWallTemplate(ToolType::Hammer), ChoiceWallTemplate(ToolType::Umbrella), ChoiceWallTemplate(ToolType::Extinguisher)};
    case ObstacleType::OneDoorWall: return {KeyDoorTemplate()};
    case ObstacleType::OneDoorWallSingle: return {ButtonDoorTemplate()};
    case ObstacleType::LandSaw: return {LandSawTemplate()};
    case ObstacleType::SimpleCubeSmall:
    case ObstacleType::SimpleCubeMedium: return {SimpleBlockTemplate(kind)};
    case ObstacleType::CardboardBoxes:
    case ObstacleType::Barrels:
    case ObstacleType::WoodenBoxes: return {BoxPileTemplate(kind)};
    case ObstacleType::DeathWall: return {DeathWallTemplate()};
    case ObstacleType::Jumper: return {JumperTemplate(false)};
    case ObstacleType::BonusJumper: return {JumperTemplate(true)};
    case ObstacleType::Treadmill: return {TreadmillTemplate()};
    case ObstacleType::RandomFracturedFull:
      // A Random kind has no prefab of its own. It returns those of concrete kinds, so a copy made
      // from one carries the concrete type, not the Random one.
      return walls({ObstacleType::FracturedWallBrick, ObstacleType::FracturedWallGlass, ObstacleType::FracturedWallStone,
                    ObstacleType::FracturedWallFence});
    case ObstacleType::RandomFracturedHalf:
      // There is no fence here because it has no half-width kind.
      return walls({ObstacleType::FracturedWallBrickHalf, ObstacleType::FracturedWallGlassHalf, ObstacleType::FracturedWallStoneHalf});
    case ObstacleType::RandomBoxes:
      return {BoxPileTemplate(ObstacleType::CardboardBoxes), BoxPileTemplate(ObstacleType::Barrels),
              BoxPileTemplate(ObstacleType::WoodenBoxes)};
    case ObstacleType::RandomFracuredFullBonus: return walls({ObstacleType::FracturedWallMoney, ObstacleType::FracturedWallGold});
    case ObstacleType::RandomFracuredHalfBonus:
      return walls({ObstacleType::FracturedWallMoneyHalf, ObstacleType::FracturedWallGoldHalf});
    // Kinds built elsewhere end up here, so callers must be ready for an empty list.
    default: return {};
  }
}

}  // namespace content
