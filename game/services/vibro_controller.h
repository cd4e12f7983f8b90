#pragma once
// The vibration switch and the one call that plays a haptic pattern; as a component, the
// vibration toggle of the settings popup.
#include <string_view>

#include "engine/core/event.h"
#include "engine/haptics/haptics.h"
#include "game/services/toggle_icon.h"

namespace game {

class VibroController : public ToggleIcon {
 public:
  // Stored without a flush: the store commits it with the next batch. Not 0 means on.
  static bool IsVibroOn();
  static void SetIsVibroOn(bool value);
  // Raised by SetIsVibroOn, for widgets that show the switch.
  static inline engine::Event<bool> OnVibroOn;

  // Nothing while vibration is off.
  static void PlayVibro(engine::HapticPattern type);
  // By trace name ("light", "soft", ...); an unknown name is logged and skipped.
  static void PlayVibro(std::string_view pattern);

  void OnVibroChangeClick();

 protected:
  bool IsOn() const override { return IsVibroOn(); }
  void Clicked() override { OnVibroChangeClick(); }
};

}  // namespace game
