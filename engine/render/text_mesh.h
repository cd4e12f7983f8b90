#pragma once
// Text in the 3D world (the finish-wall boards): glyph quads in the object's XY plane, readable
// from a camera looking along +Z, anchored at the object's origin by the alignment.
#include <string>

#include "engine/render/font.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/scene/component.h"

namespace engine {

class TextMesh : public Component {
 public:
  const std::string& Text() const { return text_; }
  // Rebuilds the glyphs only when the value differs.
  void SetText(std::string text);
  float CharacterSize() const { return size_; }
  void SetCharacterSize(float worldUnits);  // line height of one line, world units
  Color GetColor() const { return color_; }
  void SetColor(Color c) { color_ = c; }  // alpha included; no rebuild
  TextAlign Alignment() const { return align_; }
  void SetAlignment(TextAlign a);
  TextVerticalAlign VerticalAlignment() const { return valign_; }
  void SetVerticalAlignment(TextVerticalAlign a);
  Color outlineColor{0.f, 0.f, 0.f, 1.f};
  float outlineWidth = 0.f;
  FontPtr font;  // nullptr: Font::Default()

  // Local-space glyph mesh (rebuilt lazily) and its size in world units.
  const Mesh& GetMesh();
  glm::vec2 Size();
  const MaterialPtr& GetMaterial();
  static const std::vector<TextMesh*>& All();
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Rebuild();
  std::string text_;
  float size_ = 1.f;
  Color color_{1.f};
  TextAlign align_ = TextAlign::Center;
  TextVerticalAlign valign_ = TextVerticalAlign::Middle;
  Mesh mesh_{"Text"};
  glm::vec2 extent_{0.f};
  bool dirty_ = true;
  const Font* builtWith_ = nullptr;
  int builtGeneration_ = -1;
  MaterialPtr material_;
};

}  // namespace engine
