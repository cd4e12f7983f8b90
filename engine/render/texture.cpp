/*
 * Keeps images in CPU memory, packed row by row with no padding, next to a version counter that
 * tells the renderer when to upload. SetPixel leaves that counter alone so that a loop of writes
 * costs one upload; whoever calls it ends with MarkChanged, as Fill does.
 */
#include "engine/render/texture.h"

#include <algorithm>

namespace engine {

namespace detail {
void ReleaseTextureGpu(unsigned name, unsigned context);  // renderer.cpp
}

Texture::Texture(std::string name, int width, int height, TextureFormat format)
    : name_(std::move(name)), width_(std::max(1, width)), height_(std::max(1, height)), format_(format) {
  pixels_.assign(
      static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * static_cast<std::size_t>(BytesPerPixel()),
      0);
}

Texture::~Texture() {
  if (glName && !external_) detail::ReleaseTextureGpu(glName, glContext);
}

std::shared_ptr<Texture> Texture::External(std::string name, int width, int height, unsigned glName) {
  // Built as 1x1 first, so no full-size buffer is allocated for an image without CPU pixels. From
  // here on pixels_ is empty while the size is not, and external_ is what stops SetPixel from
  // indexing it.
  auto t = std::make_shared<Texture>(std::move(name), 1, 1);
  t->width_ = std::max(1, width);
  t->height_ = std::max(1, height);
  t->pixels_.clear();
  t->external_ = true;
  t->glName = glName;
  return t;
}

void Texture::SetPixel(int x, int y, glm::vec4 c) {
  if (external_ || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  const auto bpp = static_cast<std::size_t>(BytesPerPixel());
  const std::size_t at =
      (static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)) * bpp;
  // Clamps, then rounds to nearest: 0.5 becomes 128 and 2.0 becomes 255.
  auto byte = [](float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
  if (bpp == 1) {
    pixels_[at] = byte(c.a);
    return;
  }
  pixels_[at] = byte(c.r);
  pixels_[at + 1] = byte(c.g);
  pixels_[at + 2] = byte(c.b);
  pixels_[at + 3] = byte(c.a);
}

void Texture::Fill(glm::vec4 c) {
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) SetPixel(x, y, c);
  MarkChanged();
}

const std::shared_ptr<Texture>& Texture::White() {
  static auto white = [] {
    auto t = std::make_shared<Texture>("White", 1, 1);
    t->Fill(glm::vec4(1.f));
    return t;
  }();
  return white;
}

}  // namespace engine
