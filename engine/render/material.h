#pragma once
// Materials: a shader plus named properties read by name ("_Color", "_Alpha", "_TopColor", ...).
// A renderer may override some with a property block without copying the material.
#include <glm/glm.hpp>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace engine {

// Built-in shaders. Lit: vertex colour x _Color, one directional light + ambient + fog.
// Unlit: vertex colour x _Color. Particle: unlit, textured, blended. Text: signed-distance glyphs.
// Blur: the separable blur used by command lists ("_BlurOffset" in texels, "_MainTex").
// Copy: plain blit of "_MainTex".
enum class ShaderKind { Lit, Unlit, Particle, Text, Blur, Copy };
const char* ShaderName(ShaderKind kind);
std::optional<ShaderKind> FindShader(const std::string& name);

enum class BlendMode { Opaque, Alpha, Additive };

// Draw order buckets: opaque first, transparent sorted back to front after them.
namespace RenderQueue {
constexpr int Background = 1000;
constexpr int Geometry = 2000;
constexpr int Transparent = 3000;
constexpr int Overlay = 4000;
}  // namespace RenderQueue

class PropertySet {
 public:
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  void SetColor(const std::string& name, Color c) { colors_[name] = c; }
  void SetVector(const std::string& name, glm::vec4 v) { colors_[name] = v; }
  void SetTexture(const std::string& name, TexturePtr t) { textures_[name] = std::move(t); }
  float GetFloat(const std::string& name, float fallback = 0.f) const;
  Color GetColor(const std::string& name, Color fallback = Color(1.f)) const;
  glm::vec4 GetVector(const std::string& name, glm::vec4 fallback = glm::vec4(0.f)) const {
    return GetColor(name, fallback);
  }
  TexturePtr GetTexture(const std::string& name) const;
  bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
  bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }
  bool HasTexture(const std::string& name) const { return textures_.count(name) != 0; }
  bool HasProperty(const std::string& name) const { return HasFloat(name) || HasColor(name) || HasTexture(name); }
  bool Empty() const { return floats_.empty() && colors_.empty() && textures_.empty(); }
  void Clear();

  const std::map<std::string, float>& Floats() const { return floats_; }
  const std::map<std::string, glm::vec4>& Colors() const { return colors_; }
  const std::map<std::string, TexturePtr>& Textures() const { return textures_; }

 private:
  std::map<std::string, float> floats_;
  std::map<std::string, glm::vec4> colors_;
  std::map<std::string, TexturePtr> textures_;
};

class Material : public PropertySet {
 public:
  explicit Material(ShaderKind shader = ShaderKind::Lit, std::string name = {});
  // Same shader and properties, a new identity (what a renderer's private instance starts from).
  std::shared_ptr<Material> Clone() const;

  const std::string& Name() const { return name_; }
  ShaderKind Shader() const { return shader_; }
  void SetShader(ShaderKind s) { shader_ = s; }
  BlendMode blend = BlendMode::Opaque;
  int renderQueue = RenderQueue::Geometry;
  bool cullBackFaces = true;
  bool depthWrite = true;
  // Transparent when its queue says so or its colour/alpha is below one.
  bool IsTransparent() const;
  // _Color with _Alpha folded in, what the shaders multiply by.
  Color Tint(const PropertySet* block = nullptr) const;

 private:
  ShaderKind shader_;
  std::string name_;
};

using MaterialPtr = std::shared_ptr<Material>;

// One shared default per shader, so renderers without a material still draw.
MaterialPtr DefaultMaterial(ShaderKind shader = ShaderKind::Lit);
// A transparent variant: alpha blend, transparent queue, no depth writes.
MaterialPtr MakeTransparent(const MaterialPtr& m);

}  // namespace engine
