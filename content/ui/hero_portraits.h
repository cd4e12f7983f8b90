#pragma once
// The heroes' portraits on the shop's cards: each hero's own 3D model (as the shop's preview
// builds it, with the hat the player wears) rendered once at start-up into the interface atlas
// under the hero's icon name. Without a renderer (headless) the cards keep their painted discs.
#include <cstdint>
#include <vector>

#include "engine/scene/component.h"

namespace content {

class HeroPortraitStudio : public engine::Component {
 public:
  static constexpr int kPortraitSize = 128;  // atlas pixels

  void Start() override;  // every manager of the scene has woken, so the worn hat is known

  // A square of RGBA pixels, top row first, cut to a soft disc: the painter of one portrait.
  static std::vector<std::uint8_t> CutDisc(const std::vector<std::uint8_t>& frame, int width, int height, int size);
  // How many portraits this process rendered (each hero once).
  static int Rendered() { return rendered_; }

 private:
  static inline int rendered_ = 0;
};

}  // namespace content
