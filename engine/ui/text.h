#pragma once
// An interface text: a string drawn with a font at a size, colour and alignment inside the
// element's rectangle (sizes in canvas units, scaled with the canvas).
#include <memory>
#include <string>

#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace eng {

class Text : public Graphic {
  ENG_COMPONENT(Text, Graphic)

 public:
  std::string text;
  int fontSize = 14;  // canvas units
  int alignment = static_cast<int>(TextAnchor::UpperLeft);
  bool wrap = true;
  float lineSpacing = 1.0f;
  AssetRef<Font> font;  // unset uses DejaVu Sans

  void visit(FieldVisitor& v) override;
  void setText(std::string t) { text = std::move(t); }
  // Size the text needs on one line per '\n', canvas units.
  Vec2 preferredSize() const;
  void paint(UiPainter& painter, const Vec2 corners[4], float scale) override;

 private:
  Font* resolvedFont() const;
};

}  // namespace eng
