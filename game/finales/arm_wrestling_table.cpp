/*
 * Lays the table out for the hero's power, turns the bout's bar into a grip for both hands, and
 * throws the table's pieces when the bout ends. OnEnable subscribes to the power, state, revive
 * and bar events that drive the rest. State and bar changes pass through GripFor and go out on
 * OnGripChanged. The first Started saves the poses of the table and its pieces, Winner and Looser
 * throw the pieces, and OnRevive puts the saved poses back.
 */
#include "game/finales/arm_wrestling_table.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/physics/rigidbody.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/tween/tween.h"
#include "game/core/run_context.h"
#include "game/character/player_controller.h"
#include "game/character/players_character.h"
#include "game/character/ragdoll_helper.h"
#include "game/level/level_data.h"
#include "game/ui/screens/armwrestling_revive_screen.h"

namespace game {

void ArmWrestlingTable::OnEnable() {
  powerSub_ = LevelData::OnPowerProgressChanged.Subscribe(this, &ArmWrestlingTable::OnPowerProgressChanged);
  stateSub_ = WrestlingGame::OnWrestlingStateChanged.Subscribe(this, &ArmWrestlingTable::OnWrestlingStateChanged);
  reviveSub_ = ArmwrestlingReviveScreen::OnRevive.Subscribe(this, &ArmWrestlingTable::OnRevive);
  progressSub_ = WrestlingGame::OnProgressChanged.Subscribe(this, &ArmWrestlingTable::OnProgressChanged);
}

void ArmWrestlingTable::OnDisable() {
  powerSub_.Reset();
  stateSub_.Reset();
  reviveSub_.Reset();
  progressSub_.Reset();
}

void ArmWrestlingTable::Start() {
  // Looked up, and room kept for their saved poses, while the road is laid rather than in the bout.
  savedPieces_.reserve(Pieces().size());
  // No power event need have arrived yet, so the current power is read once here. Without a level
  // the layout for 0 is used.
  const RunContext* run = RunContext::Current();
  const LevelData* d = run ? run->Level() : nullptr;
  OnPowerProgressChanged(d ? d->PowerProgress() : 0.f);
}

void ArmWrestlingTable::OnPowerProgressChanged(float amount) {
  const PowerTransformConfigs* config = NearestBySize(_transformConfigs, amount);
  if (!config) {
    engine::Log::Error("ArmWrestlingTable '" + gameObject()->Name() +
                       "': _transformConfigs is empty; add a layout per power step");
    return;
  }
  engine::Transform* t = CachedTransform();
  // Power can change again within the second that a layout takes. The running tweens are killed
  // first, or old and new ones would both write the same position, rotation and scale.
  engine::Tween::KillTweens(t);
  engine::Tween::LocalMove(t, config->pos, kLayoutTime);
  engine::Tween::LocalRotate(t, engine::QuatFromEuler(config->eulers), kLayoutTime);
  engine::Tween::Scale(t, config->scales, kLayoutTime);
}

const std::vector<RagdollHelper*>& ArmWrestlingTable::Pieces() {
  if (!piecesFound_) {
    // Set before the lookup, so the search runs once even if `table` is empty or holds no pieces.
    // Pieces added later are not picked up.
    piecesFound_ = true;
    if (engine::GameObject* root = table.Get()) pieces_ = root->GetComponentsInChildren<RagdollHelper>(true);
  }
  return pieces_;
}

WrestlingGripPose ArmWrestlingTable::GripFor(float value, bool held) {
  WrestlingGripPose pose;
  pose.held = held;
  engine::GameObject* root = table.Get();
  // Without a table only `held` is filled in, and the other fields keep their defaults.
  if (!root) return pose;
  // 1 is the hero's win: the grip goes to his left and over to the opponent's side, where the
  // opponent's knuckles meet the mat; at 0 the other way.
  pose.lean = std::clamp((value - 0.5f) * 2.f, -1.f, 1.f);
  const glm::vec3 swing(-kGripSway, 0.f, kGripPull);
  // The sway and pull grow evenly with the lean, while the dip grows with its square and so is
  // equal on both sides. A bar of 0.75 gives lean 0.5 and the local point (-0.15, 1.24, 0.1); a
  // bar of 1 gives (-0.3, 1.06, 0.2).
  const glm::vec3 local = swing * pose.lean + glm::vec3(0.f, kGripHeight - kGripDip * pose.lean * pose.lean, 0.f);
  engine::Transform& t = root->GetTransform();
  pose.point = t.TransformPoint(local);
  // Subtracting the table's position leaves only the direction of the swing in the world. It does
  // not depend on the bar. A table scaled to nothing gives a zero vector, which cannot be
  // normalized, so `lateral` then keeps its default.
  const glm::vec3 world = t.TransformPoint(swing) - t.Position();
  if (glm::dot(world, world) > 1e-8f) pose.lateral = glm::normalize(world);
  return pose;
}

void ArmWrestlingTable::OnProgressChanged(float value) { OnGripChanged.Raise(GripFor(value, true)); }

void ArmWrestlingTable::TraceStage() {
  if (!engine::Trace::Enabled()) return;
  const WrestlingGripPose grip = GripFor(0.5f, true);
  nlohmann::json f = {{"grip", {grip.point.x, grip.point.y, grip.point.z}}};
  if (engine::GameObject* root = table.Get()) f["tableScale"] = root->GetTransform().LossyScale().x;
  const RunContext* run = RunContext::Current();
  if (const PlayersCharacter* hero = run && run->player ? run->player->CurrentCharacter() : nullptr;
      hero && hero->scaleRoot) {
    const glm::vec3 p = hero->transform()->Position();
    f["hero"] = {p.x, p.y, p.z};
    f["heroScale"] = hero->scaleRoot->GetTransform().LossyScale().x;
  }
  engine::Trace::Emit("wrestling_stage", std::move(f));
}

void ArmWrestlingTable::OnWrestlingStateChanged(WrestlingGameState state) {
  switch (state) {
    case WrestlingGameState::PrepareToStart:
      // The count-in: both hands on the grip at an even bar, the bodies upright.
      OnGripChanged.Raise(GripFor(0.5f, true));
      TraceStage();
      break;
    case WrestlingGameState::NotStarted:
      OnGripChanged.Raise(GripFor(0.5f, false));
      break;
    case WrestlingGameState::Started: {
      engine::GameObject* root = table.Get();
      // With no table nothing is saved and saved_ stays false, so OnRevive leaves the table's pose
      // alone.
      if (!root) return;
      // A revive starts the bout again with the pieces flown: keep the pose of the first start.
      if (saved_) return;
      saved_ = true;
      engine::Transform& t = root->GetTransform();
      // The table is saved in world space but its pieces in local space, and OnRevive must write
      // each back in the same space.
      savedTable_ = {t.Position(), t.Rotation(), t.LocalScale()};
      savedPieces_.clear();
      // Saved in the order of Pieces(), because OnRevive pairs poses with pieces by index.
      for (RagdollHelper* piece : Pieces()) {
        engine::Transform* p = piece->transform();
        savedPieces_.push_back({p->LocalPosition(), p->LocalRotation(), p->LocalScale()});
      }
      break;
    }
    case WrestlingGameState::Winner:
      // The grip is let go at full lean, 1 here and 0 for Looser, whatever value the bar last
      // reported.
      OnGripChanged.Raise(GripFor(1.f, false));
      if (engine::GameObject* confetti = confettiRoot.Get()) confetti->SetActive(true);
      ThrowPieces(1.f);
      if (engine::Trace::Enabled()) engine::Trace::Emit("wrestling_table", {{"outcome", "won"}});
      break;
    case WrestlingGameState::Looser:
      OnGripChanged.Raise(GripFor(0.f, false));
      ThrowPieces(-1.f);
      if (engine::Trace::Enabled()) engine::Trace::Emit("wrestling_table", {{"outcome", "lost"}});
      break;
    default:
      break;
  }
}

void ArmWrestlingTable::ThrowPieces(float forwardSign) {
  engine::GameObject* root = table.Get();
  if (!root) return;
  // The sign turns the push around: a win gives an impulse of 10 times the table's forward, a loss
  // the same backwards. The spin is the same for both.
  const glm::vec3 push = root->GetTransform().Forward() * (kPieceForce * forwardSign);
  const glm::vec3 spin = glm::vec3(0.f, 1.f, 0.f) * kPieceForce;
  for (RagdollHelper* piece : Pieces()) {
    piece->SetLimp(true);
    // A piece without a body still goes limp but gets no push.
    if (engine::Rigidbody* body = piece->CachedBody()) {
      body->AddForce(push, engine::ForceMode::Impulse);
      body->AddTorque(spin, engine::ForceMode::Impulse);
    }
  }
}

void ArmWrestlingTable::OnRevive() {
  const auto& pieces = Pieces();
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    pieces[i]->SetLimp(false);
    // Before any Started there are no saved poses, so the pieces only stop being limp and stay
    // where they are.
    if (i < savedPieces_.size()) {
      engine::Transform* p = pieces[i]->transform();
      p->SetLocalPosition(savedPieces_[i].pos);
      p->SetLocalRotation(savedPieces_[i].rot);
      p->SetLocalScale(savedPieces_[i].scale);
    }
  }
  if (engine::GameObject* root = table.Get(); root && saved_) {
    engine::Transform& t = root->GetTransform();
    t.SetPosition(savedTable_.pos);
    t.SetRotation(savedTable_.rot);
    t.SetLocalScale(savedTable_.scale);
  }
  if (engine::Trace::Enabled()) engine::Trace::Emit("wrestling_table", {{"outcome", "restored"}});
}

}  // namespace game
