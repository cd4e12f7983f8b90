#pragma once
// The settings row that picks the language: one button per language the game has, the one in
// force lit. A press switches every text at once and keeps the choice in the save.
#include <string>
#include <vector>

#include "engine/scene/object.h"
#include "engine/ui/image.h"
#include "game/core/base_behaviour.h"

namespace game {

class LanguageSwitch : public BaseBehaviour {
 public:
  struct Option {
    std::string language;
    engine::ObjectRef<engine::ui::Image> image;
  };
  // Scene data.
  std::vector<Option> options;
  glm::vec4 onColor{0.3f, 0.78f, 0.35f, 1.f};
  glm::vec4 offColor{0.62f, 0.62f, 0.68f, 1.f};

  void OnEnable() override;  // lights the language in force
  void Choose(const std::string& language);

 private:
  void Light();
};

}  // namespace game
