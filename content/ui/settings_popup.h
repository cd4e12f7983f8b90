#pragma once
// The main scene's settings dialog: sound, music and vibration switches, legal pages, the consent
// reset and the channel-only entries.
#include "content/ui/ui_framework.h"
#include "game/ui/popups/settings_popup.h"

namespace content {

// Under the framework's popups root, registered with the popup manager.
game::SettingsPopup* BuildSettingsPopup(const UiFramework& ui);

}  // namespace content
