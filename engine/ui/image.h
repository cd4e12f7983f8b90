#pragma once
// A sprite (or plain colour) drawn over the element's rect: whole, nine-sliced, or filled
// part-way for bars, timers and radial progress.
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/sprite_atlas.h"

namespace engine::ui {

class Image : public Graphic {
 public:
  const Sprite* GetSprite() const { return sprite_; }
  void SetSprite(const Sprite* s) { sprite_ = s; }
  // By atlas name; an unknown name logs a warning and leaves the image without a sprite.
  void SetSprite(std::string_view name);

  ImageType Type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  int FillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int o) { fillOrigin_ = o; }
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool cw) { fillClockwise_ = cw; }
  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float a);  // clamped to 0..1; NaN counts as 0

  // Sets the size to the sprite's pixel size.
  void SetNativeSize();

  void Emit(UiDrawList& out, const RectGeometry& geometry) const override;
  // The quad Emit would append.
  UiQuad MakeQuad(const RectGeometry& geometry) const;

 private:
  const Sprite* sprite_ = nullptr;
  ImageType type_ = ImageType::Simple;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  float fillAmount_ = 1.f;
};

}  // namespace engine::ui
