/*
 * Converts between world space and screen pixels for a camera, and keeps the lists of enabled
 * cameras and lights. The view and projection matrices are rebuilt on each call from the public
 * fields and the transform, so nothing needs refreshing after a change. World-to-screen uses their
 * product, while screen-to-world first inverts it into a ray. OnEnable and OnDisable maintain the
 * lists, whose order decides what Main returns.
 */
#include "engine/render/camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/input/input.h"
#include "engine/scene/game_object.h"

namespace engine {
namespace {
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> all;
  return all;
}
std::vector<Light*>& Lights() {
  static std::vector<Light*> all;
  return all;
}
}  // namespace

glm::vec2 Camera::PixelSize() const {
  const glm::vec2 s = Input::ScreenSize();
  // A zero screen size becomes 1 by 1, which keeps Aspect and the divisions by pixel size finite.
  return {std::max(1.f, s.x), std::max(1.f, s.y)};
}

float Camera::Aspect() const {
  const glm::vec2 s = PixelSize();
  return s.x / s.y;
}

glm::mat4 Camera::ViewMatrix() const {
  const Transform* t = transform();
  const glm::vec3 eye = t->Position();
  return glm::lookAtLH(eye, eye + t->Forward(), t->Up());
}

glm::mat4 Camera::ProjectionMatrix() const {
  const float n = std::max(nearClipPlane, 1e-4f);
  // Far is pushed beyond near because equal planes would make the projection divide by zero.
  const float f = std::max(farClipPlane, n + 1e-3f);
  if (orthographic) {
    const float h = orthographicSize, w = h * Aspect();
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 1.f, 179.f)), Aspect(), n, f);
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  const glm::vec4 clip = ViewProjection() * glm::vec4(world, 1.f);
  const float dist = (ViewMatrix() * glm::vec4(world, 1.f)).z;
  // In perspective, w is zero on the plane through the eye, where no pixel exists. Points behind
  // the eye have negative w and still get mirrored pixels, so callers must check the sign of z.
  if (std::abs(clip.w) < 1e-9f) return {0.f, 0.f, dist};
  const glm::vec2 ndc = glm::vec2(clip) / clip.w;
  const glm::vec2 px = (ndc * 0.5f + 0.5f) * PixelSize();
  return {px, dist};
}

glm::vec2 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  return glm::vec2(WorldToScreenPoint(world)) / PixelSize();
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  const Ray r = ScreenPointToRay(glm::vec2(screen));
  // z is the distance along the camera's forward axis, not along the ray.
  const float along = glm::dot(r.direction, transform()->Forward());
  // Orthographic rays start on the near plane, so its distance is already covered. Perspective
  // rays start at the eye and run longer off-centre: z 10 with along 0.5 travels 20 units.
  if (orthographic) return r.origin + r.direction * (screen.z - nearClipPlane);
  return r.origin + r.direction * (along > 1e-6f ? screen.z / along : screen.z);
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  const glm::vec2 ndc = screen / PixelSize() * 2.f - 1.f;
  const glm::mat4 inv = glm::inverse(ViewProjection());
  // The _NO projections map near to -1 and far to 1, so a and b are the two ends of the pixel's
  // line through the view volume.
  glm::vec4 a = inv * glm::vec4(ndc, -1.f, 1.f);
  glm::vec4 b = inv * glm::vec4(ndc, 1.f, 1.f);
  a /= a.w;
  b /= b.w;
  Ray r;
  r.direction = glm::normalize(glm::vec3(b - a));
  r.origin = orthographic ? glm::vec3(a) : transform()->Position();
  return r;
}

void Camera::AddCommandBuffer(CameraEvent when, std::shared_ptr<CommandBuffer> buffer) {
  if (buffer) commandLists_.emplace_back(when, std::move(buffer));
}

void Camera::RemoveCommandBuffer(CameraEvent when, const std::shared_ptr<CommandBuffer>& buffer) {
  // Removes every matching pair, so a buffer added twice for one event goes completely.
  std::erase_if(commandLists_, [&](auto& p) { return p.first == when && p.second == buffer; });
}

std::vector<std::shared_ptr<CommandBuffer>> Camera::CommandBuffers(CameraEvent when) const {
  std::vector<std::shared_ptr<CommandBuffer>> out;
  for (auto& [w, b] : commandLists_)
    if (w == when) out.push_back(b);
  return out;
}

Camera* Camera::Main() {
  for (Camera* c : Cameras())
    if (c->gameObject()->Tag() == "MainCamera") return c;
  return Cameras().empty() ? nullptr : Cameras().front();
}

const std::vector<Camera*>& Camera::All() { return Cameras(); }
void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { std::erase(Cameras(), this); }

glm::vec3 Light::Direction() const { return transform()->Forward(); }
Light* Light::Main() { return Lights().empty() ? nullptr : Lights().front(); }
void Light::OnEnable() { Lights().push_back(this); }
void Light::OnDisable() { std::erase(Lights(), this); }

RenderSettings& RenderSettings::Current() {
  static RenderSettings s;
  return s;
}

}  // namespace engine
