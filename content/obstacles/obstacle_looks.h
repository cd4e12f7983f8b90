#pragma once
// The palette and the small building blocks every obstacle and pickup template is made of.
#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "content/palette.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "game/obstacles/obstacle_types.h"

namespace engine {
class GameObject;
}

namespace content::looks {

namespace colors {
inline constexpr engine::Color kBrick{0.80f, 0.33f, 0.20f, 1.f};
inline constexpr engine::Color kMortar{0.93f, 0.85f, 0.74f, 1.f};
inline constexpr engine::Color kGlass{0.70f, 0.93f, 1.f, 0.45f};
inline constexpr engine::Color kStone{0.56f, 0.58f, 0.61f, 1.f};
inline constexpr engine::Color kWood{0.64f, 0.43f, 0.24f, 1.f};
inline constexpr engine::Color kMoney{0.32f, 0.70f, 0.36f, 1.f};
inline constexpr engine::Color kMoneyBand{0.88f, 0.96f, 0.86f, 1.f};
inline constexpr engine::Color kGold = palette::Gold;
inline constexpr engine::Color kCardboard{0.80f, 0.62f, 0.40f, 1.f};
inline constexpr engine::Color kCrate{0.50f, 0.32f, 0.18f, 1.f};
inline constexpr engine::Color kBarrelBlue{0.20f, 0.45f, 0.85f, 1.f};
inline constexpr engine::Color kBarrelRed{0.85f, 0.22f, 0.20f, 1.f};
inline constexpr engine::Color kIron{0.18f, 0.19f, 0.22f, 1.f};
inline constexpr engine::Color kHazardYellow{1.f, 0.82f, 0.10f, 1.f};
inline constexpr engine::Color kHazardBlack{0.08f, 0.08f, 0.09f, 1.f};
inline constexpr engine::Color kArc{0.45f, 0.75f, 1.f, 1.f};
inline constexpr engine::Color kSteel{0.70f, 0.72f, 0.76f, 1.f};
inline constexpr engine::Color kWarning{1.f, 0.50f, 0.10f, 1.f};
inline constexpr engine::Color kBelt{0.15f, 0.15f, 0.17f, 1.f};
inline constexpr engine::Color kBeltStripe{0.38f, 0.38f, 0.42f, 1.f};
inline constexpr engine::Color kRamp{1.f, 0.85f, 0.15f, 1.f};
inline constexpr engine::Color kWhite{1.f, 1.f, 1.f, 1.f};
inline constexpr engine::Color kGem{0.20f, 0.90f, 0.78f, 1.f};
inline constexpr engine::Color kKeyBlue{0.20f, 0.45f, 1.f, 1.f};
inline constexpr engine::Color kKeyRed{0.95f, 0.22f, 0.22f, 1.f};
inline constexpr engine::Color kKeyGreen{0.25f, 0.85f, 0.30f, 1.f};
inline constexpr engine::Color kBubble{0.85f, 0.95f, 1.f, 0.30f};
}  // namespace colors

// The colour of a key, of its floor button and of the door they open.
engine::Color KeyColor(game::ToolType kind);

// Shared by every copy: built once and kept for the life of the process.
engine::MeshPtr SharedMesh(const std::string& key, const std::function<engine::MeshPtr()>& build);
engine::MeshPtr SharedBox(glm::vec3 size, engine::Color color);
// A thin three-sided splinter of glass (white: the burst tints it) and a small rough chunk.
engine::MeshPtr ShardMesh();
engine::MeshPtr ChipMesh();
engine::MaterialPtr Solid();
engine::MaterialPtr Transparent();

// A child object drawing `mesh` at a local position.
engine::GameObject* AddMesh(engine::GameObject* parent, const std::string& name, engine::MeshPtr mesh,
                            glm::vec3 localPos = glm::vec3(0.f), engine::MaterialPtr material = nullptr);

}  // namespace content::looks
