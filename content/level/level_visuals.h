#pragma once
// What the level flow's own pieces look like: road slabs, the checkered finish band and the
// finale areas. Meshes are built once and shared by every copy.
#include "engine/render/mesh.h"

namespace engine {
class GameObject;
}

namespace content {

// A straight slab of raised road along +Z from the object's origin.
engine::MeshPtr RoadSlabMesh(float length);
// Black and white squares across the road, centred, lying on the deck.
engine::MeshPtr FinishBandMesh();

// Adds a child with a MeshRenderer of the mesh (default lit material).
engine::GameObject* AddMeshChild(engine::GameObject& parent, const char* name, engine::MeshPtr mesh,
                                 glm::vec3 localPosition = glm::vec3(0.f));

}  // namespace content
