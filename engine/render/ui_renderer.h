#pragma once
// Draws the UI toolkit's canvases through the 2D batcher and gives the toolkit the real font's
// metrics, so its text layout matches the glyphs drawn. Needs no GL: headless runs may install
// it too and then lay text out exactly as the window does.
namespace engine {

class UiRenderer {
 public:
  // Idempotent. Installs the font metrics and draws every canvas each rendered frame.
  static void Install();
  static void Uninstall();
  static bool Installed();
};

}  // namespace engine
