#pragma once
#include <string>

namespace game {

enum class ScreenId {
  None = -1,
  Main = 0,
  Congrat = 1,
  Failed = 2,
  Armwrestling = 3,
  ArmwrestlingRevive = 4,
  Bonus = 5,
  Boss = 6,
};

// "Congrat" for ScreenId::Congrat; a value outside the enumeration reads as its number.
std::string ScreenIdName(ScreenId id);

}  // namespace game
