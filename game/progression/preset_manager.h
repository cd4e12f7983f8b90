#pragma once
// A new sky and fog colour preset for every generated level, never the same one twice in a row.
#include <optional>
#include <string_view>
#include <vector>

#include "engine/json/json_reader.h"
#include "engine/render/camera.h"
#include "engine/render/mesh.h"
#include "engine/scene/object.h"
#include "game/core/scene_singleton.h"

namespace game {

struct TwoColors {
  engine::Color top{1.f};     // the sky's upper colour
  engine::Color bottom{1.f};  // the sky at the horizon, and the city fog
  engine::Color fogColor{1.f};
  void Read(engine::JsonReader& r);
};

// A list of {"top": [r, g, b(, a)], "bottom": [...], "fogColor": [...]} with channels 0..1. A
// preset with a colour that is not three or four numbers in 0..1 is left out with a warning.
std::vector<TwoColors> ParsePresetColors(std::string_view text, std::string_view owner);

class PresetManager : public SceneSingleton<PresetManager> {
 public:
  // Scene data. The sky is drawn by a camera's gradient; none means the main camera.
  std::vector<TwoColors> _presetColors;
  engine::ObjectRef<engine::Camera> skyboxCamera;

  // None before the first level.
  const std::optional<TwoColors>& CurrentColors() const { return currentColors_; }
  int CurrentIndex() const { return currentIndex_; }

  // Every level load: another preset than the current one, drawn uniformly, made current and
  // applied. With no other candidate the colours stay.
  void SetPreset();
  // Sky gradient, scene fog colour and the decor's own tint from the current preset.
  void NewColors();


 private:
  std::optional<TwoColors> currentColors_;
  int currentIndex_ = -1;
};

}  // namespace game
