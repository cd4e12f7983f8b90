/*
 * Connects the UI toolkit to the 2D batcher. Each Batch2D draw event rebuilds the toolkit's draw
 * list and replays it in list order, quads as atlas triangles and text runs line by line. One
 * static state holds the subscription, the atlas texture and the scratch buffers, whose capacity
 * carries over between frames.
 */
#include "engine/render/ui_renderer.h"

#include <algorithm>
#include <cstring>
#include <variant>

#include "engine/render/batch2d.h"
#include "engine/render/font.h"
#include "engine/ui/canvas.h"
#include "engine/ui/sprite_atlas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_draw_list.h"

namespace engine {
namespace {

struct State {
  bool installed = false;
  Subscription draw;
  TexturePtr atlas;
  unsigned atlasVersion = ~0u;
  ui::UiDrawList list;
  // Scratch kept between frames.
  std::vector<ui::UiVertex> corners;
  std::vector<Batch2D::TriangleVertex> tris;
};

State& S() {
  static State s;
  return s;
}

const TexturePtr& AtlasTexture() {
  State& s = S();
  ui::SpriteAtlas& atlas = ui::SpriteAtlas::Instance();
  const int w = atlas.Width(), h = atlas.Height();
  // A new version or size gets a new Texture object rather than an update in place, so hold the
  // result no longer than the current draw.
  if (!s.atlas || s.atlasVersion != atlas.Version() || s.atlas->Width() != w || s.atlas->Height() != h) {
    // The toolkit's rows run bottom-up and its v grows up; uploading the rows as they are keeps
    // its uv valid unchanged.
    s.atlas = std::make_shared<Texture>("UiAtlas", w, h);
    const auto& px = atlas.Pixels();
    std::memcpy(s.atlas->Pixels().data(), px.data(), std::min(px.size(), s.atlas->Pixels().size()));
    s.atlas->MarkChanged();
    s.atlasVersion = atlas.Version();
  }
  return s.atlas;
}

Rect ToRect(const ui::Rect& r) { return {r.min.x, r.min.y, r.size.x, r.size.y}; }

void DrawList(Batch2D& b) {
  State& s = S();
  s.list.Clear();
  // Sprites registered since the last frame take their places before their uvs are read.
  (void)ui::SpriteAtlas::Instance().Width();
  ui::Ui::BuildDrawList(s.list);
  if (s.list.items.empty()) return;
  // Fetched after the list is built, so the texture also has atlas changes made during the build.
  const TexturePtr& atlas = AtlasTexture();
  std::vector<Batch2D::TriangleVertex>& tris = s.tris;
  for (const ui::UiDrawItem& item : s.list.items) {
    if (const auto* q = std::get_if<ui::UiQuad>(&item)) {
      // Each item pushes and pops its own clip, so none carries over to the next item.
      if (q->clipped) b.PushClip(ToRect(q->clip));
      tris.clear();
      s.corners.clear();
      ui::Triangulate(*q, s.corners);
      for (const ui::UiVertex& v : s.corners) tris.push_back({v.position, v.uv, v.color});
      b.DrawTriangles(atlas, tris);
      if (q->clipped) b.PopClip();
    } else if (const auto* t = std::get_if<ui::UiTextRun>(&item)) {
      if (t->clipped) b.PushClip(ToRect(t->clip));
      TextStyle st;
      st.size = t->fontSize;
      st.color = t->color;
      // At a fontSize of kBakeSize, a 2 pixel outline becomes 2 / kPadding; at twice that size it
      // becomes 1 / kPadding.
      st.outlineColor = t->outlineColor;
      // The toolkit gives the outline in pixels; the glyph field spans kPadding bake pixels.
      if (t->outlineWidth > 0.f && t->fontSize > 0.f)
        st.outlineWidth = t->outlineWidth * Font::kBakeSize / (static_cast<float>(Font::kPadding) * t->fontSize);
      for (const ui::UiTextLine& line : t->lines) b.DrawTextLine(line.text, line.origin, st, line.width);
      if (t->clipped) b.PopClip();
    }
  }
}

}  // namespace

void UiRenderer::Install() {
  State& s = S();
  if (s.installed) return;
  FontPtr font = Font::Default();
  if (font) {
    // The lambdas hold the font by shared pointer, so it lives as long as the metrics do. Without
    // a default font the metrics stay as they were, yet installed is still set, so a later Install
    // does not look again until Uninstall has run.
    ui::TextMetrics::Install([font](char32_t c, float size) { return font->Advance(c, size); },
                             [font](float size) { return font->LineHeight(size); },
                             [font](float size) { return font->Ascent(size); });
  }
  s.draw = Batch2D::OnDraw.Subscribe([](Batch2D& b) { DrawList(b); });
  s.installed = true;
}

void UiRenderer::Uninstall() {
  State& s = S();
  if (!s.installed) return;
  s.draw.Reset();
  ui::TextMetrics::Reset();
  // With the texture gone, the first draw after another Install uploads the atlas afresh.
  s.atlas.reset();
  s.atlasVersion = ~0u;
  s.installed = false;
}

bool UiRenderer::Installed() { return S().installed; }

}  // namespace engine
