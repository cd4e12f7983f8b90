#pragma once
// Small value types shared by the widgets, the draw list and the event system.
#include <algorithm>

#include <glm/glm.hpp>

namespace engine::ui {

// An axis-aligned rectangle: min corner and size.
struct Rect {
  glm::vec2 min{0.f};
  glm::vec2 size{0.f};

  glm::vec2 Max() const { return min + size; }
  glm::vec2 Center() const { return min + size * 0.5f; }
  bool Contains(glm::vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
  bool Empty() const { return size.x <= 0.f || size.y <= 0.f; }
  static Rect FromMinMax(glm::vec2 lo, glm::vec2 hi) { return {lo, glm::max(hi - lo, glm::vec2(0.f))}; }
  Rect Intersect(const Rect& o) const { return FromMinMax(glm::max(min, o.min), glm::min(Max(), o.Max())); }
  bool operator==(const Rect&) const = default;
};

// Where content sits inside its rect (texts, layout group children).
enum class Anchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

// 0 left/bottom, 0.5 centre, 1 right/top.
inline glm::vec2 AnchorFactors(Anchor a) {
  const int i = static_cast<int>(a);
  const float x = static_cast<float>(i % 3) * 0.5f;
  const float y = 1.f - static_cast<float>(i / 3) * 0.5f;
  return {x, y};
}

enum class ImageType { Simple, Sliced, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where a fill starts. Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top.
// Radial360: 0 bottom, 1 right, 2 top, 3 left.
namespace FillOrigin {
constexpr int Left = 0, Right = 1;
constexpr int Bottom = 0, Top = 1;
constexpr int RadialBottom = 0, RadialRight = 1, RadialTop = 2, RadialLeft = 3;
}  // namespace FillOrigin

}  // namespace engine::ui
