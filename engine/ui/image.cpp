/*
 * Turns an image's sprite, fill settings and colour into one quad for the draw list. Emit drops
 * images that would show nothing and hands the others to MakeQuad, which takes screen corners and
 * clipping from the resolved geometry and texture coordinates from the atlas. An image without a
 * sprite is drawn as a plain colour through the atlas's white sprite.
 */
#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/log.h"
#include "engine/scene/game_object.h"

namespace engine::ui {

void Image::SetSprite(std::string_view name) {
  sprite_ = SpriteAtlas::Instance().Find(name);
  if (!sprite_)
    Log::Warning("Image '" + gameObject()->Path() + "': no sprite named '" + std::string(name) +
                 "' in the atlas; register it with SpriteAtlas::Add before use");
}

// NaN is tested first because std::clamp would pass it through.
void Image::SetFillAmount(float a) { fillAmount_ = std::isnan(a) ? 0.f : std::clamp(a, 0.f, 1.f); }

// Acts when both anchors meet at one point, since SizeDelta is then the size itself; a stretched
// element keeps its size, as does an image without a sprite.
void Image::SetNativeSize() {
  if (!sprite_) return;
  if (auto* rt = gameObject()->GetComponent<RectTransform>()) {
    const glm::vec2 span = rt->AnchorMax() - rt->AnchorMin();
    if (span.x == 0.f && span.y == 0.f) rt->SetSizeDelta(sprite_->Size());
  }
}

UiQuad Image::MakeQuad(const RectGeometry& g) const {
  UiQuad q;
  g.ScreenCorners(q.corners);
  q.sprite = sprite_;
  // A plain fill: sampling the white sprite, not the whole atlas.
  if (sprite_) {
    q.uv = sprite_->uv;
  } else if (const Sprite* white = SpriteAtlas::Instance().White()) {
    q.uv = white->uv;
  }
  q.color = DrawColor();
  // Slicing needs a sprite's borders, so without one the quad falls back to Simple.
  q.type = (type_ == ImageType::Sliced && !sprite_) ? ImageType::Simple : type_;
  if (q.type == ImageType::Sliced) {
    // Borders keep their reference-pixel size on screen whatever the rect's size.
    const float scale = glm::length(glm::vec2(g.toScreen[0]));
    q.border = sprite_->border * scale;
    const glm::vec2 uvPerPx = glm::vec2(sprite_->uv.z - sprite_->uv.x, sprite_->uv.w - sprite_->uv.y) / glm::max(sprite_->Size(), glm::vec2(1.f));
    // Converts borders from sprite pixels to texture units: a 36 px border on a 96 px wide sprite
    // covers 36/96 of its uv width. The max above keeps a zero-sized sprite from dividing by zero.
    q.uvBorder = {sprite_->border.x * uvPerPx.x, sprite_->border.y * uvPerPx.y, sprite_->border.z * uvPerPx.x, sprite_->border.w * uvPerPx.y};
  }
  q.fillMethod = fillMethod_;
  q.fillOrigin = fillOrigin_;
  q.fillAmount = fillAmount_;
  q.fillClockwise = fillClockwise_;
  q.clipped = g.clipped;
  q.clip = g.clip;
  return q;
}

void Image::Emit(UiDrawList& out, const RectGeometry& g) const {
  // DrawColor includes the tint, so a fully transparent tint also skips the quad.
  if (DrawColor().a <= 0.f || g.rect.Empty()) return;
  if (type_ == ImageType::Filled && fillAmount_ <= 0.f) return;
  out.items.emplace_back(MakeQuad(g));
}

}  // namespace engine::ui
