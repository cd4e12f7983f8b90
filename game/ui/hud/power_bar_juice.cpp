/*
 * Pulses the bar when the level's power progress rises and keeps it inside the visible part of the
 * canvas. While enabled it listens to the level's power event; a rise restarts the scale punch and
 * sets flashLeft_, which Update counts down to bring the fill back to its base colour. Place is
 * independent of the pulse and traces only when clamping starts or stops.
 */
#include "game/ui/hud/power_bar_juice.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/time.h"
#include "engine/core/trace.h"
#include "engine/tween/tween.h"
#include "game/core/run_context.h"
#include "game/level/level_data.h"

namespace game {

namespace {

float ClampAxis(float v, float lowEdge, float highEdge, float below, float above) {
  const float lo = lowEdge + below, hi = highEdge - above;
  // std::clamp needs lo <= hi, so a span too narrow for the element takes the midpoint of lo and
  // hi. With below 26 and above 104 that lies 39 under the middle of the edges, which centres the
  // whole element rather than its origin.
  if (lo > hi) return (lowEdge + highEdge) * 0.5f + (below - above) * 0.5f;
  return std::clamp(v, lo, hi);
}

}  // namespace

glm::vec2 ClampToSafeView(glm::vec2 at, glm::vec2 canvasSize, const glm::vec4& extent, const SafeViewMargins& m) {
  const glm::vec2 half = canvasSize * 0.5f;
  const float x = ClampAxis(at.x, -half.x + m.side, half.x - m.side, extent.x, extent.y);
  const float y = ClampAxis(at.y, -half.y + m.bottom, half.y - m.top, extent.z, extent.w);
  // A NaN passes through std::clamp unchanged; here it becomes 0, the canvas centre on that axis.
  return {std::isfinite(x) ? x : 0.f, std::isfinite(y) ? y : 0.f};
}

void PowerBarJuice::OnEnable() {
  RunContext* run = RunContext::Current();
  const LevelData* level = run ? run->Level() : nullptr;
  last_ = level ? level->PowerProgress() : -1.f;
  powerSub_ = LevelData::OnPowerProgressChanged.Subscribe(this, &PowerBarJuice::OnPowerProgressChanged);
}

void PowerBarJuice::OnDisable() {
  powerSub_.Reset();
  // Zeroing flashLeft_ makes Update return early, so a flash cut short has to be undone here.
  if (flashLeft_ > 0.f)
    if (engine::ui::Image* image = fill.Get()) image->SetColor(baseColor_);
  flashLeft_ = 0.f;
}

void PowerBarJuice::OnPowerProgressChanged(float amount) {
  const bool gain = last_ >= 0.f && amount > last_ + 1e-5f;
  last_ = amount;
  if (gain) Pulse(amount);
}

void PowerBarJuice::Pulse(float amount) {
  ++pulses_;
  if (engine::ui::RectTransform* body = pulseRoot.Get()) {
    engine::Transform* t = body->transform();
    // A pulse can interrupt the last one: without the kill and the reset, the new punch would
    // start from a half-grown scale.
    engine::Tween::KillTweens(t);
    t->SetLocalScale(glm::vec3(1.f));
    engine::Tween::PunchScale(t, glm::vec3(punch, punch, 0.f), pulseTime);
  }
  if (engine::ui::Image* image = fill.Get()) {
    // Read only once: a later pulse may come mid-flash, when the image holds a brightened colour.
    if (!haveBase_) {
      baseColor_ = image->Color();
      haveBase_ = true;
    }
    // Timed here, not tweened: the screen's own tween of the fill amount runs on the same image.
    flashLeft_ = pulseTime;
    image->SetColor(FlashColor(1.f));
  }
  if (engine::Trace::Enabled()) engine::Trace::Emit("power_bar_pulse", {{"progress", std::round(static_cast<double>(amount) * 1000.0) / 1000.0}});
}

glm::vec4 PowerBarJuice::FlashColor(float k) const {
  // With brighten 0.6 a channel of 0.5 flashes at 0.8 and is back to 0.65 at k 0.5; alpha does not
  // change.
  const glm::vec4 flash = glm::mix(baseColor_, glm::vec4(1.f, 1.f, 1.f, baseColor_.a), brighten);
  return glm::mix(baseColor_, flash, std::clamp(k, 0.f, 1.f));
}

void PowerBarJuice::Update() {
  if (flashLeft_ <= 0.f) return;
  flashLeft_ = std::max(0.f, flashLeft_ - engine::Time::DeltaTime());
  if (engine::ui::Image* image = fill.Get()) image->SetColor(FlashColor(pulseTime > 0.f ? flashLeft_ / pulseTime : 0.f));
}

glm::vec2 PowerBarJuice::Place(glm::vec2 at, glm::vec2 canvasSize) {
  const glm::vec2 placed = ClampToSafeView(at, canvasSize, extent, margins);
  const bool clamped = glm::distance(placed, at) > 0.5f;
  if (clamped != clamped_) {
    clamped_ = clamped;
    if (engine::Trace::Enabled()) engine::Trace::Emit("power_bar_clamp", {{"clamped", clamped}});
  }
  return placed;
}

}  // namespace game
