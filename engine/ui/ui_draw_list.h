#pragma once
// What the interface wants drawn this frame, in screen pixels (origin bottom-left), back to
// front. The renderer's 2D batcher consumes it; nothing here knows about GL.
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "engine/ui/ui_types.h"

namespace engine::ui {

struct Sprite;

struct UiQuad {
  // Bottom-left, bottom-right, top-right, top-left: rotation and scale are already applied.
  glm::vec2 corners[4]{};
  const Sprite* sprite = nullptr;  // nullptr: plain colour (the atlas's white texel)
  glm::vec4 uv{0.f, 0.f, 1.f, 1.f};  // u0, v0, u1, v1 in the atlas
  glm::vec4 color{1.f};
  ImageType type = ImageType::Simple;
  // Sliced: border in screen pixels (left, bottom, right, top) and the same border in uv units.
  glm::vec4 border{0.f};
  glm::vec4 uvBorder{0.f};
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1.f;
  bool fillClockwise = true;
  bool clipped = false;
  Rect clip;  // scissor in screen pixels when clipped
};

struct UiTextLine {
  std::string text;       // UTF-8
  glm::vec2 origin{0.f};  // left end of the baseline, screen pixels
  float width = 0.f;      // screen pixels
  int glyphs = 0;
};

struct UiTextRun {
  std::string text;  // the whole string, for tools
  std::vector<UiTextLine> lines;
  float fontSize = 0.f;  // screen pixels, after best fit and canvas scale
  glm::vec4 color{1.f};
  glm::vec4 outlineColor{0.f};
  float outlineWidth = 0.f;  // screen pixels; 0: none
  Anchor alignment = Anchor::UpperLeft;
  Rect rect;  // screen pixels, axis-aligned bounds of the text box
  float rotationDegrees = 0.f;
  bool clipped = false;
  Rect clip;
};

using UiDrawItem = std::variant<UiQuad, UiTextRun>;

struct UiDrawList {
  std::vector<UiDrawItem> items;
  // Empties the list; its text runs keep their storage for the next build's TakeTextRun.
  void Clear();
  // A run to fill in and add to `items`: one of the last build's, in the same order, when there
  // is one, so a frame that shows the same texts allocates nothing. Every field is stale.
  UiTextRun TakeTextRun();

 private:
  std::vector<UiTextRun> spare_;
  std::size_t spareNext_ = 0;
};

// One triangle corner of the batched geometry.
struct UiVertex {
  glm::vec2 position{0.f};
  glm::vec2 uv{0.f};
  glm::vec4 color{1.f};
};

// Triangles (three vertices each) covering what the quad shows: nine patches for sliced
// images, the covered part for filled ones. Clipping is left to the scissor.
std::vector<UiVertex> Triangulate(const UiQuad& quad);
// The same, appended to `out`.
void Triangulate(const UiQuad& quad, std::vector<UiVertex>& out);
// Sum of the triangles' areas, in square screen pixels.
float CoveredArea(const std::vector<UiVertex>& triangles);

}  // namespace engine::ui
