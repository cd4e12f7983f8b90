#pragma once
// The shop's data: sixteen heroes on two pages, their menu previews and icons, and the hats on
// three pages (two paid by chests, one by missions).
#include <string>
#include <vector>

#include "engine/scene/prefab.h"
#include "game/progression/hat_catalog.h"
#include "game/progression/hero_catalog.h"

namespace game {
class UpgradeManager;
}

namespace content {

// Fills both catalogs of the upgrade manager.
void FillHeroAndHatCatalogs(game::UpgradeManager& upgrades);

// The menu preview of each hero in catalog order: the hero's body with a NewCharUI on its root
// and no physics, steering or triggers. Built once, valid for the program's life.
const std::vector<const engine::Prefab*>& HeroPreviewTemplates();

std::string HeroIconSprite(game::PlayerCharType type);  // "UiHero_Player_1_1"
std::string HatIconSprite(game::PlayerHatType type);    // "UiHat_Hat_1_1"
// The icons above, the lock and the notice badge, added to the atlas once.
void AddHeroAndHatSprites();

}  // namespace content
