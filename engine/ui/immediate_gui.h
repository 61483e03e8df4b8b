#pragma once
// Immediate-mode interface for labels, boxes, buttons and textures drawn from components'
// onGui callbacks. Rectangles are screen pixels from the top-left corner, y down. Everything
// queued in a frame is drawn over that frame and then cleared.
#include <memory>
#include <string_view>

#include "engine/render/batch2d.h"
#include "engine/ui/text_layout.h"
#include "engine/ui/ui_painter.h"

namespace eng {

class Font;
class Texture;

struct GuiStyle {
  float fontSize = 14.0f;  // pixels
  Color textColor = Color::white;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wordWrap = false;
  Color background{0.1f, 0.1f, 0.1f, 0.7f};  // boxes and buttons
};

enum class GuiScaleMode { StretchToFill, ScaleToFit, ScaleAndCrop };

class ImmediateGui {
 public:
  ImmediateGui();
  // The instance drawing this frame's onGui calls (set by the interface module); may be null.
  static ImmediateGui* current();
  static void setCurrent(ImmediateGui* gui);

  // Starts a frame: screen size in pixels, pointer position (top-left origin) and button.
  void begin(int screenWidth, int screenHeight, Vec2 pointer, bool pointerDown);
  int screenWidth() const { return width_; }
  int screenHeight() const { return height_; }

  void label(const Rect& r, std::string_view text, const GuiStyle& style = {});
  void box(const Rect& r, std::string_view text, const GuiStyle& style = {});
  // True in the frame the pointer is released inside a button it was pressed on.
  bool button(const Rect& r, std::string_view text, const GuiStyle& style = {});
  void drawTexture(const Rect& r, const Texture* texture,
                   GuiScaleMode mode = GuiScaleMode::StretchToFill, Color tint = Color::white);
  // Tints everything drawn after it (alpha fades the whole interface).
  Color color = Color::white;

  Batch2D& batch() { return batch_; }
  void setFont(std::shared_ptr<Font> font) { font_ = std::move(font); }

 private:
  Color tinted(Color c) const;

  Batch2D batch_;
  UiPainter painter_;
  std::shared_ptr<Font> font_;
  int width_ = 0, height_ = 0;
  Vec2 pointer_{-1.0f};
  bool down_ = false, wasDown_ = false;
  Vec2 pressPoint_{-1.0f};
};

}  // namespace eng
