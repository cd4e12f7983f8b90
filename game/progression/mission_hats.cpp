/*
 * Supplies the empty hat shop behind MissionHats: it lists no locked hats, counts none, and
 * ignores requests to unlock or show one.
 */
#include "game/progression/mission_hats.h"

namespace game {
namespace {

class NoMissionHats final : public MissionHatShop {
 public:
  std::vector<MissionHat> GetLockedHatsFromPage() override { return {}; }
  void UnlockNewHat(const MissionHat& /*hat*/, int /*source*/) override {}
  int UnlockedHatsCount() override { return 0; }
  void ShowHat(engine::GameObject& /*placer*/, const MissionHat* /*hat*/) override {}
};

}  // namespace

MissionHatShop& MissionHats() {
  static NoMissionHats shop;
  return shop;
}

}  // namespace game
