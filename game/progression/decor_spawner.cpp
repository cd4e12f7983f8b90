/*
 * Keeps one decor piece under this object: Start places it, and each OnDecorChanged event received
 * while enabled swaps it for a fresh copy of the manager's template.
 */
#include "game/progression/decor_spawner.h"

#include "engine/core/trace.h"
#include "engine/scene/prefab.h"
#include "engine/track/track_generator.h"

namespace game {

void DecorSpawner::Start() { GenerateDecor(); }

void DecorSpawner::OnEnable() { decorSub_ = DecorManager::OnDecorChanged.Subscribe(this, &DecorSpawner::OnDecorChanged); }

void DecorSpawner::OnDisable() { decorSub_.Reset(); }

void DecorSpawner::OnDecorChanged() {
  // The reference is cleared before drawing again because GenerateDecor can return early, and
  // currentDecor must not then keep naming the destroyed piece.
  if (auto* old = currentDecor.Get()) engine::Destroy(old);
  currentDecor.Reset();
  GenerateDecor();
}

void DecorSpawner::GenerateDecor() {
  const engine::SegmentDrawScope draws(gameObject());
  DecorManager* manager = DecorManager::Instance();
  const engine::Prefab* link = manager ? manager->GetDecorLinkBySize(size) : nullptr;
  if (!link) return;
  engine::GameObject* piece = engine::Instantiate(*link, gameObject());
  if (!piece) return;
  piece->GetTransform().SetLocalPosition(glm::vec3(0.f));
  currentDecor = piece;
  engine::Trace::Emit("decor_piece", {{"size", Name(size)}, {"piece", link->Name()}});
}

}  // namespace game
