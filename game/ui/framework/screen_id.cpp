/*
 * Names a screen id from a table in enumeration order, shifted by one because None is -1: Failed,
 * 2, reads slot 3.
 */
#include "game/ui/framework/screen_id.h"

#include <array>

namespace game {

std::string ScreenIdName(ScreenId id) {
  static constexpr std::array<const char*, 8> kNames = {
      "None", "Main", "Congrat", "Failed", "Armwrestling", "ArmwrestlingRevive", "Bonus", "Boss"};
  const int index = static_cast<int>(id) + 1;
  if (index < 0 || index >= static_cast<int>(kNames.size())) return std::to_string(static_cast<int>(id));
  return kNames[static_cast<std::size_t>(index)];
}

}  // namespace game
