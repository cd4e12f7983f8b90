#pragma once
// Placing a part inside a built mesh: where it goes first, then how it turns, then how it stretches.
//   meshes::Append(*m, *meshes::Box(size, color), place::TranslateScale({0, 0.5f, 0}, {1, 2, 1}));
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace content::place {

inline glm::mat4 Translate(glm::vec3 p) { return glm::translate(glm::mat4(1.f), p); }

inline glm::mat4 TranslateScale(glm::vec3 p, glm::vec3 s) { return glm::scale(Translate(p), s); }

// A turn of `degrees` about `axis`.
inline glm::mat4 TranslateRotate(glm::vec3 p, float degrees, glm::vec3 axis) {
  return glm::rotate(Translate(p), glm::radians(degrees), axis);
}

inline glm::mat4 TranslateRotateScale(glm::vec3 p, float degrees, glm::vec3 axis, glm::vec3 s) {
  return glm::scale(TranslateRotate(p, degrees, axis), s);
}

// A turn given as Euler angles in degrees, as the transforms of the scene take them.
inline glm::mat4 TranslateEuler(glm::vec3 p, glm::vec3 eulerDegrees) {
  glm::mat4 m = Translate(p);
  if (eulerDegrees != glm::vec3(0.f)) m = m * glm::mat4_cast(glm::quat(glm::radians(eulerDegrees)));
  return m;
}

// Turns in radians about Y, then X, then Z, then the stretch.
inline glm::mat4 TranslateYXZScale(glm::vec3 p, glm::vec3 radians, glm::vec3 s = glm::vec3(1.f)) {
  glm::mat4 m = Translate(p);
  m = glm::rotate(m, radians.y, {0, 1, 0});
  m = glm::rotate(m, radians.x, {1, 0, 0});
  m = glm::rotate(m, radians.z, {0, 0, 1});
  return glm::scale(m, s);
}

}  // namespace content::place
