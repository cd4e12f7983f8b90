#pragma once
#include <functional>
#include <string>

namespace game {

enum class PopupId {
  None = 0,
  VideoTestPopup = 1,
  Settings = 2,
  HeroesPopup = 3,
  RateUs = 4,
  Chests = 5,
  Rank = 6,
  Missions = 7,
  ExitGame = 8,
};

// "Settings" for PopupId::Settings; a value outside the enumeration reads as its number.
std::string PopupIdName(PopupId id);

// What a caller hands to the popup it opens; popups that need more derive from it.
struct PopupArgs {
  virtual ~PopupArgs() = default;
  bool NeedWish = false;              // the heroes popup opens its wish choice at once
  std::function<void()> CallBack;     // run by the popup when it is closed
};

}  // namespace game
