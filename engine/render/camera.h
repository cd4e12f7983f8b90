#pragma once
// Cameras, the one directional light and the scene-wide ambient and fog settings.
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class CommandBuffer;

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };
// Where a command list runs in a camera's frame.
enum class CameraEvent { BeforeTransparent, AfterEverything };

struct Ray {
  glm::vec3 origin{0.f};
  glm::vec3 direction{0.f, 0.f, 1.f};
  glm::vec3 GetPoint(float d) const { return origin + direction * d; }
};

class Camera : public Component {
 public:
  bool orthographic = false;
  float fieldOfView = 60.f;      // vertical, degrees
  float orthographicSize = 5.f;  // half the view height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.f;
  CameraClear clearFlags = CameraClear::Sky;
  Color backgroundColor{0.2f, 0.3f, 0.5f, 1.f};
  Color skyTopColor{0.36f, 0.62f, 0.95f, 1.f};
  Color skyBottomColor{0.78f, 0.93f, 0.98f, 1.f};
  float depth = 0.f;           // cameras draw in ascending depth
  unsigned cullingMask = ~0u;  // layers drawn

  // Pixel size of what the camera draws into (the screen by default).
  glm::vec2 PixelSize() const;
  float Aspect() const;
  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  glm::mat4 ViewProjection() const { return ProjectionMatrix() * ViewMatrix(); }
  // Screen pixels with the origin bottom-left; z is the distance in front of the camera.
  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec2 WorldToViewportPoint(const glm::vec3& world) const;
  Ray ScreenPointToRay(const glm::vec2& screen) const;

  void AddCommandBuffer(CameraEvent when, std::shared_ptr<CommandBuffer> buffer);
  void RemoveCommandBuffer(CameraEvent when, const std::shared_ptr<CommandBuffer>& buffer);
  void RemoveAllCommandBuffers() { commandLists_.clear(); }
  std::vector<std::shared_ptr<CommandBuffer>> CommandBuffers(CameraEvent when) const;

  // The first enabled camera tagged "MainCamera", else the first enabled one.
  static Camera* Main();
  static const std::vector<Camera*>& All();
  void OnEnable() override;
  void OnDisable() override;

 private:
  std::vector<std::pair<CameraEvent, std::shared_ptr<CommandBuffer>>> commandLists_;
};

class Light : public Component {
 public:
  // Directional: light travels along the object's forward (+Z).
  Color color{1.f, 0.96f, 0.88f, 1.f};
  float intensity = 0.75f;  // with the default ambient, a white face in full sun just reaches white
  glm::vec3 Direction() const;
  static Light* Main();
  void OnEnable() override;
  void OnDisable() override;
};

struct RenderSettings {
  Color ambientLight{0.42f, 0.45f, 0.52f, 1.f};
  bool fog = false;
  Color fogColor{0.78f, 0.9f, 0.98f, 1.f};
  float fogStartDistance = 40.f;
  float fogEndDistance = 160.f;
  static RenderSettings& Current();
};

}  // namespace engine
