#pragma once
// The missions prize box's view of the hat catalog, served by UpgradeManager.
#include "game/progression/mission_hats.h"

namespace game {

class CatalogMissionHats final : public MissionHatShop {
 public:
  static CatalogMissionHats& Shared();

  std::vector<MissionHat> GetLockedHatsFromPage() override;
  void UnlockNewHat(const MissionHat& hat, int source) override;
  int UnlockedHatsCount() override;
  void ShowHat(engine::GameObject& placer, const MissionHat* hat) override;

  static constexpr const char* kShownHatName = "ShownHat";
};

}  // namespace game
