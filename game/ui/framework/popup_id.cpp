/*
 * Looks a popup id up in a table that must keep the enumeration's order: Rank, 6, reads slot 6,
 * while 9 comes back as "9".
 */
#include "game/ui/framework/popup_id.h"

#include <array>

namespace game {

std::string PopupIdName(PopupId id) {
  static constexpr std::array<const char*, 9> kNames = {
      "None", "VideoTestPopup", "Settings", "HeroesPopup", "RateUs", "Chests", "Rank", "Missions", "ExitGame"};
  const int index = static_cast<int>(id);
  if (index < 0 || index >= static_cast<int>(kNames.size())) return std::to_string(index);
  return kNames[static_cast<std::size_t>(index)];
}

}  // namespace game
