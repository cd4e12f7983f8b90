/*
 * Fits the camera once at start, saving its original position in CameraPos, and raises
 * OnCameraResized only after size and position are set.
 */
#include "game/level/camera_resize.h"

#include "engine/core/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace game {

void CameraResize::Start() {
  engine::Camera* cam = MainCamera.Get();
  if (!cam) {
    engine::Log::Error("CameraResize: no MainCamera to fit; set it in the scene");
    return;
  }
  engine::Transform* t = cam->transform();
  CameraPos = t->Position();
  const float aspect = cam->Aspect();
  glm::vec3 pos = CameraPos;
  if (maintainWidth) {
    cam->orthographicSize = defaultWidth / aspect;
    // At aspect 0.5 the default width gives size 1.5, so adaptPosition 1 lowers y by 0.5 and -1
    // raises it.
    pos.y += (defaultHeight - cam->orthographicSize) * static_cast<float>(adaptPosition);
  } else {
    pos.x += (defaultWidth - cam->orthographicSize * aspect) * static_cast<float>(adaptPosition);
  }
  t->SetPosition(pos);
  OnCameraResized.Raise(cam);
}

}  // namespace game
