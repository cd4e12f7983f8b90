#include "game/character/visual_punch.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/time.h"
#include "engine/scene/transform.h"

namespace game {

float VisualPunch::ScaleAt(float u, float strength) {
  if (u <= 0.f || u >= 1.f) return 1.f;
  // Two and a half swings of a sine under a falling envelope: out, back in past rest, out a little.
  const float swing = std::sin(u * 2.5f * std::numbers::pi_v<float>);
  return 1.f + strength * swing * (1.f - u) * (1.f - u);
}

void VisualPunch::Punch() {
  StopRoutine(routine_);
  routine_ = StartRoutine(PunchRoutine());
}

engine::Routine VisualPunch::PunchRoutine() {
  punching_ = true;
  float t = 0.f;
  while (t < duration) {
    co_await engine::NextFrame();
    t += engine::Time::UnscaledDeltaTime();
    Apply(ScaleAt(duration > 0.f ? t / duration : 1.f, strength));
  }
  Apply(1.f);
  punching_ = false;
}

void VisualPunch::OnDisable() {
  Apply(1.f);
  punching_ = false;
}

void VisualPunch::LateUpdate() {
  if (punching_) Apply(scale_);
}

void VisualPunch::Apply(float s) {
  scale_ = s;
  engine::GameObject* v = visual.Get();
  if (!v) return;
  v->GetTransform().SetLocalScale(glm::vec3(s));
  const engine::GameObject* pivotObj = v->Parent();
  const glm::vec3 pivot = pivotObj ? glm::vec3(pivotObj->GetTransform().LocalToWorld()[3]) : glm::vec3(0.f);
  for (const auto& ref : riders) {
    engine::GameObject* r = ref.Get();
    if (!r || !r->Parent()) continue;
    engine::Transform& rt = r->GetTransform();
    if (s == 1.f) {
      rt.SetLocalPosition(glm::vec3(0.f));
      rt.SetLocalScale(glm::vec3(1.f));
      continue;
    }
    // Where the rider's seat goes when the body around it swells about the pivot.
    const engine::Transform& seat = r->Parent()->GetTransform();
    const glm::vec3 seatPos(seat.LocalToWorld()[3]);
    const glm::vec3 shift = (s - 1.f) * (seatPos - pivot);
    rt.SetLocalPosition(glm::vec3(seat.WorldToLocal() * glm::vec4(shift, 0.f)));
    rt.SetLocalScale(glm::vec3(s));
  }
}

}  // namespace game
