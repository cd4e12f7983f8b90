/*
 * Holds the single switch point between the hero and the rest of the game: Get returns the
 * installed links or, before Set or after Set(nullptr), a plain HeroLinks whose methods give the
 * defaults.
 */
#include "game/character/hero_links.h"

namespace game {

namespace {
HeroLinks g_defaults;
// Not owned: reset it with Set(nullptr) before the installed object is destroyed.
HeroLinks* g_links = nullptr;
const HeroLinks::Tuning g_defaultTuning{};
}  // namespace

HeroLinks& HeroLinks::Get() { return g_links ? *g_links : g_defaults; }

void HeroLinks::Set(HeroLinks* links) { g_links = links; }

bool HeroLinks::Installed() { return g_links != nullptr; }

const HeroLinks::Tuning& HeroLinks::Config() const { return g_defaultTuning; }

const char* Name(HeroLinks::Finale finale) {
  switch (finale) {
    case HeroLinks::Finale::Walls:
      return "Walls";
    case HeroLinks::Finale::Armwrestling:
      return "Armwrestling";
    case HeroLinks::Finale::Bonus:
      return "Bonus";
    case HeroLinks::Finale::BossFight:
      return "BossFight";
  }
  return "Walls";
}

}  // namespace game
