#pragma once
// CPU-side images (RGBA8 or single-channel) that the renderer uploads when their version changes.
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class TextureFormat { RGBA8, R8 };
enum class TextureFilter { Linear, Nearest };

class Texture {
 public:
  Texture(std::string name, int width, int height, TextureFormat format = TextureFormat::RGBA8);
  // An image that lives only on the GPU (a render target); the renderer owns its GL name.
  static std::shared_ptr<Texture> External(std::string name, int width, int height, unsigned glName);
  bool IsExternal() const { return external_; }
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  const std::string& Name() const { return name_; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  TextureFormat Format() const { return format_; }
  int BytesPerPixel() const { return format_ == TextureFormat::RGBA8 ? 4 : 1; }
  std::vector<std::uint8_t>& Pixels() { return pixels_; }
  const std::vector<std::uint8_t>& Pixels() const { return pixels_; }
  void SetPixel(int x, int y, glm::vec4 c);
  void Fill(glm::vec4 c);
  // Call after writing Pixels(); the whole image is uploaded again on the next draw.
  void MarkChanged() { ++version_; }
  unsigned Version() const { return version_; }
  TextureFilter filter = TextureFilter::Linear;
  bool repeat = false;

  // A 1x1 white image shared by everything drawn untextured.
  static const std::shared_ptr<Texture>& White();

  // Renderer side.
  unsigned glName = 0;
  unsigned uploadedVersion = 0;
  unsigned glContext = 0;

 private:
  std::string name_;
  int width_, height_;
  TextureFormat format_;
  std::vector<std::uint8_t> pixels_;
  unsigned version_ = 1;
  bool external_ = false;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine
