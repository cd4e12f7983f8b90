#pragma once
// One hidden offscreen window with the renderer on it, opened once per test suite: GL contexts are
// slow to make under the software driver, and each test only needs a clean scene, not a new window.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <memory>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/input/input.h"
#include "engine/platform/window.h"
#include "engine/render/renderer.h"

namespace testing_support {

struct Rgb {
  int r, g, b;
};

class OffscreenGl {
 public:
  // From SetUpTestSuite; a failure leaves Window() empty and Bind() fails the test.
  static void Open(int width = 270, int height = 480) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    window_ = engine::Window::Create({.title = "gltest", .width = width, .height = height, .vsync = false, .hidden = true});
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(engine::Renderer::Init());
  }
  static void Close() {
    engine::Renderer::Shutdown();
    window_.reset();
  }
  static engine::Window* Window() { return window_.get(); }

  // From SetUp, after checking Window(): points the renderer and the input at the window and
  // returns the drawable size.
  static glm::ivec2 Bind() {
    if (!window_) return {0, 0};
    const glm::ivec2 size = window_->DrawableSize();
    engine::Renderer::SetTargetSize(size);
    engine::Input::SetScreenSize(glm::vec2(size));
    return size;
  }

  // The colour at (x, y) of a ReadPixels image, from the bottom-left like screen positions.
  static Rgb At(const std::vector<unsigned char>& px, int w, int h, int x, int y) {
    const std::size_t i =
        (static_cast<std::size_t>(h - 1 - y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
    return {px[i], px[i + 1], px[i + 2]};
  }

 private:
  static inline std::unique_ptr<engine::Window> window_;
};

}  // namespace testing_support
