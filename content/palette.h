#pragma once
// The named colours of the content's meshes: a colour that means the same thing (the gold of a
// coin, a safe's trim and a gym's top tier) is one entry here, not a copy in each builder.
#include "engine/render/mesh.h"

namespace content::palette {

inline constexpr engine::Color Brick{0.86f, 0.36f, 0.22f, 1};
inline constexpr engine::Color Mortar{0.93f, 0.85f, 0.74f, 1};
inline constexpr engine::Color Glass{0.65f, 0.9f, 0.98f, 0.45f};
inline constexpr engine::Color Stone{0.58f, 0.6f, 0.63f, 1};
inline constexpr engine::Color Wood{0.72f, 0.5f, 0.3f, 1};
inline constexpr engine::Color Money{0.35f, 0.72f, 0.38f, 1};
inline constexpr engine::Color Gold{1.f, 0.8f, 0.2f, 1};
inline constexpr engine::Color Cardboard{0.85f, 0.68f, 0.45f, 1};
inline constexpr engine::Color Road{0.82f, 0.83f, 0.86f, 1};
inline constexpr engine::Color Iron{0.25f, 0.27f, 0.3f, 1};
inline constexpr engine::Color Warning{1.f, 0.55f, 0.1f, 1};

}  // namespace content::palette
