#pragma once
// The heroes popup of the main scene: its window, both tabs with their items, the wish buttons,
// the previews' stage, and the wish manager that works with them.
#include "content/ui/ui_framework.h"
#include "game/progression/wish_manager.h"
#include "game/ui/popups/heroes_popup.h"
#include "game/ui/screens/main_screen.h"

namespace content {

struct HeroesPopupParts {
  game::HeroesPopup* popup = nullptr;
  game::WishManager* wish = nullptr;
};

// managers: where the wish manager goes; sceneRoot: where the previews' stage goes.
HeroesPopupParts BuildHeroesPopup(const UiFramework& ui, engine::GameObject& managers, engine::GameObject& sceneRoot);

// The popup and wish manager above, plus the new-hat badge on the main screen's heroes button.
HeroesPopupParts BuildHeroesFeature(const UiFramework& ui, engine::GameObject& managers, engine::GameObject& sceneRoot,
                                    game::MainScreen* mainScreen);

// The hero and hat icons and the stage's rim in the interface atlas (once a process).
void AddHeroesPopupSprites();

}  // namespace content
