#pragma once
// The pop of a pickup as it is taken: its look leaves the pickup (which switches off at once, as
// the game needs), punches up to a bigger size and shrinks away in a quarter second, then goes
// back under the pickup, hidden, so nothing is left behind.
#include <string_view>

namespace engine {
class GameObject;
}

namespace game {

inline constexpr float kPickupPopScale = 1.3f;   // the peak, times the look's own size
inline constexpr float kPickupPopGrow = 0.06f;   // seconds up to the peak
inline constexpr float kPickupPopShrink = 0.12f;  // seconds from the peak to nothing

// `visual` is a child of `pickup`; `what` names the pickup in the trace ("food", "gem", "key").
// Nothing without a visual.
void PopPickup(engine::GameObject* pickup, engine::GameObject* visual, std::string_view what);

}  // namespace game
