#include "game/obstacles/pickup_pop.h"

#include <cmath>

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

void PopPickup(engine::GameObject* pickup, engine::GameObject* visual, std::string_view what) {
  if (!pickup || !visual) return;
  engine::Transform* t = &visual->GetTransform();
  // It rides with the hero who took it, so the pop is seen at the hero and not left for the
  // camera to run into.
  RunContext* run = RunContext::Current();
  PlayersCharacter* hero = run && run->player ? run->player->CurrentCharacter() : nullptr;
  engine::Transform* holder = hero ? hero->transform() : pickup->GetTransform().Parent();
  const glm::vec3 size = t->LocalScale();
  const glm::vec3 home = t->LocalPosition();
  const glm::quat turn = t->LocalRotation();
  // Out from under the pickup so it stays drawn while the pickup is switched off.
  t->SetParent(holder, true);
  engine::Tween::KillTweens(t);
  engine::ObjectRef<engine::GameObject> back(pickup);
  engine::Tween::Scale(t, t->LocalScale() * kPickupPopScale, kPickupPopGrow)
      .SetEase(engine::Ease::OutQuad)
      .OnComplete([t, back, size, home, turn] {
        engine::Tween::Scale(t, 0.f, kPickupPopShrink)
            .SetEase(engine::Ease::InBack)
            .OnComplete([t, back, size, home, turn] {
              engine::GameObject* owner = back.Get();
              if (!owner) {
                engine::Destroy(t->gameObject());
                return;
              }
              t->SetParent(&owner->GetTransform(), false);
              t->SetLocalPosition(home);
              t->SetLocalRotation(turn);
              t->SetLocalScale(size);
            });
      });
  engine::Trace::Emit("pickup_pop", {{"what", what}, {"scale", std::round(static_cast<double>(kPickupPopScale) * 100.0) / 100.0}});
}

}  // namespace game
