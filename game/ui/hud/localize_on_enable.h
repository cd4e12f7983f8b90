#pragma once
// Texts that translate themselves once, the first time they are enabled: the scene's text is the
// fallback, so a missing translation leaves it as built.
#include <string>

#include "engine/render/text_mesh.h"
#include "engine/scene/object.h"
#include "engine/ui/text.h"
#include "game/core/base_behaviour.h"

namespace game {

class LocalizeOnEnable : public BaseBehaviour {
 public:
  std::string key;
  bool textSet = false;

  void OnEnable() override;

 private:
  engine::ObjectRef<engine::ui::Text> text_;
};

// The same for a text mesh in the 3D world.
class LocalizeOnEnableMesh : public BaseBehaviour {
 public:
  std::string key;
  bool textSet = false;

  void OnEnable() override;

 private:
  engine::ObjectRef<engine::TextMesh> text_;
};

}  // namespace game
