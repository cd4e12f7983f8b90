#include "engine/render/text_mesh.h"

#include <algorithm>

namespace engine {
namespace {
std::vector<TextMesh*>& Texts() {
  static std::vector<TextMesh*> all = [] {
    std::vector<TextMesh*> v;
    v.reserve(64);
    return v;
  }();
  return all;
}
}  // namespace

const std::vector<TextMesh*>& TextMesh::All() { return Texts(); }
void TextMesh::OnEnable() {
  Texts().push_back(this);
  // The material and its keys exist before the first draw; the atlas is set when drawn.
  if (!material_) {
    material_ = std::make_shared<Material>(ShaderKind::Text, "TextMesh");
    material_->SetTexture("_MainTex", nullptr);
    material_->SetColor("_Color", color_);
    material_->SetColor("_OutlineColor", outlineColor);
    material_->SetFloat("_OutlineWidth", outlineWidth);
  }
}
void TextMesh::OnDisable() { std::erase(Texts(), this); }

void TextMesh::SetText(std::string text) {
  if (text == text_) return;
  text_ = std::move(text);
  dirty_ = true;
  // The glyph mesh grows here, where the board is set up, rather than in the frame that first
  // draws it.
  mesh_.vertices.reserve(4 * text_.size());
  mesh_.indices.reserve(6 * text_.size());
}

void TextMesh::SetCharacterSize(float worldUnits) {
  worldUnits = std::max(worldUnits, 1e-4f);
  if (worldUnits == size_) return;
  size_ = worldUnits;
  dirty_ = true;
}

void TextMesh::SetAlignment(TextAlign a) {
  if (a == align_) return;
  align_ = a;
  dirty_ = true;
}

void TextMesh::SetVerticalAlignment(TextVerticalAlign a) {
  if (a == valign_) return;
  valign_ = a;
  dirty_ = true;
}

const Mesh& TextMesh::GetMesh() {
  const FontPtr f = font ? font : Font::Default();
  if (f && (f.get() != builtWith_ || f->AtlasGeneration() != builtGeneration_)) dirty_ = true;
  if (dirty_) Rebuild();
  return mesh_;
}

glm::vec2 TextMesh::Size() {
  if (dirty_) Rebuild();
  return extent_;
}

const MaterialPtr& TextMesh::GetMaterial() {
  if (!material_) material_ = std::make_shared<Material>(ShaderKind::Text, "TextMesh");
  FontPtr f = font ? font : Font::Default();
  if (f) material_->SetTexture("_MainTex", f->Atlas());
  material_->SetColor("_Color", color_);
  material_->SetColor("_OutlineColor", outlineColor);
  material_->SetFloat("_OutlineWidth", outlineWidth);
  return material_;
}

void TextMesh::Rebuild() {
  dirty_ = false;
  mesh_.vertices.clear();
  mesh_.indices.clear();
  extent_ = glm::vec2(0.f);
  FontPtr f = font ? font : Font::Default();
  if (!f) {
    mesh_.MarkChanged();
    return;
  }
  // Lay out at the bake size and scale to world units: one line is size_ high.
  const float px = Font::kBakeSize;
  // One scratch for every board: texts are rebuilt one at a time, and a board that turns up
  // mid-run then costs no allocation beyond its own mesh.
  static std::u32string chars = [] {
    std::u32string c;
    c.reserve(64);
    return c;
  }();
  static TextLayout layout = [] {
    TextLayout l;
    l.quads.reserve(64);
    return l;
  }();
  DecodeUtf8(text_, chars);
  f->LayoutInto(chars, px, align_, 0.f, 1.f, layout);
  builtWith_ = f.get();
  builtGeneration_ = f->AtlasGeneration();
  const float k = size_ / f->LineHeight(px);
  extent_ = layout.size * k;
  float ox = 0.f;
  if (align_ == TextAlign::Center) ox = -layout.size.x * 0.5f;
  if (align_ == TextAlign::Right) ox = -layout.size.x;
  float oy = layout.size.y * 0.5f;
  if (valign_ == TextVerticalAlign::Top) oy = 0.f;
  if (valign_ == TextVerticalAlign::Bottom) oy = layout.size.y;
  for (const GlyphQuad& q : layout.quads) {
    const auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    const glm::vec2 a = (q.p0 + glm::vec2(ox, oy)) * k, b = (q.p1 + glm::vec2(ox, oy)) * k;
    const glm::vec3 n(0, 0, -1);
    mesh_.vertices.push_back({{a.x, a.y, 0}, n, Color(1.f), q.uv0});
    mesh_.vertices.push_back({{b.x, a.y, 0}, n, Color(1.f), {q.uv1.x, q.uv0.y}});
    mesh_.vertices.push_back({{b.x, b.y, 0}, n, Color(1.f), q.uv1});
    mesh_.vertices.push_back({{a.x, b.y, 0}, n, Color(1.f), {q.uv0.x, q.uv1.y}});
    for (std::uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh_.indices.push_back(base + i);
  }
  mesh_.MarkChanged();
}

}  // namespace engine
