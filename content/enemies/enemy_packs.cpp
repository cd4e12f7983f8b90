/*
 * Builds enemy prefabs from tables of looks and groups them by pack and kind. EnemyLooks takes the
 * default looks of a kind and repaints them for the other packs; EnemyTemplate wraps one look in a
 * builder that adds the gameplay component and then the body that reports to it. EnemyPacks runs
 * both over its packs and kinds, and FillEnemyPacks stores the result in the obstacle manager. The
 * track goes another way: the furnisher gives an enemy slot a placer that knows the kind, while
 * looks stay with the packs.
 */
#include "content/enemies/enemy_packs.h"

#include <string>

#include "content/finales/wrestling_arena.h"
#include "content/finales/wrestling_opponent.h"
#include "content/finales/boss_enemy.h"
#include "content/level/track_slot.h"
#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/tween/curve.h"
#include "game/obstacles/enemies/obstacle_enemy_base.h"
#include "game/obstacles/enemies/obstacle_enemy_civilian.h"
#include "game/obstacles/enemies/obstacle_enemy_crab.h"
#include "game/obstacles/obstacle_placer.h"

namespace content {

namespace {

using game::AnimatorState;
using game::EnemyPackType;
using game::ObstacleType;

using Head = EnemyLook::Head;
using Hair = EnemyLook::Hair;

constexpr engine::Color Rgb(float r, float g, float b) { return {r, g, b, 1.f}; }

// Thugs: dark outfits with a red accent. The name keys the shared meshes, so it is unique.
EnemyLook Thug(std::string name, engine::Color skin, engine::Color shirt, Hair hair, bool bandana) {
  // Fields not set here keep the EnemyLook defaults: the red accent, the angry brows, scale 1 and
  // no hunch.
  EnemyLook l;
  l.name = std::move(name);
  l.skin = skin;
  l.shirt = shirt;
  l.hairStyle = hair;
  l.bandana = bandana;
  return l;
}

EnemyLook Civilian(std::string name, engine::Color skin, engine::Color shirt, engine::Color shorts, Hair hair) {
  EnemyLook l;
  l.name = std::move(name);
  l.skin = skin;
  l.shirt = shirt;
  l.shorts = shorts;
  l.shoes = Rgb(0.95f, 0.95f, 0.95f);
  // The accent colours the hands, so taking the skin colour makes them look bare. It must be set
  // after skin.
  l.accent = l.skin;
  l.hairStyle = hair;
  l.hair = Rgb(0.45f, 0.3f, 0.16f);
  l.angryBrows = false;
  return l;
}

EnemyLook Big(std::string name, engine::Color skin, engine::Color shirt, float scale, bool bandana) {
  // A bandana replaces the mohawk, so the two never share a head.
  EnemyLook l = Thug(std::move(name), skin, shirt, bandana ? Hair::None : Hair::Mohawk, bandana);
  l.scale = scale;
  return l;
}

// The same kinds in another pack: the pack's head and colours over the default silhouettes.
EnemyLook Repaint(EnemyLook l, EnemyPackType pack, int index) {
  // The suffix keeps the names unique: without it "thug_a" in two packs would share one set of
  // cached meshes despite different heads. Any pack but Alien is treated as Impostor here, so the
  // caller has to keep Default and None out.
  const std::string suffix = pack == EnemyPackType::Alien ? "_alien" : "_impostor";
  l.name += suffix;
  if (pack == EnemyPackType::Alien) {
    static constexpr engine::Color kGreens[] = {Rgb(0.45f, 0.85f, 0.35f), Rgb(0.3f, 0.75f, 0.45f), Rgb(0.6f, 0.9f, 0.3f)};
    l.head = Head::Alien;
    // There are three greens for up to four looks, so the fourth civilian (index 3) wraps to the
    // first green. The shirt is left alone in this branch and still tells the two apart.
    l.skin = kGreens[index % 3];
    l.hairStyle = Hair::None;
    l.bandana = false;
    l.accent = Rgb(0.95f, 0.3f, 0.85f);
  } else {
    static constexpr engine::Color kBeans[] = {Rgb(0.85f, 0.15f, 0.15f), Rgb(0.2f, 0.35f, 0.9f), Rgb(0.2f, 0.7f, 0.3f),
                                               Rgb(0.95f, 0.85f, 0.2f), Rgb(0.95f, 0.5f, 0.1f), Rgb(0.55f, 0.25f, 0.8f)};
    l.head = Head::Impostor;
    // The index restarts for each kind, so the first look of a kind is the red one. No kind has
    // more than four looks, so the six colours don't repeat within it.
    l.shirt = kBeans[index % 6];
    l.hairStyle = Hair::None;
    l.bandana = false;
    l.accent = Rgb(0.9f, 0.9f, 0.92f);
  }
  return l;
}

// The order inside each list matters: the position picks the repaint colour, and the first
// arm-wrestler is the one the other packs keep.
std::vector<EnemyLook> DefaultLooks(ObstacleType kind) {
  const engine::Color light = Rgb(0.96f, 0.78f, 0.62f), tan = Rgb(0.82f, 0.6f, 0.42f), dark = Rgb(0.5f, 0.33f, 0.22f);
  switch (kind) {
    case ObstacleType::EnemyThug:
      return {Thug("thug_a", light, Rgb(0.16f, 0.16f, 0.19f), Hair::Short, false),
              Thug("thug_b", tan, Rgb(0.22f, 0.12f, 0.12f), Hair::None, true),
              Thug("thug_c", dark, Rgb(0.12f, 0.14f, 0.2f), Hair::Mohawk, false)};
    case ObstacleType::EnemyThugCrab: {
      EnemyLook crab = Thug("crab_a", tan, Rgb(0.2f, 0.2f, 0.22f), Hair::None, true);
      crab.hunch = 22.f;
      return {crab};
    }
    case ObstacleType::EnemyCivilian:
      return {Civilian("civ_a", light, Rgb(0.98f, 0.72f, 0.78f), Rgb(0.7f, 0.85f, 0.98f), Hair::Bun),
              Civilian("civ_b", tan, Rgb(0.7f, 0.92f, 0.8f), Rgb(0.98f, 0.9f, 0.7f), Hair::Short),
              Civilian("civ_c", dark, Rgb(0.8f, 0.75f, 0.98f), Rgb(0.98f, 0.8f, 0.65f), Hair::Short),
              Civilian("civ_d", light, Rgb(0.99f, 0.93f, 0.6f), Rgb(0.75f, 0.7f, 0.95f), Hair::Bun)};
    case ObstacleType::EnemyArmwrestler:
      return {Big("wrestler_a", dark, Rgb(0.2f, 0.2f, 0.24f), 1.3f, false),
              Big("wrestler_b", Rgb(0.62f, 0.42f, 0.3f), Rgb(0.35f, 0.1f, 0.1f), 1.35f, true),
              Big("wrestler_c", Rgb(0.42f, 0.28f, 0.2f), Rgb(0.12f, 0.16f, 0.26f), 1.4f, false)};
    case ObstacleType::EnemyBoss:
      return {Big("boss_a", Rgb(0.45f, 0.3f, 0.22f), Rgb(0.1f, 0.1f, 0.12f), 1.7f, true)};
    default:
      // A kind without looks yields an empty list, which gives no templates rather than an error.
      return {};
  }
}

// Hands the parts of a freshly built body to the component on the same root. The pointers belong
// to that one enemy, so this has to run inside the prefab's builder, once per built root.
void Setup(game::ObstacleEnemyBase& e, const EnemyBody& b) {
  e.animator = b.animator;
  e._actionMask = b.actionMask;
  e.moveRoot = b.moveRoot;
  e.flyingTrigger = b.flyingTrigger;
}

}  // namespace

std::vector<EnemyLook> EnemyLooks(EnemyPackType pack, ObstacleType kind) {
  std::vector<EnemyLook> looks = DefaultLooks(kind);
  // The default looks leave here without a suffix or a new colour.
  if (pack == EnemyPackType::Default || pack == EnemyPackType::None) return looks;
  // The other packs keep one arm-wrestler: only the default pack walks through a roster.
  if (kind == ObstacleType::EnemyArmwrestler) looks.resize(1);
  for (std::size_t i = 0; i < looks.size(); ++i) looks[i] = Repaint(looks[i], pack, static_cast<int>(i));
  return looks;
}

engine::Prefab EnemyTemplate(ObstacleType kind, const EnemyLook& look) {
  // The builder captures kind and look by value, because the look passed in by EnemyPacks sits in
  // a temporary list that is gone after its loop.
  return engine::Prefab(std::string(game::Name(kind)) + "_" + look.name, [kind, look](engine::GameObject& root) {
    switch (kind) {
      case ObstacleType::EnemyThug: {
        // The component comes before the body: BuildEnemyBody needs it as the owner its triggers
        // report to.
        auto* e = root.AddComponent<game::ObstacleEnemyBase>();
        e->type = kind;
        Setup(*e, BuildEnemyBody(root, e, look));
        e->pushMpMin = 1.f;
        e->pushMpMax = 2.f;
        e->runSpeedMin = 10.f;
        e->runSpeedMax = 20.f;
        break;
      }
      case ObstacleType::EnemyThugCrab: {
        auto* e = root.AddComponent<game::ObstacleEnemyCrab>();
        e->type = kind;
        const EnemyBody b = BuildEnemyBody(root, e, look);
        e->animator = b.animator;
        e->_actionMask = b.actionMask;
        e->moveRoot = b.moveRoot;
        e->flyingTrigger = b.flyingTrigger;
        e->pushMpMin = 1.f;
        e->pushMpMax = 2.f;
        // Within the kerbs of the 10-unit road.
        e->maxMove = 3.5f;
        e->maxMoveTime = 1.5f;
        e->moveCurve = engine::Curve::EaseInOut(0.f, 0.f, 1.f, 1.f);
        break;
      }
      case ObstacleType::EnemyCivilian: {
        auto* e = root.AddComponent<game::ObstacleEnemyCivilian>();
        e->type = kind;
        // Built without the hero's trigger, and the component receives just the animator and the
        // mask: neither the move root nor the flying trigger is handed over.
        const EnemyBody b = BuildEnemyBody(root, e, look, false);
        e->animator = b.animator;
        e->_actionMask = b.actionMask;
        e->cheerState = {AnimatorState::Cheering1, AnimatorState::Cheering2, AnimatorState::Cheering3,
                         AnimatorState::Cheering4, AnimatorState::Cheering5, AnimatorState::EnemyHandsUp};
        break;
      }
      case ObstacleType::EnemyArmwrestler:
        // The two finale fighters are assembled by their own builders, which get the bare root and
        // the look; nothing is added to the root here beforehand.
        BuildArmwrestler(root, look);
        break;
      case ObstacleType::EnemyBoss:
        BuildBossEnemy(root, look);
        break;
      default: {
        // Other kinds get a plain obstacle with a body and no trigger for the hero. EnemyPacks
        // doesn't reach this, since its five kinds have their own cases.
        auto* e = root.AddComponent<game::ObstacleBase>();
        e->type = kind;
        BuildEnemyBody(root, e, look, false);
        break;
      }
    }
  });
}

// Default holds 3 + 1 + 4 + 3 + 1 = 12 templates; Alien and Impostor hold 10 each because they
// keep one arm-wrestler, so 32 in total.
std::vector<game::EnemiesPackData> EnemyPacks() {
  std::vector<game::EnemiesPackData> packs;
  for (EnemyPackType pack : {EnemyPackType::Default, EnemyPackType::Alien, EnemyPackType::Impostor}) {
    game::EnemiesPackData data{pack, {}};
    for (ObstacleType kind : {ObstacleType::EnemyThug, ObstacleType::EnemyThugCrab, ObstacleType::EnemyCivilian,
                              ObstacleType::EnemyArmwrestler, ObstacleType::EnemyBoss}) {
      game::EnemiesPack entry{kind, {}};
      for (const EnemyLook& look : EnemyLooks(pack, kind)) entry.obstaclesPack.push_back(EnemyTemplate(kind, look));
      data.packs.push_back(std::move(entry));
    }
    packs.push_back(std::move(data));
  }
  return packs;
}

void FillEnemyPacks(game::ObstacleManager& manager) { manager._enemiesPacks = EnemyPacks(); }

void InstallEnemyFurnishers() {
  TrackSlots::SetFurnisher(TrackSlotKind::Enemy, [](engine::GameObject& slot, const TrackSlot& plan) {
    const auto type = static_cast<ObstacleType>(plan.obstacleType);
    // The plan carries the kind as a plain number, so it is checked after the cast. A wrong kind
    // is logged with the slot's path and the slot stays without a placer.
    if (!game::IsEnemyKind(type)) {
      engine::Log::Error("Enemy slot '" + slot.Path() + "': kind " + std::to_string(plan.obstacleType) +
                         " is not an enemy kind; use an Obstacle slot or an enemy kind");
      return;
    }
    // This has to come before the general placer, and the return keeps the slot from getting both.
    if (type == ObstacleType::EnemyArmwrestler) {
      BuildArmWrestlerPlacer(slot);
      return;
    }
    slot.AddComponent<game::ObstaclePlacer>()->type = type;
  });
}

}  // namespace content
