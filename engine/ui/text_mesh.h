#pragma once
// Text in the 3D world (a speed sign showing the measured speed): the string laid out with a
// font as glyph quads in its object's xy-plane, readable from its -z side, drawn with the
// scene. The em height in metres is characterSize × fontSize / 10 (font size 10 at character
// size 1 is one metre); the glyphs are rasterised at `fontSize` pixels.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/ui/font.h"
#include "engine/ui/text_layout.h"

namespace eng {

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextMesh : public Component, public DrawSource {
  ENG_COMPONENT(TextMesh, Component)

 public:
  std::string text;
  int fontSize = 32;           // pixels the glyphs are drawn at (1 … 255)
  float characterSize = 0.1f;  // scales the whole text
  int anchor = static_cast<int>(TextAnchor::MiddleCenter);  // which point sits at the origin
  int alignment = static_cast<int>(TextAlignment::Left);    // of lines against each other
  float lineSpacing = 1.0f;
  Color color = Color::white;
  AssetRef<Font> font;  // unset uses DejaVu Sans

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;
  void setText(std::string t) { text = std::move(t); }

  // The glyph quads of the current settings, in local units (tests, tools).
  const Mesh& mesh();
  void collectDrawItems(std::vector<DrawItem>& out) override;

 private:
  Font* resolvedFont() const;
  void rebuild(Font& f);

  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> material_;
  TextLayoutResult layout_;
  std::vector<Vec3> vertices_;
  std::vector<Vec2> uvs_;
  std::vector<Color> colors_;
  std::vector<Vec3> normals_;
  std::vector<uint32_t> indices_;
  // What the mesh was built from.
  std::string builtText_;
  int builtFontSize_ = -1;
  float builtCharacterSize_ = -1, builtLineSpacing_ = -1;
  int builtAnchor_ = -1, builtAlignment_ = -1;
  Color builtColor_ = Color::clear;
  const Font* builtFont_ = nullptr;
  uint64_t builtAtlasRevision_ = 0;
};

}  // namespace eng
