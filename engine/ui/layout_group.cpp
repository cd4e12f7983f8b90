/*
 * Places a group's children in a row or column by writing their anchors, size and position. One
 * routine serves both directions by indexing vectors with a main and a cross axis. It gathers the
 * children that take part, measures them, optionally resizes the group itself, shares out spare
 * room, then walks a cursor along the axis.
 */
#include "engine/ui/layout_group.h"

#include <algorithm>
#include <vector>

#include "engine/scene/game_object.h"

namespace engine::ui {

void LayoutGroup::ApplyLayout(const RectGeometry& self) {
  std::vector<RectTransform*> kids;
  for (std::size_t i = 0; i < gameObject()->ChildCount(); ++i) {
    GameObject* c = gameObject()->Child(i);
    if (!c->ActiveInHierarchy() || c->IsPendingDestroy()) continue;
    // Inactive, dying and ignoring children take no room and add no gap.
    if (const auto* le = c->GetComponent<LayoutElement>(); le && le->ignoreLayout) continue;
    if (auto* rt = c->GetComponent<RectTransform>()) kids.push_back(rt);
  }
  const int main = horizontal_ ? 0 : 1, cross = 1 - main;
  const bool controlMain = horizontal_ ? controlChildWidth : controlChildHeight;
  const bool controlCross = horizontal_ ? controlChildHeight : controlChildWidth;
  const bool expandMain = horizontal_ ? forceExpandWidth : forceExpandHeight;
  const bool expandCross = horizontal_ ? forceExpandHeight : forceExpandWidth;
  const glm::vec2 padLo{padding.left, padding.bottom}, padHi{padding.right, padding.top};
  // n children have n - 1 gaps; the empty case is separate because size() - 1 would wrap around.
  const float gaps = spacing * static_cast<float>(kids.empty() ? 0 : kids.size() - 1);

  std::vector<glm::vec2> sizes;
  float total = gaps;
  for (RectTransform* k : kids) {
    // SizeDelta equals a child's size when its anchors meet at a point, which is how the loop at
    // the end leaves them.
    sizes.push_back(k->SizeDelta());
    total += sizes.back()[main];
  }

  Rect rect = self.rect;
  if (fitToContent) {
    auto* own = gameObject()->GetComponent<RectTransform>();
    const float want = total + padLo[main] + padHi[main];
    glm::vec2 sd = own->SizeDelta();
    // Adding the difference, not setting the size, also works for stretched anchors, where
    // SizeDelta is an offset from the parent's span.
    sd[main] += want - rect.size[main];
    own->SetSizeDelta(sd);
    rect.size[main] = want;
    // The local rect is measured from the pivot, so its corner moves with the new size; self still
    // holds the old one.
    rect.min = -own->Pivot() * rect.size;
  }
  const glm::vec2 innerLo = rect.min + padLo;
  const glm::vec2 inner = glm::max(rect.size - padLo - padHi, glm::vec2(0.f));

  if (controlMain && expandMain && !kids.empty()) {
    // With 300 of room, two children of 100 and spacing 20, total is 220 and each child gains 40.
    // Children that overflow gain nothing.
    const float extra = std::max(0.f, inner[main] - total) / static_cast<float>(kids.size());
    for (auto& s : sizes) s[main] += extra;
    total = std::max(total, inner[main]);
  }
  if (controlCross && expandCross)
    for (auto& s : sizes) s[cross] = inner[cross];

  // f.y of 1 keeps a column at the top; at 0.5, a total of 220 in 300 starts 40 below it.
  const glm::vec2 f = AnchorFactors(childAlignment);
  // Along the axis: rows start at the left, columns at the top.
  float cursor = horizontal_ ? innerLo.x + (inner.x - total) * f.x : innerLo.y + inner.y - (inner.y - total) * (1.f - f.y);
  for (std::size_t i = 0; i < kids.size(); ++i) {
    const glm::vec2 size = sizes[i];
    glm::vec2 lo;
    if (horizontal_) {
      lo = {cursor, innerLo.y + (inner.y - size.y) * f.y};
      cursor += size.x + spacing;
    } else {
      lo = {innerLo.x + (inner.x - size.x) * f.x, cursor - size.y};
      cursor -= size.y + spacing;
    }
    RectTransform* k = kids[i];
    k->SetAnchors({0.f, 0.f}, {0.f, 0.f});
    k->SetSizeDelta(size);
    // Anchored to the group's lower-left corner, a child is positioned by its pivot: a 100 x 40
    // child with a centred pivot whose corner is 10, 10 inside the rect gets 60, 30.
    k->SetAnchoredPosition(lo - rect.min + k->Pivot() * size);
  }
}

}  // namespace engine::ui
