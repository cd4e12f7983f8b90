/*
 * Serves the prize box from UpgradeManager, turning HatConfig records into plain MissionHat
 * numbers and names and back again. Without a manager the lists are empty, the count is 0 and
 * unlocking does nothing.
 */
#include "game/progression/hat_mission_shop.h"

#include "engine/core/log.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/scene/game_object.h"
#include "game/progression/upgrade_manager.h"

namespace game {

CatalogMissionHats& CatalogMissionHats::Shared() {
  static CatalogMissionHats shop;
  return shop;
}

std::vector<MissionHat> CatalogMissionHats::GetLockedHatsFromPage() {
  std::vector<MissionHat> out;
  UpgradeManager* m = UpgradeManager::Instance();
  if (!m) return out;
  for (const HatConfig& h : m->GetLockedHatsFromPage(HatPageType::Missions))
    out.push_back({static_cast<int>(h.type), Name(h.type)});
  return out;
}

void CatalogMissionHats::UnlockNewHat(const MissionHat& hat, int source) {
  UpgradeManager* m = UpgradeManager::Instance();
  if (!m) return;
  // The hat comes back as a bare number, so it is looked up again; one that the catalog lacks is
  // logged and not unlocked.
  const HatConfig* cfg = m->FindHatConfig(static_cast<PlayerHatType>(hat.type));
  if (!cfg) {
    engine::Log::Error("CatalogMissionHats: hat " + std::to_string(hat.type) +
                       " is not in the hats catalog; add it to UpgradeManager");
    return;
  }
  // Any source other than kSourceAds counts as Free.
  m->UnlockNewHat(*cfg, source == kSourceAds ? SourceType::Ads : SourceType::Free);
}

int CatalogMissionHats::UnlockedHatsCount() {
  UpgradeManager* m = UpgradeManager::Instance();
  return m ? static_cast<int>(m->UnlockedHats().size()) : 0;
}

void CatalogMissionHats::ShowHat(engine::GameObject& placer, const MissionHat* hat) {
  // The old hat goes before the checks below, so a null hat, an unknown one or one without a mesh
  // leaves the placer with none shown.
  if (engine::GameObject* old = placer.Find(kShownHatName)) engine::Destroy(old);
  UpgradeManager* m = UpgradeManager::Instance();
  const HatConfig* cfg = hat && m ? m->FindHatConfig(static_cast<PlayerHatType>(hat->type)) : nullptr;
  if (!cfg || !cfg->playerHat) return;
  engine::GameObject* shown = engine::GameObject::Create(kShownHatName, &placer);
  shown->AddComponent<engine::MeshRenderer>(cfg->playerHat, engine::DefaultMaterial());
}

}  // namespace game
