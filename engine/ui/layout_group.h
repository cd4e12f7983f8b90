#pragma once
// Rows and columns: a layout group places its active children one after another with spacing,
// inside its rect minus padding, aligned as asked. Children keep their own size unless the
// group controls it.
#include "engine/scene/component.h"
#include "engine/ui/canvas.h"

namespace engine::ui {

struct Padding {
  float left = 0.f, right = 0.f, top = 0.f, bottom = 0.f;
};

// On a child: the group leaves it where it is.
class LayoutElement : public Component {
 public:
  bool ignoreLayout = false;
};

class LayoutGroup : public Component, public LayoutController {
 public:
  Padding padding;
  float spacing = 0.f;
  Anchor childAlignment = Anchor::UpperLeft;
  // With control and force-expand on an axis, children share the free room along the group's
  // axis and fill it across; otherwise each child keeps its own size.
  bool controlChildWidth = false;
  bool controlChildHeight = false;
  bool forceExpandWidth = false;
  bool forceExpandHeight = false;
  bool fitToContent = false;        // the group grows or shrinks along its axis to its children

  void ApplyLayout(const RectGeometry& self) override;

 protected:
  explicit LayoutGroup(bool horizontal) : horizontal_(horizontal) {}

 private:
  bool horizontal_;
};

class HorizontalLayoutGroup : public LayoutGroup {
 public:
  HorizontalLayoutGroup() : LayoutGroup(true) {}
};

// Children run from the top down.
class VerticalLayoutGroup : public LayoutGroup {
 public:
  VerticalLayoutGroup() : LayoutGroup(false) {}
};

}  // namespace engine::ui
