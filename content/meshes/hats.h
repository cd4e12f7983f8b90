#pragma once
// The hat of each catalog entry: one of the procedural hat shapes in its own colours.
#include "content/meshes/props.h"
#include "engine/render/mesh.h"
#include "game/progression/hat_catalog.h"

namespace content {

struct HatLook {
  HatShape shape = HatShape::Cap;
  engine::Color primary{1.f, 1.f, 1.f, 1.f};
  engine::Color secondary{1.f, 1.f, 1.f, 1.f};
};

// The look of a hat; the None hat has none (a cap is returned and never worn).
HatLook HatLookOf(game::PlayerHatType type);
// Built once per hat and shared by every hero and preview; null for the None hat.
engine::MeshPtr HatMesh(game::PlayerHatType type);

}  // namespace content
