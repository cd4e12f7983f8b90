#pragma once
// Templates of the power food packs, the gem, the chest key and the short effects.
#include "engine/render/mesh.h"
#include "engine/scene/prefab.h"
#include "game/obstacles/obstacle_types.h"

namespace content {

// A burst of pieces in `color` that plays once and switches itself off.
engine::Prefab BurstFx(const std::string& name, engine::Color color, int count = 24, float speed = 7.f);
// A small sparkle where a pickup was taken.
engine::Prefab PickUpSparkle(const std::string& name, engine::Color color);

// Protein shakes and tubs, or meat pieces for the meat pack.
engine::Prefab FoodTemplate(game::PowerPackType pack, game::PowerLootType size);
engine::Prefab GemTemplate();
engine::Prefab KeyTemplate();

}  // namespace content
