#pragma once
// The main scene's rate-us dialog: five stars, then rate or leave.
#include "content/ui/ui_framework.h"
#include "game/ui/popups/rate_us_popup.h"

namespace content {

// Under the framework's popups root, registered with the popup manager.
game::RateUsPopup* BuildRateUsPopup(const UiFramework& ui);

}  // namespace content
