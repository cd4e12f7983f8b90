/*
 * Animates a panel's children as falling paper. The first enable records each child's place and
 * draws its random motion; every enable then rewinds all bits to that start. Update computes
 * position and turn from a bit's age until it reaches the floor. Bits pair with children by index,
 * so the child order must stay the same after the first enable.
 */
#include "game/ui/widgets/confetti_fall.h"

#include <cmath>

#include "engine/core/random.h"
#include "engine/core/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {
engine::ui::RectTransform* RectOf(const std::unique_ptr<engine::GameObject>& child) {
  return child ? child->GetComponent<engine::ui::RectTransform>() : nullptr;
}
}  // namespace

void ConfettiFall::OnEnable() {
  const auto& children = gameObject()->Children();
  // Start places are read once only, because on a later enable the children sit where the last
  // fall left them.
  if (!laidOut_) {
    laidOut_ = true;
    bits_.clear();
    for (const auto& child : children) {
      Bit bit;
      if (auto* rect = RectOf(child)) bit.start = rect->AnchoredPosition();
      // With the default 520 this gives 312 to 676 units a second.
      bit.speed = fallSpeed * engine::Random::Range(0.6f, 1.3f);
      bit.phase = engine::Random::Range(0.f, 6.2832f);
      bit.spin = spinSpeed * engine::Random::Range(-1.f, 1.f);
      bits_.push_back(bit);
    }
  }
  std::size_t i = 0;
  for (const auto& child : children) {
    if (i >= bits_.size()) break;
    Bit& bit = bits_[i++];
    bit.age = 0.f;
    bit.resting = false;
    if (auto* rect = RectOf(child)) rect->SetAnchoredPosition(bit.start);
  }
}

void ConfettiFall::Update() {
  const float dt = engine::Time::UnscaledDeltaTime();
  std::size_t i = 0;
  for (const auto& child : gameObject()->Children()) {
    if (i >= bits_.size()) break;
    Bit& bit = bits_[i++];
    if (bit.resting) continue;
    auto* rect = RectOf(child);
    if (!rect) continue;
    bit.age += dt;
    glm::vec2 pos{bit.start.x + swayWidth * std::sin(bit.phase + bit.age * 3.f), bit.start.y - bit.speed * bit.age};
    // The bit is clamped to the floor and drawn one last time, then skipped on later frames.
    if (pos.y <= floorY) {
      pos.y = floorY;
      bit.resting = true;
    }
    rect->SetAnchoredPosition(pos);
    child->GetTransform().SetLocalRotation(engine::QuatFromEuler({0.f, 0.f, bit.spin * bit.age}));
  }
}

bool ConfettiFall::Settled() const {
  for (const Bit& bit : bits_)
    if (!bit.resting) return false;
  return true;
}

}  // namespace game
