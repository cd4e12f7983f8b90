#pragma once
// Base of everything an element draws: a colour and whether touches stop on it.
#include <glm/glm.hpp>

#include "engine/scene/component.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_draw_list.h"

namespace engine::ui {

class Graphic : public Component {
 public:
  glm::vec4 Color() const { return color_; }
  void SetColor(glm::vec4 c) { color_ = c; }
  float Alpha() const { return color_.a; }
  void SetAlpha(float a) { color_.a = a; }
  // A raycast target takes the touches that land on it, even when fully transparent.
  bool RaycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; }
  // Multiplied into the colour when drawn; a button's pressed and disabled looks use it.
  glm::vec4 Tint() const { return tint_; }
  void SetTint(glm::vec4 t) { tint_ = t; }
  glm::vec4 DrawColor() const { return color_ * tint_; }

  // Appends what this element shows, given where it ended up.
  virtual void Emit(UiDrawList& out, const RectGeometry& geometry) const = 0;

 private:
  glm::vec4 color_{1.f};
  glm::vec4 tint_{1.f};
  bool raycastTarget_ = true;
};

}  // namespace engine::ui
