/*
 * Shows the bonus bout on the safe by listening to BonusGame's static progress and state events
 * between OnEnable and OnDisable. A progress event dents the door, plays the hit clip and flashes
 * the hit effect through HitRoutine. Complete shows the finish effects and moves the safe, then
 * swings the door open once that move ends.
 */
#include "game/finales/bonus_level_safe.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/core/random.h"
#include "engine/core/trace.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "game/services/vibro_controller.h"

namespace game {
namespace {
constexpr int kFirstDent = 1;
constexpr int kLastDent = 6;
}  // namespace

void BonusLevelSafe::OnEnable() {
  stateSub_ = BonusGame::OnBonusStateChanged.Subscribe(this, &BonusLevelSafe::OnBonusStateChanged);
  progressSub_ = BonusGame::OnBonusProgressChanged.Subscribe(this, &BonusLevelSafe::OnBonusProgressChanged);
  // Bound now, so the shake on every hit starts without allocating.
  if (auto* player = animation.Get(); player && _hitClip) player->Prepare(_hitClip, 0, engine::FadeMode::FromStart);
}

void BonusLevelSafe::OnDisable() {
  stateSub_.Reset();
  progressSub_.Reset();
}

void BonusLevelSafe::OnBonusProgressChanged(float /*hitprogress*/) {
  // Any dent but the last one: the draw skips it by counting, with no list built for each hit.
  const bool lastInRange = prevValue >= kFirstDent && prevValue <= kLastDent;
  const int choices = kLastDent - kFirstDent + 1 - (lastInRange ? 1 : 0);
  int k = kFirstDent + engine::Random::Range(0, choices);
  // With prevValue 3 there are 5 choices. A draw of 1 gives dent 2 and stays, while a draw of 2
  // gives 3 and moves up to 4, so 3 cannot come twice running. At the start prevValue is 0,
  // outside the range, and all six dents are open.
  if (lastInRange && k >= prevValue) ++k;
  prevValue = k;
  std::optional<float> weight;
  // Shape k exists only if the count is above k. A door with fewer shapes is left undented, and
  // the trace then carries no weight.
  if (auto* door = _safeDoor.Get(); door && door->BlendShapeCount() > k) {
    // Dents deepen with repeated hits up to the full weight: 60 plus a draw of 55 stops at 100.
    weight = std::clamp(door->GetBlendShapeWeight(k) + engine::Random::Range(40.f, 70.f), 0.f, 100.f);
    door->SetBlendShapeWeight(k, *weight);
  }
  if (engine::Trace::Enabled()) {
    nlohmann::json hit{{"dent", k}};
    if (weight) hit["weight"] = std::round(*weight);
    engine::Trace::Emit("bonus_safe", std::move(hit));
  }
  if (auto* player = animation.Get(); player && _hitClip) player->Play(_hitClip, 0, engine::FadeMode::FromStart);
  // Without this, the routine of an earlier hit would switch the effect off in the middle of the
  // new half second.
  StopRoutine(hitRoutine_);
  hitRoutine_ = StartRoutine(HitRoutine());
}

engine::Routine BonusLevelSafe::HitRoutine() {
  if (auto* fx = _hitFx.Get()) fx->SetActive(true);
  co_await engine::Seconds(0.5f);
  if (auto* fx = _hitFx.Get()) fx->SetActive(false);
}

void BonusLevelSafe::OnBonusStateChanged(BonusGameState state) {
  if (state != BonusGameState::Complete) return;
  for (auto& fx : _finishFxs)
    if (auto* obj = fx.Get()) obj->SetActive(true);
  VibroController::PlayVibro(engine::HapticPattern::HeavyImpact);
  auto* door = _safeDoor.Get();
  if (door && door->BlendShapeCount() > 0) door->SetBlendShapeWeight(0, engine::Random::Range(30.f, 50.f));
  engine::Tween::KillTweens(CachedTransform());
  // The callback holds this reference rather than the component and resolves it when the move
  // ends, so a door destroyed in the meantime is skipped.
  engine::ObjectRef<engine::MeshRenderer> doorRef = _safeDoor;
  engine::Tween::LocalMoveZ(CachedTransform(), 5.39f, 0.3f)
      .SetEase(engine::Ease::OutSine)
      .OnComplete([doorRef] {
        auto* d = doorRef.Get();
        if (!d) return;
        engine::Tween::KillTweens(d->transform());
        engine::Tween::LocalRotate(d->transform(), glm::vec3(0.f, -130.f, 0.f), 0.5f).SetEase(engine::Ease::OutBack);
      });
  // A stopped routine does not reach its own switch-off, so the effect is turned off by hand.
  StopRoutine(hitRoutine_);
  if (auto* fx = _hitFx.Get()) fx->SetActive(false);
  if (engine::Trace::Enabled()) engine::Trace::Emit("bonus_safe", {{"door", "open"}});
}

}  // namespace game
