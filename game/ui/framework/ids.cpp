/*
 * Turns screen and popup ids into readable names through fixed tables indexed by the enum value.
 * An id the table does not cover comes back as its decimal number.
 */
#include <array>
#include <string>

#include "game/ui/framework/popup_id.h"
#include "game/ui/framework/screen_id.h"

namespace game {

std::string ScreenIdName(ScreenId id) {
  static constexpr std::array<const char*, 8> kNames = {
      "None", "Main", "Congrat", "Failed", "Armwrestling", "ArmwrestlingRevive", "Bonus", "Boss"};
  // Screen ids begin at -1, so adding one puts None in slot 0; Boss, 6, reads slot 7, the last.
  const int index = static_cast<int>(id) + 1;
  if (index < 0 || index >= static_cast<int>(kNames.size())) return std::to_string(static_cast<int>(id));
  return kNames[static_cast<std::size_t>(index)];
}

std::string PopupIdName(PopupId id) {
  static constexpr std::array<const char*, 9> kNames = {
      "None", "VideoTestPopup", "Settings", "HeroesPopup", "RateUs", "Chests", "Rank", "Missions", "ExitGame"};
  const int index = static_cast<int>(id);
  if (index < 0 || index >= static_cast<int>(kNames.size())) return std::to_string(index);
  return kNames[static_cast<std::size_t>(index)];
}

}  // namespace game
