/*
 * Reads the live scene into the RoadView that the lane planner works on, and names the obstacle
 * that ended a run. ReadRoad takes the hero's values first, then walks the track segments within
 * the look-ahead and the obstacles standing at the top of the scene. Each trigger collider is
 * projected onto the track path as a range of distance and a lateral span, and becomes one or more
 * road items. Bubbles are gathered per obstacle during the walk and added as Choice items only at
 * the end. ObstacleAtHero is a separate search by straight distance over obstacles already
 * interacted with.
 */
#include "app/autoplay/road_reader.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "content/obstacles/obstacle_templates.h"
#include "engine/physics/collider.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/scene/world.h"
#include "engine/track/track_follower.h"
#include "engine/track/track_generator.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "game/character/trigger_listeners.h"
#include "game/level/level_data.h"
#include "game/level/level_manager.h"
#include "game/obstacles/enemies/obstacle_enemy_base.h"
#include "game/obstacles/enemies/obstacle_enemy_crab.h"
#include "game/obstacles/loot_gem.h"
#include "game/obstacles/loot_power.h"
#include "game/obstacles/obstacle_choose.h"
#include "game/obstacles/obstacle_death_wall.h"
#include "game/obstacles/obstacle_manager.h"
#include "game/obstacles/obstacle_treadmill.h"
#include "game/obstacles/tool_bubble.h"

namespace app::autoplay {
namespace {

using game::ObstacleType;

constexpr float kRoadHalf = 5.f;  // enemies that come at the hero cover the whole road

struct Box {
  float s0, s1;
  Span span;
};

// Where along the road a point lies, searched only in [lo, hi]: the generator's own search walks
// the whole track, far too slow for every pickup of every frame.
float ProjectNear(const engine::TrackPath& path, const glm::vec3& p, float lo, float hi) {
  // Clamped so that hi is never below lo; a window that ends up empty shrinks to the single point
  // lo.
  lo = std::max(0.f, lo);
  hi = std::max(lo, std::min(hi, path.Length()));
  auto d2 = [&](float d) {
    const glm::vec3 v = path.Evaluate(d).position - p;
    return glm::dot(v, v);
  };
  constexpr float kStep = 2.f;
  float best = lo, bestD2 = d2(lo);
  // The coarse pass samples every 2 units and keeps the nearest sample, so the fine pass starts
  // around the right part of a winding track.
  for (float d = lo + kStep; d <= hi; d += kStep)
    if (const float e = d2(d); e < bestD2) {
      bestD2 = e;
      best = d;
    }
  // One step to each side of the best sample, at most 4 units, is sure to include the stretch up
  // to hi that the coarse steps may have missed.
  float a = std::max(lo, best - kStep), b = std::min(hi, best + kStep);
  // Each round drops the third that lies farther from the point, assuming a single minimum in the
  // bracket. Sixteen rounds shrink 4 units to about 0.006.
  for (int i = 0; i < 16; ++i) {
    const float m1 = a + (b - a) / 3.f, m2 = b - (b - a) / 3.f;
    if (d2(m1) < d2(m2)) {
      b = m2;
    } else {
      a = m1;
    }
  }
  return 0.5f * (a + b);
}

struct Range {
  float lo, hi;
};

// A collider's footprint on the road: distance range and lateral range. Worked out in the
// generator's own space, where the path lives, so nothing but the collider is transformed.
std::optional<Box> Footprint(const engine::TrackGenerator& gen, const glm::mat4& toGen, const engine::Collider& c,
                             Range range) {
  const engine::Transform& t = c.gameObject()->GetTransform();
  const glm::mat4 m = toGen * t.LocalToWorld();
  glm::vec3 half[3] = {glm::vec3(0.f), glm::vec3(0.f), glm::vec3(0.f)};
  if (const auto* box = dynamic_cast<const engine::BoxCollider*>(&c)) {
    // Each matrix column carries the rotation and scale of one box axis, so these are the half
    // edges in generator space: size 2 on an axis scaled by 3 gives a half edge of length 3.
    for (int a = 0; a < 3; ++a) half[a] = glm::vec3(m[a]) * (box->Size()[a] * 0.5f);
  } else if (const auto* sphere = dynamic_cast<const engine::SphereCollider*>(&c)) {
    // The largest axis scale is used, so an unevenly scaled sphere is never taken as too small.
    const float r = sphere->Radius() * std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])),
                                                 glm::length(glm::vec3(m[2]))});
    half[0] = {r, 0.f, 0.f};
    half[1] = {0.f, r, 0.f};
    half[2] = {0.f, 0.f, r};
  } else {
    // Other collider shapes have no footprint here, and the caller moves on to the next collider.
    return std::nullopt;
  }
  const glm::vec3 centre = glm::vec3(m * glm::vec4(c.Center(), 1.f));
  const engine::TrackPath& path = gen.Path();
  const float s = ProjectNear(path, centre, range.lo, range.hi);
  // The path is treated as straight over the whole footprint, with the directions it has at the
  // centre.
  const engine::TrackPose pose = path.Evaluate(s);
  const float x = glm::dot(centre - pose.position, pose.right);
  float hx = 0.f, hs = 0.f;
  for (const glm::vec3& h : half) {
    // Summing the absolute projections gives the half extent of a turned box: half edges 2 and 1
    // at 45 degrees to the road give about 2.12 both across and along.
    hx += std::abs(glm::dot(h, pose.right));
    hs += std::abs(glm::dot(h, pose.forward));
  }
  return Box{s - hs, s + hs, {x - hx, x + hx}};
}

std::optional<Box> TriggerFootprint(const engine::TrackGenerator& gen, const glm::mat4& toGen, const engine::GameObject& obj,
                                    Range range) {
  // The first enabled trigger with a usable shape stands for the whole object; further triggers
  // are ignored.
  for (auto* c : obj.GetComponents<engine::Collider>())
    if (c->Enabled() && c->IsTrigger())
      if (auto b = Footprint(gen, toGen, *c, range)) return b;
  return std::nullopt;
}

// Working state of one ReadRoad call. It holds references to the generator, the power amounts and
// the view being filled, so it must not outlive them.
struct Reader {
  const engine::TrackGenerator& gen;
  glm::mat4 toGen;
  const game::PowerAddData& amounts;
  float heroS, heroR, horizon;
  RoadView& view;
  // Obstacles whose bubbles are still ahead, in the order met, never by address: the plan must
  // not change from one run to the next.
  std::vector<std::pair<const game::ObstacleBase*, RoadItem>> choices;
  int nextGroup = 0;
  Range range{0.f, 0.f};  // of the part of the road being read

  // Both ends are widened by the hero's radius. With the hero at 100 and radius 0.5, a box ending
  // at 99.6 still counts and one ending at 99.4 is gone.
  bool Ahead(const Box& b) const { return b.s1 + heroR >= heroS && b.s0 - heroR <= heroS + horizon; }

  void Add(RoadItemKind kind, const Box& b, float amount, std::string label) {
    if (!Ahead(b)) return;
    const bool pickup = kind == RoadItemKind::Food || kind == RoadItemKind::Gem;
    // A pickup the hero is already level with is taken or missed by now.
    if (pickup && b.s0 - heroR < heroS) return;
    RoadItem it;
    it.kind = kind;
    it.span = b.span;
    it.amount = amount;
    it.label = std::move(label);
    if (pickup) {
      it.s = b.s0 - heroR;
      view.items.push_back(std::move(it));
      return;
    }
    // What hurts is sampled over its whole length, so the plan keeps clear of it until it is
    // behind the hero, not only where it begins; one group is charged once.
    it.group = nextGroup++;
    const float end = b.s1 + heroR;
    // A box from 103.5 to 105.5 with radius 0.5 gives samples at 103, 104, 105 and 106. Starting
    // no earlier than the hero matters because PlanRoad drops items behind it, and the clamp to
    // end makes the last sample land exactly on the far edge.
    for (float s = std::max(heroS, b.s0 - heroR);; s += 1.f) {
      it.s = std::min(s, end);
      view.items.push_back(it);
      if (s >= end) break;
    }
  }

  void Obstacle(game::ObstacleBase& o) {
    const ObstacleType t = o.CurrentType();
    const std::string label(game::Name(t));
    // An obstacle that was already interacted with has had its effect, so it no longer shapes the
    // plan.
    if (o.Interacted()) return;
    std::vector<engine::GameObject*> areas;
    std::vector<game::TriggerListenerObstacle*> links;
    o.gameObject()->GetComponentsInChildren<game::TriggerListenerObstacle>(links);
    // Listeners found below this obstacle may be linked to another one; only areas linked to this
    // obstacle are read.
    const game::ObstacleHook* hook = &o;
    for (auto* l : links)
      if (l->ObstacleLink() == hook) areas.push_back(l->gameObject());
    // Each area yields its own items, and an obstacle type without a branch below adds nothing to
    // the view.
    for (engine::GameObject* area : areas) {
      auto box = TriggerFootprint(gen, toGen, *area, range);
      if (!box) continue;
      if (content::IsFracturedWallKind(t)) {
        // The amounts are changes to the power, negative for a loss, while a RoadItem holds a
        // positive cost: -20 becomes 20. The same goes for the other gates and the treadmill.
        Add(RoadItemKind::Gate, *box, -amounts.hitWallPower, label);
      } else if (t == ObstacleType::DeathWall) {
        if (!static_cast<game::ObstacleDeathWall&>(o).isBrocken) Add(RoadItemKind::Gate, *box, -amounts.hitDeathWall, label);
      } else if (t == ObstacleType::EnemyThug || t == ObstacleType::EnemyThugCrab) {
        box->span = {-kRoadHalf, kRoadHalf};
        Add(RoadItemKind::Gate, *box, -amounts.hitEnemyPower, label);
      } else if (t == ObstacleType::Treadmill) {
        // The floor of 1 prevents a division by zero and an endless stay on the belt.
        const float slow = std::max(static_cast<game::ObstacleTreadmill&>(o).slowSpeed, 1.f);
        // One tick on contact plus one per quarter second spent on it: 10 units at speed 5 take 2
        // s, which makes 9 ticks.
        const float ticks = 1.f + (box->s1 - box->s0) / slow / 0.25f;
        Add(RoadItemKind::Drain, *box, -amounts.treadmillPower * ticks, label);
      } else if (t == ObstacleType::LandSaw || t == ObstacleType::SimpleCubeSmall || t == ObstacleType::SimpleCubeMedium) {
        Add(RoadItemKind::Nuisance, *box, 0.f, label);
      } else if (t == ObstacleType::BrickWall) {
        ChooseArea(o, *box, label, true);
      } else if (t == ObstacleType::OneDoorWall || t == ObstacleType::OneDoorWallSingle) {
        // A door has several linked areas, and only the one at doorTriggerRoot can open; the
        // others are frame.
        const bool doorway = area == static_cast<game::ObstacleOneDoorBase&>(o).doorTriggerRoot;
        ChooseArea(o, *box, label, doorway);
      }
    }
  }

  // The part of a tool wall or door that the right bubble opens; the frame beside a door never opens.
  void ChooseArea(game::ObstacleBase& o, const Box& box, const std::string& label, bool opens) {
    if (!opens) {
      Add(RoadItemKind::Fatal, box, 0.f, label);
      return;
    }
    // Once a tool is taken the outcome is fixed: the right one adds no item, leaving the way free,
    // and a wrong one makes the area fatal.
    if (o.IsToolAllreadyLooted()) {
      if (!o.IsRightToolLooted()) Add(RoadItemKind::Fatal, box, 0.f, label);
      return;
    }
    // Not taken yet: the bubbles decide, unless they are all behind us.
    bool bubblesAhead = false;
    // A bubble counts until its far edge is more than the hero's radius behind, so one being
    // passed right now still keeps the area open.
    for (const auto& ref : o.GeneratedTools())
      if (auto* b = ref.Get(); b && b->gameObject()->ActiveInHierarchy())
        if (auto fb = TriggerFootprint(gen, toGen, *b->gameObject(), range); fb && fb->s1 + heroR >= heroS) bubblesAhead = true;
    // With bubbles ahead nothing is added, because their Choice item already demands the right
    // lane. A Fatal item here would condemn even the lanes that take the right bubble.
    if (!bubblesAhead) Add(RoadItemKind::Fatal, box, 0.f, label);
  }

  void Bubble(game::ToolBubbleBase& b) {
    game::ObstacleBase* o = b.LinkedObstacleBase();
    if (!o || o->IsToolAllreadyLooted()) return;
    auto box = TriggerFootprint(gen, toGen, *b.gameObject(), range);
    if (!box || !Ahead(*box)) return;
    // A linear search keeps the obstacles in the order met, and few are in view at once.
    auto it = std::find_if(choices.begin(), choices.end(), [o](const auto& c) { return c.first == o; });
    if (it == choices.end()) it = choices.insert(choices.end(), {o, RoadItem{}});
    RoadItem& c = it->second;
    // Two empty lists mean the entry is new. Its distance must be set here, since the default of 0
    // would win the minimum below and put the choice behind the hero.
    if (c.right.empty() && c.wrong.empty()) {
      c.kind = RoadItemKind::Choice;
      c.s = std::max(heroS, box->s0 - heroR);
      c.label = std::string(game::Name(o->CurrentType()));
    }
    // The choice sits at its nearest bubble, so the plan is in the right lane before the first one
    // is touched.
    c.s = std::min(c.s, std::max(heroS, box->s0 - heroR));
    (o->IsRightTool(b.Type()) ? c.right : c.wrong).push_back(box->span);
  }

  // Relies on range being set for this root beforehand. Obstacles and bubbles can be read in
  // either order, since ChooseArea looks up the bubbles itself.
  void Walk(engine::GameObject& root) {
    std::vector<game::ObstacleBase*> obstacles;
    root.GetComponentsInChildren<game::ObstacleBase>(obstacles);
    for (auto* o : obstacles) Obstacle(*o);
    std::vector<game::ToolBubbleBase*> bubbles;
    root.GetComponentsInChildren<game::ToolBubbleBase>(bubbles);
    for (auto* b : bubbles) Bubble(*b);
    std::vector<game::LootPower*> food;
    root.GetComponentsInChildren<game::LootPower>(food);
    for (auto* f : food) {
      if (f->isLooted) continue;
      if (auto box = TriggerFootprint(gen, toGen, *f->gameObject(), range)) {
        const bool big = f->currentType == game::PowerLootType::Big;
        Add(RoadItemKind::Food, *box, big ? amounts.bigPowerLoot : amounts.smallPowerLoot, big ? "BigFood" : "SmallFood");
      }
    }
    std::vector<game::LootGem*> gems;
    root.GetComponentsInChildren<game::LootGem>(gems);
    for (auto* g : gems)
      if (!g->isLooted)
        if (auto box = TriggerFootprint(gen, toGen, *g->gameObject(), range)) Add(RoadItemKind::Gem, *box, 0.f, "Gem");
    // Keys are worth a sideways move but have no kind of their own, so they count as gems in the
    // plan.
    std::vector<game::LootKey*> keys;
    root.GetComponentsInChildren<game::LootKey>(keys);
    for (auto* k : keys)
      if (!k->isLooted)
        if (auto box = TriggerFootprint(gen, toGen, *k->gameObject(), range)) Add(RoadItemKind::Gem, *box, 0.f, "Key");
  }
};

}  // namespace

std::optional<RoadView> ReadRoad(const ReadOptions& options) {
  auto* lm = game::LevelManager::Instance();
  auto* pc = game::PlayerController::Instance();
  auto* om = game::ObstacleManager::Instance();
  if (!lm || !pc || !om) return std::nullopt;
  game::LevelData* level = lm->CurrentLevelData();
  engine::TrackGenerator* gen = lm->CurrentGenerator();
  game::PlayersCharacter* hero = pc->CurrentCharacter();
  // Without a level, a track with a path and a running hero there is no road to describe, and the
  // caller gets no view at all.
  if (!level || !gen || !hero || !hero->worldRunner || gen->Path().Empty()) return std::nullopt;

  RoadView view;
  view.heroS = hero->worldRunner->Distance();
  // Adds the steering still to be worked off: at offset 1.0 with 0.5 remaining, planning starts
  // from 1.5.
  view.heroX = hero->GetPlayerOffset().x + hero->RemainingDelta().x;
  view.minX = hero->minMaxX.x;
  view.maxX = hero->minMaxX.y;
  view.heroX = std::clamp(view.heroX, view.minX, view.maxX);
  // PlanRoad divides gaps by this speed, so a hero that is slow or standing would seem to have
  // ample time to cross the road. At the floor of 10, a gap of 10 units counts as one second.
  view.forwardSpeed = std::max(hero->FollowSpeed(), 10.f);
  view.lateralSpeed = options.lateralSpeed;
  view.power = level->CurrentPower;
  view.maxPower = level->PowerValueMax;
  if (hero->mainCollider) {
    const glm::vec3 sc = hero->mainCollider->gameObject()->GetTransform().LossyScale();
    // The larger horizontal scale is used; without a main collider the view keeps its default
    // radius.
    view.heroRadius = hero->mainCollider->Radius() * std::max(std::abs(sc.x), std::abs(sc.z));
  }
  // Distance covered in the rage time left, cut by a tenth so that a gate near the end is planned
  // at full cost. From 100, with progress 0.5, a 4 s timer and speed 20, gates pass free up to
  // 136.
  if (hero->IsRageActive()) view.rageUntilS = view.heroS + level->RageProgress() * level->RageTimer() * view.forwardSpeed * 0.9f;

  // The values fill the members in declaration order, so a new or moved member of Reader has to be
  // matched here.
  Reader r{*gen, gen->gameObject()->GetTransform().WorldToLocal(), om->AddPowerData(), view.heroS, view.heroRadius, options.lookAhead, view, {}};
  // Segments that ended up to 5 units behind the hero are still read, as their objects may reach
  // past the end.
  for (engine::TrackSegment* seg : gen->Segments())
    if (seg && seg->EndDistance() + 5.f >= view.heroS && seg->StartDistance() <= view.heroS + options.lookAhead) {
      // Objects can overhang their segment, so one from 40 to 60 is searched from 36 to 64. The
      // narrow window also keeps the projection off other parts of a winding track.
      r.range = {seg->StartDistance() - 4.f, seg->EndDistance() + 4.f};
      r.Walk(*seg->gameObject());
    }
  // Enemies that left their placer to run at the hero live at the top of the scene.
  for (const auto& root : engine::World::Instance().Roots())
    if (root->ActiveInHierarchy() && root->GetComponent<game::ObstacleBase>()) {
      // These belong to no segment, so they are searched from a little behind the hero to the end
      // of the look-ahead.
      r.range = {view.heroS - 10.f, view.heroS + options.lookAhead};
      r.Walk(*root);
    }
  // Done after the whole walk, because until then a further bubble could still add a span or bring
  // the choice nearer.
  for (auto& [_, c] : r.choices) view.items.push_back(std::move(c));
  return view;
}

// Returns the name of the nearest obstacle that was interacted with and fits the failure reason,
// or an empty string when none does.
std::string ObstacleAtHero(const std::string& reason) {
  auto* lm = game::LevelManager::Instance();
  auto* pc = game::PlayerController::Instance();
  if (!lm || !pc || !lm->CurrentGenerator() || !pc->CurrentCharacter()) return {};
  engine::TrackGenerator& gen = *lm->CurrentGenerator();
  const glm::vec3 hero = pc->PlayerPos();
  std::string best;
  float bestD = 1e9f;
  auto consider = [&](engine::GameObject& root) {
    std::vector<game::ObstacleBase*> obstacles;
    root.GetComponentsInChildren<game::ObstacleBase>(obstacles, true);
    for (auto* o : obstacles) {
      if (!o->Interacted()) continue;
      const ObstacleType t = o->CurrentType();
      const bool choice = t == ObstacleType::BrickWall || t == ObstacleType::OneDoorWall || t == ObstacleType::OneDoorWallSingle;
      const bool gate = content::IsFracturedWallKind(t) || t == ObstacleType::DeathWall || t == ObstacleType::EnemyThug ||
                        t == ObstacleType::EnemyThugCrab;
      // WrongChoose can come only from tool walls and doors, NoPower only from gates. This stops a
      // closer obstacle of another kind from taking the blame; other reasons accept any kind.
      if ((reason == "WrongChoose" && !choice) || (reason == "NoPower" && !gate)) continue;
      const float d = glm::length(o->gameObject()->GetTransform().Position() - hero);
      if (d < bestD) {
        bestD = d;
        best = std::string(game::Name(o->CurrentType()));
      }
    }
  };
  // Searches all segments, not just those near the hero, and lets the straight distance decide.
  for (engine::TrackSegment* seg : gen.Segments())
    if (seg) consider(*seg->gameObject());
  for (const auto& root : engine::World::Instance().Roots())
    if (root->GetComponent<game::ObstacleBase>()) consider(*root);
  return best;
}

}  // namespace app::autoplay
