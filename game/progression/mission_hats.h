#pragma once
// What the missions prize box needs of the hat catalog: the locked hats of the missions pages,
// unlocking one, and showing one in the box.
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game {

struct MissionHat {
  int type = 0;      // PlayerHatType number
  std::string name;  // its enum name, as analytics reports it
  bool operator==(const MissionHat&) const = default;
};

class MissionHatShop {
 public:
  static constexpr int kSourceFree = 1;
  static constexpr int kSourceAds = 2;

  virtual ~MissionHatShop() = default;
  // UpgradeManager.GetLockedHatsFromPage(HatPageType.Missions): a new list, page and catalog order.
  virtual std::vector<MissionHat> GetLockedHatsFromPage() = 0;
  // UpgradeManager.UnlockNewHat(hat, source), source kSourceFree or kSourceAds.
  virtual void UnlockNewHat(const MissionHat& hat, int source) = 0;
  virtual int UnlockedHatsCount() = 0;  // count(UpgradeManager.UnlockedHats)
  // The hat's mesh under placer, replacing any shown before; none clears it.
  virtual void ShowHat(engine::GameObject& placer, const MissionHat* hat) = 0;
};

// The one seam to the hats catalog. Until the catalog joins it holds no missions hat, so the box
// pays coins.
MissionHatShop& MissionHats();

}  // namespace game
