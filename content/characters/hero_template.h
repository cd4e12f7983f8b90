#pragma once
// The hero template: the humanoid rig dressed in one look, with everything PlayersCharacter
// expects (roots, capsule body and trigger, muscles, ragdoll, outfit, foot dust, IK rig).
#include <string>
#include <string_view>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/prefab.h"
#include "game/character/player_controller.h"

namespace content {

// What tells one hero from another.
struct HeroLook {
  enum class Hair { Short, Spiky, Long, Bald };
  enum class Outfit { Tee, TankTop, Hoodie };
  // Proportions: Broad has a wide chest over a narrow waist, Stocky is thick all over, Lean is
  // slim with a bigger head.
  enum class Build { Standard, Broad, Stocky, Lean };
  std::string playerChar = "Player_1_1";
  glm::vec4 skin{0.96f, 0.76f, 0.6f, 1.f};
  glm::vec4 shirt{0.2f, 0.55f, 0.95f, 1.f};
  glm::vec4 shorts{0.15f, 0.18f, 0.3f, 1.f};
  glm::vec4 shoes{0.95f, 0.95f, 0.95f, 1.f};
  glm::vec4 wristband{0.95f, 0.3f, 0.25f, 1.f};
  glm::vec4 hairColour{0.3f, 0.18f, 0.1f, 1.f};
  Hair hair = Hair::Short;
  bool beard = false;
  bool headband = false;
  Outfit outfit = Outfit::Tee;
  Build build = Build::Standard;
  bool useHeels = false;

  bool operator==(const HeroLook&) const = default;
};

// Object paths inside a built hero, for tests and tools.
namespace hero_paths {
inline constexpr const char* kScaleRoot = "ScaleRoot";
inline constexpr const char* kRotateRoot = "ScaleRoot/RotateRoot";
inline constexpr const char* kBody = "ScaleRoot/RotateRoot/Body";
// The drawn body under kBody: kSkinName holds the two skinned renderers, one shown at a time.
inline constexpr const char* kSkinName = "Skin";
inline constexpr const char* kBareName = "Bare";      // with the look's own hair
inline constexpr const char* kHattedName = "Hatted";  // the hair as it shows under a hat
inline constexpr const char* kProgressRoot = "ProgressRoot";
inline constexpr const char* kTrailRoot = "TrailRoot";
inline constexpr const char* kRageFxRoot = "RageFxRoot";
}  // namespace hero_paths

// The hero of `look` (HeroLooks() holds the catalog's).
engine::Prefab MakeHeroTemplate(const HeroLook& look);
// The catalog's template of one hero by its id ("Player_1_1"), or null for an unknown id. Valid
// for the program's life; portraits and previews build from it.
const engine::Prefab* HeroTemplateOf(std::string_view playerChar);

// The looks made so far, one template each (built once, valid for the program's life).
const std::vector<HeroLook>& HeroLooks();
std::vector<game::PlayerController::HeroTemplate> HeroCatalog();

// Fills every animation table of the controller with the rig's clips.
void FillHeroAnimationTables(game::PlayerController& controller);

// The scene's PlayerController under `parent`, with the hero catalog and every table filled.
game::PlayerController* BuildPlayerController(engine::GameObject& parent);

// The foot dust template.
const engine::Prefab& HeroDustPrefab();

}  // namespace content
