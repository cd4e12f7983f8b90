/*
 * Turns interface quads into triangles and recycles the text runs of the draw list. Triangulate
 * chooses a path by image type; each path works in the quad's unit square, with (0, 0) at
 * corners[0], and Place maps the resulting points to screen pixels, so a rotated quad needs no
 * special case. Vertices are appended to the caller's vector, three per triangle. Separately,
 * Clear moves the finished build's text runs into a spare list and TakeTextRun hands them out by
 * index, so Clear belongs between two builds.
 */
#include "engine/ui/ui_draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine::ui {
namespace {

constexpr float kPi = 3.14159265358979f;

// A point in the quad's unit square with its atlas coordinate.
struct UnitVertex {
  glm::vec2 st;
  glm::vec2 uv;
};

glm::vec2 UvAt(const UiQuad& q, glm::vec2 st) { return {q.uv.x + (q.uv.z - q.uv.x) * st.x, q.uv.y + (q.uv.w - q.uv.y) * st.y}; }

// Follows the two edges that leave corners[0] and never reads corners[2], so the quad has to be a
// parallelogram.
UiVertex Place(const UiQuad& q, const UnitVertex& v) {
  const glm::vec2 p = q.corners[0] + (q.corners[1] - q.corners[0]) * v.st.x + (q.corners[3] - q.corners[0]) * v.st.y;
  return {p, v.uv, q.color};
}

void AddPatch(const UiQuad& q, std::vector<UiVertex>& out, glm::vec2 st0, glm::vec2 st1, glm::vec2 uv0, glm::vec2 uv1) {
  // Borders of zero width give empty patches; dropping them here lets AddSliced run its full 3 by
  // 3 grid without checks.
  if (st1.x - st0.x <= 0.f || st1.y - st0.y <= 0.f) return;
  const UnitVertex a{st0, uv0}, b{{st1.x, st0.y}, {uv1.x, uv0.y}}, c{st1, uv1}, d{{st0.x, st1.y}, {uv0.x, uv1.y}};
  for (const UnitVertex* v : {&a, &b, &c, &a, &c, &d}) out.push_back(Place(q, *v));
}

void AddSimple(const UiQuad& q, std::vector<UiVertex>& out, glm::vec2 st0, glm::vec2 st1) {
  AddPatch(q, out, st0, st1, UvAt(q, st0), UvAt(q, st1));
}

void AddSliced(const UiQuad& q, std::vector<UiVertex>& out) {
  const float w = glm::length(q.corners[1] - q.corners[0]);
  const float h = glm::length(q.corners[3] - q.corners[0]);
  if (w <= 0.f || h <= 0.f) return;
  // Border pixels become fractions of the edge lengths: 10 px on an edge of 200 px is 0.05.
  glm::vec4 b{q.border.x / w, q.border.y / h, q.border.z / w, q.border.w / h};
  // A rect smaller than its borders shrinks them evenly instead of folding the corners over.
  if (b.x + b.z > 1.f) {
    // With borders of 30 and 10 px on a width of 20, b.x = 1.5 and b.z = 0.5, so k = 0.5 gives
    // 0.75 and 0.25. Both inner cuts then fall at 0.75 and the middle column is empty.
    const float k = 1.f / (b.x + b.z);
    b.x *= k;
    b.z *= k;
  }
  if (b.y + b.w > 1.f) {
    const float k = 1.f / (b.y + b.w);
    b.y *= k;
    b.w *= k;
  }
  const float s[4] = {0.f, b.x, 1.f - b.z, 1.f};
  const float t[4] = {0.f, b.y, 1.f - b.w, 1.f};
  // The uv cuts ignore the shrinking above, so a squeezed border still shows its whole strip of
  // the texture.
  const float u[4] = {q.uv.x, q.uv.x + q.uvBorder.x, q.uv.z - q.uvBorder.z, q.uv.z};
  const float v[4] = {q.uv.y, q.uv.y + q.uvBorder.y, q.uv.w - q.uvBorder.w, q.uv.w};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) AddPatch(q, out, {s[i], t[j]}, {s[i + 1], t[j + 1]}, {u[i], v[j]}, {u[i + 1], v[j + 1]});
}

// Where a ray from the centre of the unit square at this angle leaves it.
glm::vec2 EdgePoint(float angle) {
  const glm::vec2 d{std::cos(angle), std::sin(angle)};
  // Stretches the direction until its larger component is 0.5. Angle 0 gives (1, 0.5), the middle
  // of the right edge; 45 degrees gives the corner (1, 1). The larger component is at least about
  // 0.7, so the division is sound.
  const float k = 0.5f / std::max(std::abs(d.x), std::abs(d.y));
  return glm::vec2(0.5f) + d * k;
}

// Builds a fan around the centre. Angles are kept relative to the start and grow in the fill
// direction, so both directions share the same code.
void AddRadial(const UiQuad& q, std::vector<UiVertex>& out, float amount) {
  static constexpr float kStart[4] = {-0.5f * kPi, 0.f, 0.5f * kPi, kPi};  // bottom, right, top, left
  const float start = kStart[std::clamp(q.fillOrigin, 0, 3)];
  const float dir = q.fillClockwise ? -1.f : 1.f;
  const float sweep = amount * 2.f * kPi;
  // The start, at most four corners and the end.
  float angles[6] = {0.f};
  std::size_t count = 1;
  // Corners must be fan points, or the covered area cuts across them.
  for (int k = 0; k < 4; ++k) {
    const float corner = 0.25f * kPi + 0.5f * kPi * static_cast<float>(k);
    // Half a clockwise fill from the top has start 90, dir -1 and sweep 180 degrees. The corners
    // at 45, 135, 225 and 315 become 45, 315, 225 and 135; those below 180 stay, so the fan runs
    // 0, 45, 135, 180 and covers the right half.
    float rel = dir * (corner - start);
    rel = std::fmod(rel, 2.f * kPi);
    if (rel < 0.f) rel += 2.f * kPi;
    if (rel > 0.f && rel < sweep) angles[count++] = rel;
  }
  angles[count++] = sweep;
  // Clockwise fills can collect corners out of order, and the fan needs rising angles to join
  // neighbours.
  for (std::size_t i = 1; i < count; ++i)  // a handful of values: insertion sort
    for (std::size_t j = i; j > 0 && angles[j] < angles[j - 1]; --j) std::swap(angles[j], angles[j - 1]);
  const UnitVertex centre{glm::vec2(0.5f), UvAt(q, glm::vec2(0.5f))};
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const glm::vec2 a = EdgePoint(start + dir * angles[i]);
    const glm::vec2 b = EdgePoint(start + dir * angles[i + 1]);
    out.push_back(Place(q, centre));
    out.push_back(Place(q, {a, UvAt(q, a)}));
    out.push_back(Place(q, {b, UvAt(q, b)}));
  }
}

}  // namespace

std::vector<UiVertex> Triangulate(const UiQuad& q) {
  std::vector<UiVertex> out;
  Triangulate(q, out);
  return out;
}

void Triangulate(const UiQuad& q, std::vector<UiVertex>& out) {
  switch (q.type) {
    case ImageType::Simple:
      AddSimple(q, out, {0.f, 0.f}, {1.f, 1.f});
      break;
    case ImageType::Sliced:
      AddSliced(q, out);
      break;
    case ImageType::Filled: {
      const float a = std::clamp(q.fillAmount, 0.f, 1.f);
      if (a <= 0.f) break;
      // The texture is cut along with the shape, not squeezed: an amount of 0.25 from the right
      // draws x from 0.75 to 1 with the matching uv range.
      const bool far = q.fillOrigin == 1;
      if (q.fillMethod == FillMethod::Horizontal)
        AddSimple(q, out, {far ? 1.f - a : 0.f, 0.f}, {far ? 1.f : a, 1.f});
      else if (q.fillMethod == FillMethod::Vertical)
        AddSimple(q, out, {0.f, far ? 1.f - a : 0.f}, {1.f, far ? 1.f : a});
      else if (a >= 1.f)
        AddSimple(q, out, {0.f, 0.f}, {1.f, 1.f});
      else
        AddRadial(q, out, a);
      break;
    }
  }
}

void UiDrawList::Clear() {
  // The runs handed out last time are moved-from shells; drop them, then keep this build's.
  spare_.erase(spare_.begin(), spare_.begin() + static_cast<std::ptrdiff_t>(spareNext_));
  // Reset only after the erase, which uses it as the number of runs handed out.
  spareNext_ = 0;
  for (UiDrawItem& item : items)
    if (auto* run = std::get_if<UiTextRun>(&item)) spare_.push_back(std::move(*run));
  items.clear();
}

UiTextRun UiDrawList::TakeTextRun() {
  if (spareNext_ < spare_.size()) return std::move(spare_[spareNext_++]);
  return {};
}

// Half the cross product per triangle. The absolute value makes winding irrelevant, overlaps count
// twice, and leftover vertices short of a triangle are ignored.
float CoveredArea(const std::vector<UiVertex>& tris) {
  float area = 0.f;
  for (std::size_t i = 0; i + 2 < tris.size(); i += 3) {
    const glm::vec2 a = tris[i + 1].position - tris[i].position;
    const glm::vec2 b = tris[i + 2].position - tris[i].position;
    area += 0.5f * std::abs(a.x * b.y - a.y * b.x);
  }
  return area;
}

}  // namespace engine::ui
