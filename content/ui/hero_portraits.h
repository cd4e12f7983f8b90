#pragma once
// The heroes' portraits on the shop's cards: each hero's own 3D model (as the shop's preview
// builds it, with the hat the player wears) rendered once a process into the interface atlas
// under the hero's icon name. They wait for the first level to be ready (or the shop to open),
// then take one hero a frame, so the start of the game is not held up by sixteen shots. Until
// its shot a card shows its painted disc, as it does without a renderer (headless).
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace game {
struct CharConfig;
}

namespace content {

class HeroPortraitStudio : public engine::Component {
 public:
  static constexpr int kPortraitSize = 128;  // atlas pixels

  // The shop's window: once it shows, the portraits wait no longer for the level.
  engine::ObjectRef<engine::GameObject> shop;

  void OnEnable() override;
  void OnDisable() override;
  void Start() override;  // every manager of the scene has woken, so the worn hat is known

  // A square of RGBA pixels, top row first, cut to a soft disc: the painter of one portrait.
  static std::vector<std::uint8_t> CutDisc(const std::vector<std::uint8_t>& frame, int width, int height, int size);
  // How many portraits this process rendered (each hero once).
  static int Rendered() { return static_cast<int>(rendered_.size()); }

 private:
  engine::Routine Shoot();
  void ShootOne(const game::CharConfig& cfg);

  engine::Subscription levelSub_;
  bool levelReady_ = false;
  static inline std::set<std::string> rendered_;  // sprite names
};

}  // namespace content
