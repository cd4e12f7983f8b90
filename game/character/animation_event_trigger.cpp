/*
 * Answers animation events with footstep dust and sound. Step events lead through Step to
 * ShowDust, which takes a puff from the idle pool or instantiates one, and notes when it ends.
 * Update hides expired puffs and returns them to the pool that WarmDust filled at Start. Puffs
 * hang under the feet and can be destroyed elsewhere, so pooled references are resolved with Get()
 * before use.
 */
#include "game/character/animation_event_trigger.h"

#include "engine/core/time.h"
#include "engine/render/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/prefab.h"
#include "engine/scene/transform.h"
#include "game/core/run_context.h"
#include "game/services/sound_manager.h"

namespace game {

// The result says whether the name was recognised, not whether anything was shown: a muted step
// still returns true.
bool AnimationEventTrigger::OnAnimationEvent(const engine::AnimationEvent& e) {
  if (e.name == "Event_Foot") {
    Event_Foot(e.intParameter);
  } else if (e.name == "FootL") {
    FootL();
  } else if (e.name == "FootR") {
    FootR();
  } else if (e.name == "Land") {
    Land();
  } else {
    return false;
  }
  return true;
}

void AnimationEventTrigger::Start() { WarmDust(); }

// Without a prefab or left socket the pool stays empty, and ShowDust has to instantiate when a
// step comes.
void AnimationEventTrigger::WarmDust() {
  idleDust_.reserve(kWarmDust);
  activeDust_.reserve(kWarmDust);
  if (!_dustFx || !leftSocket) return;
  for (int i = 0; i < kWarmDust; ++i) {
    engine::GameObject* fx = engine::Instantiate(*_dustFx, leftSocket);
    if (!fx) break;
    fx->SetActive(false);
    idleDust_.emplace_back(fx);
  }
  // All under one foot, then all under the other: neither foot's child list grows when the puffs
  // move between them in play.
  if (!rightSocket) return;
  for (const auto& ref : idleDust_)
    if (engine::GameObject* fx = ref.Get()) fx->GetTransform().SetParent(&rightSocket->GetTransform(), false);
}

// Any nonzero value means the right foot. isStepsOn_ silences only this event; FootL and FootR do
// not consult it.
void AnimationEventTrigger::Event_Foot(int foot) {
  if (!isStepsOn_) return;
  Step(foot != 0 ? rightSocket : leftSocket, true);
}

void AnimationEventTrigger::FootL() { Step(leftSocket, false); }

void AnimationEventTrigger::FootR() { Step(rightSocket, false); }

void AnimationEventTrigger::Step(engine::GameObject* foot, bool sound) {
  ShowDust(foot);
  if (!sound || !isPlayer) return;
  if (RunContext* run = RunContext::Current(); run && run->sound) run->sound->PlaySound("PM_Step", true, true);
}

void AnimationEventTrigger::ShowDust(engine::GameObject* foot) {
  if (!foot) return;
  engine::GameObject* fx = nullptr;
  // Puffs destroyed while idle resolve to null and are dropped here until a live one turns up or
  // the pool is empty.
  while (!fx && !idleDust_.empty()) {
    fx = idleDust_.back().Get();
    idleDust_.pop_back();
  }
  if (fx) {
    fx->GetTransform().SetParent(&foot->GetTransform(), false);
  } else {
    if (!_dustFx) return;
    fx = engine::Instantiate(*_dustFx, foot);
    if (!fx) return;
  }
  fx->GetTransform().SetLocalPosition(glm::vec3(0.f));
  fx->SetActive(true);
  if (auto* ps = fx->GetComponent<engine::ParticleSystem>()) {
    // Stopped first because a reused puff may still hold state from its last step.
    ps->Stop(true);
    ps->Play();
  }
  ++dustShown_;
  // A plain list rather than a timer per puff: a running hero kicks up dust every step.
  activeDust_.push_back({fx, engine::Time::GameTime() + dustLifetime});
}

// Removes by moving the last entry into the gap and leaves i alone, so the moved entry is checked
// next. With A, B, C and A expired, C takes slot 0 and is tested before B.
void AnimationEventTrigger::Update() {
  const double now = engine::Time::GameTime();
  for (std::size_t i = 0; i < activeDust_.size();) {
    if (activeDust_[i].until > now) {
      ++i;
      continue;
    }
    // A puff destroyed in the meantime is not pooled; only its entry goes.
    if (engine::GameObject* g = activeDust_[i].fx.Get()) {
      g->SetActive(false);
      idleDust_.push_back(activeDust_[i].fx);
    }
    activeDust_[i] = activeDust_.back();
    activeDust_.pop_back();
  }
}

// Handles this one event; the other step names return false here.
bool AnimationEventTriggerEnemy::OnAnimationEvent(const engine::AnimationEvent& e) {
  if (e.name != "Event_Foot") return false;
  Event_Foot(e.intParameter);
  return true;
}

}  // namespace game
