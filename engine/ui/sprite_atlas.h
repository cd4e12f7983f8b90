#pragma once
// Every interface sprite is painted by code into one RGBA texture, so the whole interface batches
// into few draws and ships no image files. Painting waits until the pixels are wanted.
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

namespace engine::ui {

struct Sprite {
  std::string name;
  glm::ivec4 pixels{0};     // x, y, width, height in the atlas (origin bottom-left)
  glm::vec4 uv{0.f};        // u0, v0, u1, v1
  glm::vec4 border{0.f};    // nine-slice border in sprite pixels: left, bottom, right, top
  glm::vec2 Size() const { return {static_cast<float>(pixels.z), static_cast<float>(pixels.w)}; }
  // The same region for textures stored top row first (v0 at the top edge).
  glm::vec4 UvTopRowFirst() const { return {uv.x, 1.f - uv.w, uv.z, 1.f - uv.y}; }
};

// A small RGBA canvas with antialiased shapes; coordinates in pixels, origin bottom-left.
class SpritePainter {
 public:
  SpritePainter(int width, int height);
  int Width() const { return w_; }
  int Height() const { return h_; }
  void Fill(glm::vec4 color);
  void RoundedRect(glm::vec2 min, glm::vec2 max, float radius, glm::vec4 color);
  void Circle(glm::vec2 centre, float radius, glm::vec4 color);
  void Ring(glm::vec2 centre, float radius, float thickness, glm::vec4 color);
  // Any simple polygon (convex or not), even-odd rule.
  void Polygon(const std::vector<glm::vec2>& points, glm::vec4 color);
  // A thick line with round ends.
  void Line(glm::vec2 a, glm::vec2 b, float thickness, glm::vec4 color);
  glm::vec4 At(int x, int y) const { return px_[static_cast<std::size_t>(y * w_ + x)]; }

 private:
  template <class Coverage>
  void Blend(glm::vec2 lo, glm::vec2 hi, glm::vec4 color, Coverage coverage);
  // The same for a shape given by its exact signed distance (negative inside).
  template <class Distance>
  void BlendDistance(glm::vec2 lo, glm::vec2 hi, glm::vec4 color, Distance distance);
  void BlendPixel(glm::vec4& d, float k, glm::vec4 color);
  int w_, h_;
  std::vector<glm::vec4> px_;
};

// Shapes of the standard set, painted in the given colours (secondary for details).
enum class SpriteShape {
  Solid, Circle, Ring, Panel, Pill, Bar, Coin, Gem, Key, Lock, Star, Arrow, HandPointer, Check, Cross,
  PlayBadge, Bolt, ToggleOn, ToggleOff,
};

class SpriteAtlas {
 public:
  using Paint = std::function<void(SpritePainter&)>;
  static SpriteAtlas& Instance();

  // Registers a sprite painted by code; a second registration of a name replaces the first.
  void Add(std::string name, int width, int height, glm::vec4 border, Paint paint);
  // Registers unless the name is already there: for sprites whose look never changes, so a second
  // build of a scene paints nothing again.
  void AddOnce(std::string name, int width, int height, glm::vec4 border, Paint paint);
  // A standard shape; registering the same name with the same shape and colours again keeps the
  // painted sprite.
  void AddShape(std::string name, SpriteShape shape, glm::vec4 primary, glm::vec4 secondary = {1.f, 1.f, 1.f, 1.f});
  // The standard set: "White", "Circle", "Ring", "Panel", "Pill", "Bar", "Coin", "Gem", "Key",
  // "Lock", "Star", "StarOff", "Arrow", "HandPointer", "Check", "Cross", "PlayBadge", "Bolt",
  // "ToggleOn", "ToggleOff". Tintable shapes are white.
  void AddStandardSprites();
  bool Has(std::string_view name) const { return index_.find(std::string(name)) != index_.end(); }

  // nullptr for an unknown name; the standard set is always there. Places the sprites added since
  // the last look-up (their uvs are final until the next Add) but paints nothing: what only
  // builds an interface, headless, never pays for pixels.
  const Sprite* Find(std::string_view name);
  // Paints up to `count` sprites not painted yet, oldest registration first; true when none is
  // left. Lets a loading screen spread the painting over its frames.
  bool PaintPending(std::size_t count);
  std::size_t PendingPaints() const;
  // Paints one sprite now if it is still pending (what a loading screen draws while the rest waits).
  void PaintNow(std::string_view name);
  // While deferred, the pixels hold only what is painted so far (the rest transparent) and nothing
  // is painted on their account: a loading screen paints the rest in slices and draws none of it
  // meanwhile. Ending the deferral makes the next Pixels() paint what is left and show it all.
  void DeferPainting(bool defer);
  bool PaintingDeferred() const { return deferred_; }
  // Places every sprite, paints those not painted yet (a sprite is painted once, again only when
  // a new registration replaces it) and lays the image out. Sprite pointers stay valid.
  void Build();

  int Width() { return EnsurePacked(), width_; }
  int Height() { return EnsurePacked(), height_; }
  // RGBA8 rows from the bottom up, ready for upload; paints what is still pending.
  const std::vector<std::uint8_t>& Pixels() { return EnsureBuilt(), pixels_; }
  // The same image top row first, for textures that store it that way (see UvTopRowFirst).
  std::vector<std::uint8_t> PixelsTopRowFirst();
  // Bumps at every registration that changes the image, so the renderer knows to upload again.
  unsigned Version() const { return version_; }
  std::size_t SpriteCount() const { return sprites_.size(); }
  // How many times a painter ran, over the atlas's life.
  std::size_t PaintCount() const { return paintCount_; }
  const Sprite* White() { return Find("White"); }

 private:
  struct ShapeKey {
    SpriteShape shape;
    glm::vec4 primary, secondary;
    bool operator==(const ShapeKey&) const = default;
  };
  struct Entry {
    Sprite* sprite;
    int w, h;
    Paint paint;
    std::optional<ShapeKey> shape;
    // RGBA8 with the padding already filled, (w + 2 * padding) pixels a row; empty until painted.
    std::vector<std::uint8_t> image;
  };
  void Register(std::string name, int width, int height, glm::vec4 border, Paint paint, std::optional<ShapeKey> shape);
  void PaintEntry(Entry& e);
  void Pack();
  int EnsurePacked() {
    if (packDirty_) Pack();
    return 0;
  }
  int EnsureBuilt() {
    if (packDirty_ || pixelsDirty_) Build();
    return 0;
  }
  std::deque<Sprite> sprites_;
  std::unordered_map<std::string, std::size_t> index_;
  std::vector<Entry> entries_;
  std::vector<glm::ivec2> at_;  // each entry's place, padding included
  std::vector<std::uint8_t> pixels_;
  int width_ = 0, height_ = 0;
  unsigned version_ = 0;
  std::size_t paintCount_ = 0;
  std::size_t paintedUpTo_ = 0;  // entries before this one are all painted
  bool packDirty_ = true;
  bool pixelsDirty_ = true;
  bool deferred_ = false;
};

}  // namespace engine::ui
