#include "content/level/level_templates.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "content/finales/wrestling_arena.h"
#include "content/finales/boss_arena.h"
#include "content/level/decor_pieces.h"
#include "content/level/level_visuals.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/track/track_generator.h"
#include "game/character/trigger_listeners.h"
#include "game/level/level_manager.h"
#include "game/sdk/trevik.h"

namespace content {
namespace {

using K = TrackSlotKind;
namespace ob = obstacle_kind;

// Lanes of the road, a little inside the kerbs.
constexpr float kLeft = -3.f;
constexpr float kMid = 0.f;
constexpr float kRight = 3.f;
constexpr float kLeadIn = 24.f;

SlotPlan Food(float x, float z, bool big = false) { return {K::PowerFood, x, z, 0, big}; }
SlotPlan Gem(float x, float z) { return {K::Gem, x, z}; }
SlotPlan Obstacle(int type, float z, float x = kMid) { return {K::Obstacle, x, z, type}; }
SlotPlan Enemy(int type, float z, float x = kMid) { return {K::Enemy, x, z, type}; }

// Two gems lead up to every piece of food, in its lane: the way that feeds the hero also pays, so
// the coins of a run grow with the road a player keeps to, not with detours for gems. The trail
// ends at the food, so the hero is as free to leave the lane after its last piece as without
// gems; and pieces that ask for a choice get none, as gems towards the wrong bubble trap the eye.
bool AsksForAChoice(const SegmentPlan& s) {
  return std::any_of(s.slots.begin(), s.slots.end(), [](const SlotPlan& o) {
    return o.kind == K::Obstacle && (o.obstacleType == obstacle_kind::BrickWall || o.obstacleType == obstacle_kind::OneDoorWall ||
                                     o.obstacleType == obstacle_kind::OneDoorWallSingle ||
                                     o.obstacleType == obstacle_kind::GuessWall);
  });
}

void FollowFoodWithGems(SegmentPlan& s) {
  if (AsksForAChoice(s)) return;
  constexpr std::array<float, 2> kBefore{1.7f, 3.3f};
  std::vector<SlotPlan> gems;
  for (const SlotPlan& food : s.slots) {
    if (food.kind != K::PowerFood) continue;
    for (float before : kBefore) {
      const float z = food.z - before;
      if (z < 1.f) continue;
      const bool taken = std::any_of(s.slots.begin(), s.slots.end(), [&](const SlotPlan& o) {
        return o.kind != K::PowerFood && std::abs(o.x - food.x) < 2.f && std::abs(o.z - z) < 1.f;
      });
      if (!taken) gems.push_back(Gem(food.x, z));
    }
  }
  s.slots.insert(s.slots.end(), gems.begin(), gems.end());
}

// The run's pieces. Each walls-and-enemies piece carries enough food on its way to pay for what
// it asks, so a hero who eats keeps going and one who skips the food runs dry within two gates.
const std::map<std::string, SegmentPlan>& RunSegments() {
  static const std::map<std::string, SegmentPlan> segments = [] {
    std::vector<SegmentPlan> list = {
        {"FoodWall", {40.f, 0.f, 0.f},
         {Food(kLeft, 8), Food(kLeft, 13), Food(kLeft, 18), Gem(kRight, 10), Gem(kRight, 16),
          Obstacle(ob::RandomFracturedFull, 32)}},
        {"FoodEnemy", {36.f, 0.f, 0.f},
         {Food(kRight, 10, true), Gem(kLeft, 8), Gem(kLeft, 12), Enemy(ob::EnemyThug, 26)}},
        {"BoxesCurve", {40.f, 20.f, 0.f},
         {Gem(kMid, 10), Gem(kMid, 14), Gem(kMid, 18), Obstacle(ob::CardboardBoxes, 26)}},
        {"BarrelsCurveLeft", {40.f, -20.f, 0.f},
         {Gem(kLeft, 10), Gem(kRight, 14), Obstacle(ob::Barrels, 26)}},
        {"DoubleFoodWall", {48.f, 0.f, 0.f},
         {Food(kLeft, 10, true), Food(kMid, 14), Food(kRight, 18, true), Food(kMid, 22), Gem(kLeft, 26),
          Obstacle(ob::FracturedWallGlass, 40)}},
        // The iron wall asks for a lot: the food comes in two pairs, the second a lane over, near
        // enough for a slow thumb.
        {"DeathWall", {52.f, 0.f, 0.f},
         {Food(kLeft, 8, true), Food(kLeft, 13, true), Food(kMid, 27, true), Food(kMid, 32, true),
          Obstacle(ob::DeathWall, 44)}},
        {"CrabPack", {40.f, 10.f, 0.f},
         {Food(kMid, 8), Food(kMid, 12), Gem(kLeft, 16), Gem(kRight, 16), Enemy(ob::EnemyThugCrab, 26)}},
        {"Climb", {40.f, 0.f, 3.f},
         {Gem(kMid, 8), Gem(kMid, 12), Gem(kMid, 16), Obstacle(ob::LandSaw, 26, kLeft)}},
        {"Treadmill", {40.f, 0.f, 0.f},
         // The belt drains power: the way round it is on the right, and the food waits there.
         {Obstacle(ob::Treadmill, 14), Food(kRight, 30), Food(kRight, 34), Food(kRight, 38)}},
        {"Jumper", {40.f, 0.f, 0.f},
         {Obstacle(ob::Jumper, 12), Gem(kMid, 22), Gem(kMid, 26), Food(kMid, 34, true)}},
        {"StoneWall", {40.f, -15.f, 0.f},
         {Food(kRight, 6), Food(kRight, 11), Food(kRight, 16), Food(kRight, 21), Gem(kLeft, 14),
          Obstacle(ob::FracturedWallStone, 32)}},
        {"Fence", {36.f, 0.f, -2.f},
         {Food(kLeft, 6), Food(kLeft, 11), Food(kLeft, 16, true), Gem(kMid, 20), Obstacle(ob::FracturedWallFence, 28)}},
        // Tool and key walls are passed by choice, not by power: their bubbles and buttons come with them.
        {"ToolWall", {40.f, 0.f, 0.f},
         {Food(kLeft, 8), Food(kRight, 14), Gem(kMid, 20), Obstacle(ob::BrickWall, 32)}},
        {"KeyDoor", {40.f, 10.f, 0.f}, {Gem(kLeft, 10), Gem(kRight, 16), Obstacle(ob::OneDoorWall, 30)}},
        {"ButtonDoor", {40.f, -10.f, 0.f}, {Gem(kMid, 10), Obstacle(ob::OneDoorWallSingle, 30)}},
        {"Blocks", {44.f, 15.f, 0.f},
         {Obstacle(ob::SimpleCubeSmall, 12, kLeft), Obstacle(ob::SimpleCubeMedium, 20, kRight),
          Obstacle(ob::WoodenBoxes, 28), Gem(kLeft, 32), Obstacle(ob::RandomBoxes, 38)}},
        // Half walls close one side; the food waits on the open side.
        {"HalfWalls", {48.f, 0.f, 0.f},
         {Obstacle(ob::FracturedWallBrickHalf, 12, -2.5f), Food(kRight, 12), Obstacle(ob::FracturedWallGlassHalf, 22, 2.5f),
          Food(kLeft, 22), Obstacle(ob::FracturedWallStoneHalf, 32, -2.5f), Food(kRight, 32),
          Obstacle(ob::RandomFracturedHalf, 42, 2.5f), Food(kLeft, 42)}},
        {"RichWalls", {44.f, 0.f, 0.f},
         {Food(kLeft, 8), Food(kLeft, 13), Food(kLeft, 18), Obstacle(ob::FracturedWallMoneyHalf, 13, 2.5f),
          Obstacle(ob::FracturedWallMoney, 36)}},
        {"GoldWall", {44.f, -12.f, 0.f},
         {Food(kRight, 10, true), Obstacle(ob::FracturedWallGoldHalf, 20, -2.5f), Food(kRight, 20, true),
          Obstacle(ob::FracturedWallGold, 36)}},
        {"BrickGuess", {48.f, 0.f, 0.f},
         {Food(kMid, 4), Food(kMid, 8), Food(kMid, 12), Obstacle(ob::FracturedWallBrick, 20), Food(kLeft, 28, true),
          Food(kLeft, 33, true), Obstacle(ob::GuessWall, 42)}},
        {"Civilians", {36.f, 0.f, 0.f},
         {Enemy(ob::EnemyCivilian, 10, -4.2f), Enemy(ob::EnemyCivilian, 16, 4.2f), Enemy(ob::EnemyCivilian, 24, -4.2f),
          Gem(kMid, 12), Gem(kMid, 18), Gem(kMid, 24)}},
        // The big ramp throws the hero some thirty units: what is to be eaten lies past the landing.
        {"BonusRush", {60.f, 0.f, 0.f},
         {Obstacle(ob::BonusJumper, 6), Food(kRight, 42, true), Obstacle(ob::RandomFracuredHalfBonus, 46, -2.5f),
          Food(kRight, 46), Food(kRight, 50), Gem(kRight, 54), Obstacle(ob::RandomFracuredFullBonus, 58)}},
    };
    std::map<std::string, SegmentPlan> byName;
    for (auto& s : list) {
      FollowFoodWithGems(s);
      byName.emplace(s.name, std::move(s));
    }
    return byName;
  }();
  return segments;
}

// Eight runs, easiest first; every flow plays them in its own order and shape.
const std::array<std::vector<std::string>, 8>& Runs() {
  static const std::array<std::vector<std::string>, 8> runs = {{
      // The first level teaches steering and eating: nothing on it asks for a choice.
      {"FoodWall", "Civilians", "FoodEnemy", "Blocks", "DoubleFoodWall", "Fence"},
      {"FoodEnemy", "StoneWall", "KeyDoor", "Treadmill", "BarrelsCurveLeft", "DeathWall", "FoodWall"},
      {"Jumper", "HalfWalls", "FoodWall", "CrabPack", "DeathWall", "Fence", "DoubleFoodWall"},
      {"FoodWall", "Fence", "FoodEnemy", "BoxesCurve", "StoneWall", "ButtonDoor", "CrabPack", "DoubleFoodWall"},
      {"FoodWall", "Climb", "DeathWall", "FoodEnemy", "Treadmill", "StoneWall", "BarrelsCurveLeft", "RichWalls",
       "DoubleFoodWall"},
      {"DoubleFoodWall", "CrabPack", "Jumper", "DeathWall", "FoodWall", "Fence", "GoldWall"},
      {"StoneWall", "BoxesCurve", "FoodEnemy", "Fence", "Treadmill", "DeathWall", "FoodWall", "BrickGuess", "Blocks"},
      // The last of world 1: one iron wall; the later worlds' runs bring the second.
      {"FoodEnemy", "FoodWall", "DoubleFoodWall", "DeathWall", "CrabPack", "StoneWall", "Climb", "Fence", "BonusRush",
       "Civilians"},
  }};
  return runs;
}

// Runs for the later worlds: more choices and iron walls, less room between them. They follow
// the eight in every flow, in this order.
const std::array<std::vector<std::string>, 4>& HardRuns() {
  static const std::array<std::vector<std::string>, 4> runs = {{
      {"FoodWall", "ToolWall", "StoneWall", "KeyDoor", "DeathWall", "HalfWalls", "ButtonDoor", "DoubleFoodWall"},
      {"Jumper", "BrickGuess", "Treadmill", "ToolWall", "DeathWall", "CrabPack", "GoldWall", "Fence"},
      {"StoneWall", "KeyDoor", "ToolWall", "DeathWall", "HalfWalls", "DeathWall", "ButtonDoor", "RichWalls"},
      {"DoubleFoodWall", "ToolWall", "DeathWall", "KeyDoor", "Fence", "DeathWall", "ToolWall", "GoldWall", "Civilians"},
  }};
  return runs;
}

struct FlowShape {
  float bend;   // turns of the run pieces are scaled by this
  float climb;  // and climbs by this
  int offset;   // rotates the order of the runs after the first; layout 0 is always the easiest
};

FlowShape ShapeOf(game::FlowType flow) {
  switch (flow) {
    case game::FlowType::Flow1: return {0.5f, 0.5f, 0};
    case game::FlowType::Flow2: return {1.f, 1.f, 0};
    case game::FlowType::Flow3: return {1.25f, 0.f, 1};
    case game::FlowType::Flow4: return {-1.f, 1.f, 2};
    case game::FlowType::Flow5: return {1.5f, 1.5f, 3};
    case game::FlowType::Flow6: return {-0.75f, 0.75f, 4};
    case game::FlowType::Flow7: return {1.f, 0.5f, 5};
    case game::FlowType::None:
    case game::FlowType::Test: return {0.f, 0.f, 0};
  }
  return {1.f, 1.f, 0};
}

SegmentPlan Shaped(SegmentPlan s, const FlowShape& shape) {
  s.piece.turn *= shape.bend;
  s.piece.climb *= shape.climb;
  return s;
}

SegmentPlan Opening() { return {"Start", {30.f, 0.f, 0.f}, {Gem(kMid, 16), Gem(kMid, 22)}}; }
SegmentPlan FinishLineSegment() { return {"FinishLine", {24.f, 0.f, 0.f}, {{K::FinishLine, 0.f, 12.f}}}; }

std::vector<SequencePlan> Finales(int finishWalls) {
  constexpr float kFirstWall = 12.f;
  constexpr float kWallSpacing = 6.f;
  SegmentPlan walls{"FinishWalls", {kFirstWall + kWallSpacing * static_cast<float>(finishWalls) + 12.f, 0.f, 0.f}, {}};
  for (int i = 0; i < finishWalls; ++i)
    walls.slots.push_back({K::FinishWall, 0.f, kFirstWall + kWallSpacing * static_cast<float>(i), 0, false, i});
  // The road ends at the hero's end of the table, which stops his walk there; the table, the
  // opponent and his wall stand on the area's own floor beyond.
  SegmentPlan wrestling{"WrestlingArea",
                        {kWrestlingAreaLength, 0.f, 0.f},
                        {{K::WrestlingTable, 0.f, kWrestlingTableZ}, Enemy(ob::EnemyArmwrestler, kWrestlerPlacerZ)}};
  // The safe and the boss stand past the end of the road: the hero stops at the end, before them.
  SegmentPlan bonus{"SafeArea", {30.f, 0.f, 0.f}, {{K::BonusSafe, 0.f, 30.f}}};
  SegmentPlan boss{"BossArena", {50.f, 0.f, 0.f}, {{K::BossArena, 0.f, 50.f}, Enemy(ob::EnemyBoss, 50.f + kBossAhead)}};
  SegmentPlan end{"FinaleEnd", {30.f, 0.f, 0.f}, {}};
  return {
      {"Walls", false, {walls, end}},
      {"Armwrestling", false, {wrestling}},
      {"Bonus", false, {bonus}},
      {"BossFight", false, {boss}},
  };
}

LayoutPlan MakeLayout(const std::string& name, std::vector<SegmentPlan> run, int finishWalls) {
  LayoutPlan layout{name, {}};
  layout.sequences.push_back({"Start", true, {Opening()}});
  layout.sequences.push_back({"Run", true, std::move(run)});
  layout.sequences.push_back({"Finish", true, {FinishLineSegment()}});
  for (auto& f : Finales(finishWalls)) layout.sequences.push_back(std::move(f));
  return layout;
}

// Turns the track to the finale its level asks for as soon as the finish line is laid, so the
// finale's area follows the line.
class FinishSequenceSwitch : public engine::Component, public engine::TrackSegmentListener {
 public:
  void OnSegmentCreated(engine::TrackSegment& /*segment*/) override {
    game::LevelManager* lm = game::LevelManager::Instance();
    if (!lm || !lm->CurrentLevelData()) return;
    lm->ChangeGeneratorSequence(lm->CurrentLevelData()->FinishType);
  }
};

}  // namespace

std::vector<LayoutPlan> FlowLayouts(game::FlowType flow, int finishWalls) {
  finishWalls = std::clamp(finishWalls, 1, 50);
  const auto& segments = RunSegments();
  auto shaped = [&](const std::vector<std::string>& names, const FlowShape& shape) {
    std::vector<SegmentPlan> out;
    for (const std::string& n : names) out.push_back(Shaped(segments.at(n), shape));
    return out;
  };
  auto run = [&](int r, const FlowShape& shape) { return shaped(Runs()[static_cast<std::size_t>(r)], shape); };
  const std::string flowName(game::FlowTypeText(flow));
  std::vector<LayoutPlan> layouts;
  if (flow == game::FlowType::Test || flow == game::FlowType::None) {
    layouts.push_back(MakeLayout(flowName + "_0", {segments.at("FoodWall")}, finishWalls));
    return layouts;
  }
  const FlowShape shape = ShapeOf(flow);
  const int count = static_cast<int>(Runs().size());
  for (int j = 0; j < count; ++j) {
    const int r = j == 0 ? 0 : 1 + (j - 1 + shape.offset) % (count - 1);
    layouts.push_back(MakeLayout(flowName + "_" + std::to_string(j), run(r, shape), finishWalls));
  }
  for (const auto& names : HardRuns()) {
    const int j = static_cast<int>(layouts.size());
    layouts.push_back(MakeLayout(flowName + "_" + std::to_string(j), shaped(names, shape), finishWalls));
  }
  return layouts;
}

engine::TrackSegmentTemplate MakeSegmentTemplate(const SegmentPlan& plan) {
  engine::TrackSegmentTemplate tpl;
  tpl.piece = plan.piece;
  tpl.prefab = engine::Prefab(plan.name, [plan](engine::GameObject& root) {
    const float len = plan.piece.length;
    // Short straight slabs, so the road follows the bend.
    constexpr float kSlab = 4.f;
    const int slabs = std::max(1, static_cast<int>(len / kSlab));
    const float slab = len / static_cast<float>(slabs);
    for (int i = 0; i < slabs; ++i)
      AddMeshChild(root, "Road", RoadSlabMesh(slab + 0.05f), {0.f, 0.f, static_cast<float>(i) * slab});
    // The first piece of a track reaches back behind its start, so the waiting camera sees road.
    if (plan.name == "Start") AddMeshChild(root, "RoadBehind", RoadSlabMesh(kLeadIn), {0.f, 0.f, -kLeadIn});
    for (const SlotPlan& s : plan.slots) {
      std::string name = "Slot" + std::string(TrackSlotKindText(s.kind));
      engine::GameObject* g = engine::GameObject::Create(std::move(name), &root);
      g->GetTransform().SetLocalPosition({s.x, 0.f, s.z});
      auto* slot = g->AddComponent<TrackSlot>(s.kind, s.obstacleType, s.big, s.index);
      switch (s.kind) {
        case TrackSlotKind::FinishLine:
          AddMeshChild(*g, "CheckeredBand", FinishBandMesh());
          g->AddComponent<FinishSequenceSwitch>();
          // A gate across the whole road: the hero cannot pass the line without crossing it.
          g->AddComponent<engine::BoxCollider>(glm::vec3(12.f, 6.f, 1.f))->SetIsTrigger(true);
          g->AddComponent<game::TriggerListenerLevelFinish>();
          break;
        default: break;
      }
      TrackSlots::Furnish(*g, *slot);
    }
    // Decor slots beside the road; the decor manager fills them from the current set.
    AddDecorSpawners(root, plan.name, len);
  });
  return tpl;
}

engine::TrackTemplate MakeTrackTemplate(game::FlowType flow, int finishWalls) {
  engine::TrackTemplate tpl;
  tpl.name = std::string(game::FlowTypeText(flow));
  for (const LayoutPlan& l : FlowLayouts(flow, finishWalls)) {
    engine::TrackLayout layout{l.name, {}};
    for (const SequencePlan& s : l.sequences) {
      engine::TrackSequence seq{s.name, s.enabled, {}, 0};
      for (const SegmentPlan& seg : s.segments) seq.segments.push_back(MakeSegmentTemplate(seg));
      layout.sequences.push_back(std::move(seq));
    }
    tpl.layouts.push_back(std::move(layout));
  }
  return tpl;
}

engine::Prefab MakeGeneratorPrefab(game::FlowType flow) {
  return engine::Prefab("Generator" + std::string(game::FlowTypeText(flow)), [flow](engine::GameObject& root) {
    root.AddComponent<engine::TrackGenerator>(MakeTrackTemplate(flow, game::Trevik::gameConfig().maxFinishWallsCount));
  });
}

}  // namespace content
