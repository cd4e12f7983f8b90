#pragma once
// Fits an orthographic camera to the screen's shape: keeps the view's width on tall and wide
// screens alike, and shifts the camera so the framed content stays in place.
#include <glm/glm.hpp>

#include "engine/core/event.h"
#include "engine/render/camera.h"
#include "engine/scene/object.h"
#include "game/core/base_behaviour.h"

namespace game {

class CameraResize : public BaseBehaviour {
 public:
  static inline engine::Event<engine::Camera*> OnCameraResized;

  engine::ObjectRef<engine::Camera> MainCamera;
  bool maintainWidth = true;
  int adaptPosition = 0;
  float defaultWidth = 0.75f;
  float defaultHeight = 1.f;
  glm::vec3 CameraPos{0.f};  // where the camera stood when we started

  void Start() override;  // fits once, with the screen size of the first frame
};

}  // namespace game
