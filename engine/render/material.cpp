/*
 * Maps shader kinds to names, stores named material properties and derives the tint and
 * transparency of a material. A property block passed to Tint overrides the material's own values.
 * Default materials are created once per kind and shared, while Clone and MakeTransparent produce
 * separate copies to change.
 */
#include "engine/render/material.h"

#include <array>

namespace engine {

const char* ShaderName(ShaderKind kind) {
  switch (kind) {
    case ShaderKind::Lit:
      return "Lit";
    case ShaderKind::Unlit:
      return "Unlit";
    case ShaderKind::Particle:
      return "Particle";
    case ShaderKind::Text:
      return "Text";
    case ShaderKind::Blur:
      return "Blur";
    case ShaderKind::Copy:
      return "Copy";
  }
  return "?";
}

// Matches ShaderName exactly, including case; a new kind must be added to this list as well.
std::optional<ShaderKind> FindShader(const std::string& name) {
  for (ShaderKind k :
       {ShaderKind::Lit, ShaderKind::Unlit, ShaderKind::Particle, ShaderKind::Text, ShaderKind::Blur, ShaderKind::Copy})
    if (name == ShaderName(k)) return k;
  return std::nullopt;
}

float PropertySet::GetFloat(const std::string& name, float fallback) const {
  auto it = floats_.find(name);
  return it == floats_.end() ? fallback : it->second;
}

Color PropertySet::GetColor(const std::string& name, Color fallback) const {
  auto it = colors_.find(name);
  return it == colors_.end() ? fallback : it->second;
}

TexturePtr PropertySet::GetTexture(const std::string& name) const {
  auto it = textures_.find(name);
  return it == textures_.end() ? nullptr : it->second;
}

void PropertySet::Clear() {
  floats_.clear();
  colors_.clear();
  textures_.clear();
}

Material::Material(ShaderKind shader, std::string name) : shader_(shader), name_(std::move(name)) {
  if (name_.empty()) name_ = ShaderName(shader);
  // These two kinds blend over what is already drawn, so they start without depth writes and show
  // both faces.
  if (shader == ShaderKind::Particle || shader == ShaderKind::Text) {
    blend = BlendMode::Alpha;
    renderQueue = RenderQueue::Transparent;
    depthWrite = false;
    cullBackFaces = false;
  }
}

std::shared_ptr<Material> Material::Clone() const {
  auto m = std::make_shared<Material>(*this);
  m->name_ = name_ + " (Instance)";
  return m;
}

bool Material::IsTransparent() const {
  // One sign is enough. The tint is read without a property block, so fading through a block alone
  // does not count here.
  return renderQueue >= RenderQueue::Transparent || blend != BlendMode::Opaque || Tint().a < 0.999f;
}

// A block value replaces the material's, but alpha multiplies: a _Color alpha of 0.5 with _Alpha
// 0.5 gives 0.25.
Color Material::Tint(const PropertySet* block) const {
  Color c = GetColor("_Color", Color(1.f));
  float alpha = GetFloat("_Alpha", 1.f);
  if (block) {
    c = block->GetColor("_Color", c);
    alpha = block->GetFloat("_Alpha", alpha);
  }
  c.a *= alpha;
  return c;
}

MaterialPtr DefaultMaterial(ShaderKind shader) {
  // Indexed by the enum value, so the size must cover every kind. Changing a returned material
  // affects all its users.
  static std::array<MaterialPtr, 6> defaults;
  auto& m = defaults[static_cast<std::size_t>(shader)];
  if (!m) m = std::make_shared<Material>(shader, std::string("Default-") + ShaderName(shader));
  return m;
}

MaterialPtr MakeTransparent(const MaterialPtr& m) {
  // A null input yields a default-constructed material; otherwise the source stays unchanged.
  auto t = m ? m->Clone() : std::make_shared<Material>();
  t->blend = BlendMode::Alpha;
  t->renderQueue = RenderQueue::Transparent;
  t->depthWrite = false;
  return t;
}

}  // namespace engine
