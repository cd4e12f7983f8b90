/*
 * Keeps the worn hat and the hair in step: the selected hat's mesh goes to the hat object, and
 * default hair and hat are switched as opposites. Awake must have found the hat first, or
 * CheckOutfit falls back to the default hair.
 */
#include "game/character/character_outfit.h"

#include <utility>

#include "engine/core/log.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "game/core/run_context.h"
#include "game/progression/upgrade_manager.h"

namespace game {

void PlayersHat::Awake() { hatMeshFilter = gameObject()->GetComponentInChildren<engine::MeshRenderer>(true); }

void PlayersHat::SetHat(engine::MeshPtr mesh) {
  current_ = mesh;
  if (hatMeshFilter) hatMeshFilter->SetMesh(std::move(mesh));
}

void CharacterOutfit::Awake() { mainHat = gameObject()->GetComponentInChildren<PlayersHat>(true); }

namespace {

// The mesh of the worn hat; none without a hat, a catalog entry or an upgrade manager.
engine::MeshPtr WornHatMesh() {
  const RunContext* run = RunContext::Current();
  const UpgradeManager* m = run ? run->upgrades : nullptr;
  if (!m || m->CurrentHat() == PlayerHatType::None) return nullptr;
  const HatConfig* h = m->GetCurrentHatConfig();
  return h ? h->playerHat : nullptr;
}

}  // namespace

void CharacterOutfit::CheckOutfit() {
  engine::MeshPtr hat = WornHatMesh();
  if (hat && mainHat) {
    // The mesh is set before the switch, so the hat object is turned on already carrying it.
    mainHat->SetHat(hat);
    EnableDefaultHair(false);
  } else {
    EnableDefaultHair(true);
  }
}

void CharacterOutfit::EnableDefaultHair(bool on) {
  // Both hair objects are switched before the hat is checked, so the hair is still right on a hero
  // without a PlayersHat.
  if (disableWithHat) disableWithHat->SetActive(on);
  if (hairFix) hairFix->SetActive(!on);
  if (!mainHat) {
    engine::Log::Error("CharacterOutfit: no PlayersHat under " + gameObject()->Name() +
                       "; add a hat socket with a PlayersHat to the hero template");
    return;
  }
  mainHat->gameObject()->SetActive(!on);
}

}  // namespace game
