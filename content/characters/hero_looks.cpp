/*
 * Turns a fixed table of sixteen rows into the list of hero looks. The rows hold only colours and
 * shape choices; a hero's name is not stored but worked out from its row number, so the order of
 * the table decides who is who. MakeHeroLooks copies each row into a HeroLook in that order, and a
 * compile-time check ties the table's length to the page layout.
 */
#include "content/characters/hero_looks.h"

#include <iterator>
#include <string>

namespace content {
namespace {

using Hair = HeroLook::Hair;
using Outfit = HeroLook::Outfit;
using Build = HeroLook::Build;

// Every colour in the table goes through here, so all have alpha 1.
constexpr glm::vec4 Rgb(float r, float g, float b) { return {r, g, b, 1.f}; }

// Skin tones from pale to deep; each page walks the whole range once.
constexpr glm::vec4 kPale = Rgb(0.99f, 0.84f, 0.72f);
constexpr glm::vec4 kLight = Rgb(0.96f, 0.76f, 0.6f);
constexpr glm::vec4 kTan = Rgb(0.86f, 0.62f, 0.44f);
constexpr glm::vec4 kBrown = Rgb(0.64f, 0.43f, 0.28f);
constexpr glm::vec4 kDeep = Rgb(0.42f, 0.27f, 0.17f);

// The rows below are filled by position, so a field added or moved here shifts the meaning of the
// values after it. The six colours share one type, and the two bools another, so a swap among them
// would still compile.
struct Row {
  glm::vec4 skin, shirt, shorts, shoes, wristband, hairColour;
  Hair hair;
  bool beard;
  bool headband;
  Outfit outfit;
  Build build;
};

// The first row is the default hero and stays the template's default look.
// Every (hair, beard, headband) combination is used exactly once; outfits and builds are spread
// so neighbours in the shop differ in their silhouette too.
const Row kRows[] = {
    // page 1
    {kLight, Rgb(0.2f, 0.55f, 0.95f), Rgb(0.15f, 0.18f, 0.3f), Rgb(0.95f, 0.95f, 0.95f), Rgb(0.95f, 0.3f, 0.25f),
     Rgb(0.3f, 0.18f, 0.1f), Hair::Short, false, false, Outfit::Tee, Build::Standard},
    {kTan, Rgb(0.95f, 0.35f, 0.3f), Rgb(0.2f, 0.2f, 0.22f), Rgb(0.98f, 0.8f, 0.2f), Rgb(1.f, 1.f, 1.f),
     Rgb(0.08f, 0.06f, 0.05f), Hair::Spiky, false, false, Outfit::TankTop, Build::Lean},
    {kDeep, Rgb(0.98f, 0.78f, 0.15f), Rgb(0.1f, 0.35f, 0.7f), Rgb(0.2f, 0.2f, 0.2f), Rgb(0.1f, 0.75f, 0.4f),
     Rgb(0.06f, 0.05f, 0.04f), Hair::Bald, true, false, Outfit::Tee, Build::Stocky},
    {kPale, Rgb(0.3f, 0.8f, 0.45f), Rgb(0.9f, 0.9f, 0.85f), Rgb(0.9f, 0.3f, 0.3f), Rgb(0.2f, 0.4f, 0.9f),
     Rgb(0.95f, 0.8f, 0.35f), Hair::Long, false, false, Outfit::Hoodie, Build::Lean},
    {kBrown, Rgb(0.6f, 0.3f, 0.85f), Rgb(0.25f, 0.15f, 0.35f), Rgb(1.f, 1.f, 1.f), Rgb(0.98f, 0.6f, 0.1f),
     Rgb(0.12f, 0.08f, 0.05f), Hair::Short, false, true, Outfit::TankTop, Build::Broad},
    {kLight, Rgb(1.f, 0.55f, 0.15f), Rgb(0.3f, 0.3f, 0.32f), Rgb(0.15f, 0.5f, 0.9f), Rgb(0.2f, 0.2f, 0.2f),
     Rgb(0.75f, 0.3f, 0.12f), Hair::Spiky, true, false, Outfit::Hoodie, Build::Stocky},
    {kTan, Rgb(0.1f, 0.75f, 0.8f), Rgb(0.95f, 0.45f, 0.55f), Rgb(0.95f, 0.95f, 0.9f), Rgb(1.f, 0.85f, 0.2f),
     Rgb(0.2f, 0.12f, 0.08f), Hair::Long, false, true, Outfit::Tee, Build::Broad},
    {kDeep, Rgb(0.92f, 0.92f, 0.95f), Rgb(0.8f, 0.15f, 0.2f), Rgb(0.8f, 0.15f, 0.2f), Rgb(0.1f, 0.1f, 0.12f),
     Rgb(0.05f, 0.04f, 0.04f), Hair::Bald, false, true, Outfit::TankTop, Build::Standard},
    // page 2
    {kPale, Rgb(0.12f, 0.14f, 0.2f), Rgb(0.45f, 0.45f, 0.5f), Rgb(0.95f, 0.25f, 0.2f), Rgb(0.3f, 0.95f, 0.9f),
     Rgb(0.55f, 0.35f, 0.2f), Hair::Short, true, false, Outfit::Hoodie, Build::Broad},
    {kBrown, Rgb(0.95f, 0.5f, 0.7f), Rgb(0.95f, 0.95f, 0.95f), Rgb(0.6f, 0.3f, 0.85f), Rgb(0.3f, 0.8f, 0.45f),
     Rgb(0.1f, 0.07f, 0.05f), Hair::Spiky, false, true, Outfit::Tee, Build::Lean},
    {kLight, Rgb(0.55f, 0.75f, 0.25f), Rgb(0.35f, 0.25f, 0.15f), Rgb(0.35f, 0.22f, 0.12f), Rgb(0.95f, 0.55f, 0.15f),
     Rgb(0.5f, 0.25f, 0.1f), Hair::Bald, true, true, Outfit::TankTop, Build::Stocky},
    {kDeep, Rgb(0.85f, 0.1f, 0.15f), Rgb(0.1f, 0.1f, 0.12f), Rgb(0.98f, 0.85f, 0.2f), Rgb(0.98f, 0.85f, 0.2f),
     Rgb(0.06f, 0.05f, 0.04f), Hair::Long, true, false, Outfit::Tee, Build::Broad},
    {kTan, Rgb(0.25f, 0.3f, 0.75f), Rgb(0.95f, 0.75f, 0.2f), Rgb(0.9f, 0.9f, 0.9f), Rgb(0.95f, 0.2f, 0.55f),
     Rgb(0.25f, 0.15f, 0.08f), Hair::Short, true, true, Outfit::Hoodie, Build::Standard},
    {kPale, Rgb(0.6f, 0.85f, 0.95f), Rgb(0.2f, 0.3f, 0.5f), Rgb(0.98f, 0.98f, 0.98f), Rgb(0.15f, 0.35f, 0.75f),
     Rgb(0.85f, 0.85f, 0.82f), Hair::Spiky, true, true, Outfit::TankTop, Build::Broad},
    {kBrown, Rgb(0.45f, 0.28f, 0.18f), Rgb(0.85f, 0.75f, 0.55f), Rgb(0.25f, 0.55f, 0.3f), Rgb(0.85f, 0.2f, 0.2f),
     Rgb(0.08f, 0.06f, 0.05f), Hair::Long, true, true, Outfit::Hoodie, Build::Stocky},
    {kLight, Rgb(0.98f, 0.85f, 0.3f), Rgb(0.55f, 0.2f, 0.6f), Rgb(0.12f, 0.12f, 0.14f), Rgb(0.1f, 0.7f, 0.85f),
     Rgb(0.4f, 0.2f, 0.1f), Hair::Bald, false, false, Outfit::Tee, Build::Lean},
};

// The names assume 8 * 2 = 16 rows; one more or one fewer stops the build. Sixteen is also the
// number of head combinations: four hair shapes, times two for the beard, times two for the
// headband, so an added hero would have to repeat one.
static_assert(std::size(kRows) == kHeroPageSize * kHeroPages, "one row per hero");

}  // namespace

std::vector<HeroLook> MakeHeroLooks() {
  std::vector<HeroLook> looks;
  looks.reserve(std::size(kRows));
  for (std::size_t i = 0; i < std::size(kRows); ++i) {
    const Row& r = kRows[i];
    HeroLook look;
    // Pages and slots count from 1, while i counts from 0. Row 0 gives Player_1_1; row 8 gives 8 /
    // 8 + 1 = 2 and 8 % 8 + 1 = 1, so Player_2_1; row 15 gives Player_2_8. Moving a row therefore
    // renames the heroes it passes.
    const int page = static_cast<int>(i) / kHeroPageSize + 1;
    const int slot = static_cast<int>(i) % kHeroPageSize + 1;
    look.playerChar = "Player_" + std::to_string(page) + "_" + std::to_string(slot);
    // Copied field by field; whatever else HeroLook holds, useHeels for one, keeps its default. A
    // new column in Row has no effect until it is copied here too.
    look.skin = r.skin;
    look.shirt = r.shirt;
    look.shorts = r.shorts;
    look.shoes = r.shoes;
    look.wristband = r.wristband;
    look.hairColour = r.hairColour;
    look.hair = r.hair;
    look.beard = r.beard;
    look.headband = r.headband;
    look.outfit = r.outfit;
    look.build = r.build;
    looks.push_back(std::move(look));
  }
  return looks;
}

}  // namespace content
