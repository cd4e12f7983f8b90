#pragma once
// The sixteen heroes of the catalog, in catalog order (two pages of eight).
#include <vector>

#include "content/characters/hero_template.h"

namespace content {

inline constexpr int kHeroPageSize = 8;
inline constexpr int kHeroPages = 2;

// "Player_1_1" ... "Player_2_8": each differs in skin, outfit colours and the head's silhouette
// (hair shape, beard, headband), the outfit (tee, tank top, hoodie) and the build (standard,
// broad, stocky, lean) so no two read alike on the road or in the shop.
std::vector<HeroLook> MakeHeroLooks();

}  // namespace content
