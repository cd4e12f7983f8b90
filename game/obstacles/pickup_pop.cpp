#include "game/obstacles/pickup_pop.h"

#include <cmath>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "game/core/run_context.h"

namespace game {

namespace {

// What a pop needs to put the look back. Kept in a list that only grows to the most pops in flight
// at once, so the tweens' callbacks capture one pointer and a pick-up allocates nothing.
struct Pop {
  engine::Transform* t = nullptr;
  engine::ObjectRef<engine::GameObject> back;
  glm::vec3 size{1.f}, home{0.f};
  glm::quat turn{1.f, 0.f, 0.f, 0.f};
  engine::Tween grow, shrink;
  bool Busy() const { return grow.IsActive() || shrink.IsActive(); }
};

Pop& FreePop() {
  static std::vector<std::unique_ptr<Pop>> pops;
  for (auto& p : pops)
    if (!p->Busy()) return *p;
  return *pops.emplace_back(std::make_unique<Pop>());
}

void PutBack(Pop& pop) {
  engine::Transform* t = pop.t;
  engine::GameObject* owner = pop.back.Get();
  if (!owner) {
    engine::Destroy(t->gameObject());
    return;
  }
  t->SetParent(&owner->GetTransform(), false);
  t->SetLocalPosition(pop.home);
  t->SetLocalRotation(pop.turn);
  t->SetLocalScale(pop.size);
}

}  // namespace

void PopPickup(engine::GameObject* pickup, engine::GameObject* visual, std::string_view what) {
  if (!pickup || !visual) return;
  engine::Transform* t = &visual->GetTransform();
  // It rides with the hero who took it, so the pop is seen at the hero and not left for the
  // camera to run into.
  RunContext* run = RunContext::Current();
  PlayersCharacter* hero = run && run->player ? run->player->CurrentCharacter() : nullptr;
  engine::Transform* holder = hero ? hero->transform() : pickup->GetTransform().Parent();
  // Killed first: a pop of this look still in flight frees its record.
  engine::Tween::KillTweens(t);
  Pop& pop = FreePop();
  pop.t = t;
  pop.back = engine::ObjectRef<engine::GameObject>(pickup);
  pop.size = t->LocalScale();
  pop.home = t->LocalPosition();
  pop.turn = t->LocalRotation();
  // Out from under the pickup so it stays drawn while the pickup is switched off.
  t->SetParent(holder, true);
  Pop* p = &pop;
  pop.shrink = {};
  pop.grow = engine::Tween::Scale(t, t->LocalScale() * kPickupPopScale, kPickupPopGrow)
                 .SetEase(engine::Ease::OutQuad)
                 .OnComplete([p] {
                   p->shrink = engine::Tween::Scale(p->t, 0.f, kPickupPopShrink)
                                   .SetEase(engine::Ease::InBack)
                                   .OnComplete([p] { PutBack(*p); });
                 });
  if (engine::Trace::Enabled())
    engine::Trace::Emit("pickup_pop", {{"what", what}, {"scale", std::round(static_cast<double>(kPickupPopScale) * 100.0) / 100.0}});
}

}  // namespace game
