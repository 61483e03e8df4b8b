/*
 * Draws widgets into a batch and answers clicks from pointer state held between frames. `begin`
 * must run once per frame before the widgets: it empties the batch and shifts the button state,
 * which `button` compares to detect a release. Colours pass through `tinted`, so a change of
 * `color` affects only what is drawn after it.
 */
#include "engine/ui/immediate_gui.h"

#include <algorithm>

#include "engine/render/texture.h"
#include "engine/ui/font.h"

namespace eng {

namespace {
ImmediateGui* gCurrent = nullptr;
}

ImmediateGui::ImmediateGui() : painter_(batch_), font_(Font::defaultFont()) {}

ImmediateGui* ImmediateGui::current() {
  return gCurrent;
}
void ImmediateGui::setCurrent(ImmediateGui* gui) {
  gCurrent = gui;
}

void ImmediateGui::begin(int w, int h, Vec2 pointer, bool down) {
  batch_.clear();
  width_ = w;
  height_ = h;
  pointer_ = pointer;
  // Must be copied before `down_` is overwritten, or no press or release would show.
  wasDown_ = down_;
  down_ = down;
  if (down_ && !wasDown_) pressPoint_ = pointer;
}

Color ImmediateGui::tinted(Color c) const {
  return {c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a};
}

void ImmediateGui::label(const Rect& r, std::string_view text, const GuiStyle& s) {
  if (!font_) return;
  TextSettings ts;
  ts.fontSize = s.fontSize;
  ts.alignment = s.alignment;
  ts.wrap = s.wordWrap;
  painter_.text(*font_, text, r, ts, tinted(s.textColor));
}

void ImmediateGui::box(const Rect& r, std::string_view text, const GuiStyle& s) {
  painter_.rect(r, tinted(s.background));
  GuiStyle inner = s;
  // UpperLeft, the style's default, counts as no choice here and becomes UpperCenter.
  inner.alignment = s.alignment == TextAnchor::UpperLeft ? TextAnchor::UpperCenter : s.alignment;
  label({r.x + 4, r.y + 4, r.width - 8, r.height - 8}, text, inner);
}

bool ImmediateGui::button(const Rect& r, std::string_view text, const GuiStyle& s) {
  const bool hover = r.contains(pointer_);
  const bool pressedHere = r.contains(pressPoint_);
  GuiStyle st = s;
  if (hover) {
    st.background = {std::min(1.0f, s.background.r + 0.15f), std::min(1.0f, s.background.g + 0.15f),
                     std::min(1.0f, s.background.b + 0.15f), s.background.a};
  }
  if (st.alignment == TextAnchor::UpperLeft) st.alignment = TextAnchor::MiddleCenter;
  painter_.rect(r, tinted(st.background));
  label(r, text, st);
  // `pressPoint_` keeps its value through the release frame, so dragging off the button, or onto
  // it from elsewhere, gives no click.
  return !down_ && wasDown_ && hover && pressedHere;
}

void ImmediateGui::drawTexture(const Rect& r, const Texture* texture, GuiScaleMode mode,
                               Color tint) {
  if (!texture) return;
  Rect dst = r;
  Rect uv{0, 0, 1, 1};
  const float texAspect = static_cast<float>(texture->width()) / texture->height();
  const float rectAspect = r.height > 0 ? r.width / r.height : texAspect;
  if (mode == GuiScaleMode::ScaleToFit) {
    if (texAspect > rectAspect) {
      // A 200 x 100 texture in a 100 x 100 rectangle gets h = 50 and starts 25 lower, centred.
      float h = r.width / texAspect;
      dst = {r.x, r.y + (r.height - h) * 0.5f, r.width, h};
    } else {
      float w = r.height * texAspect;
      dst = {r.x + (r.width - w) * 0.5f, r.y, w, r.height};
    }
  } else if (mode == GuiScaleMode::ScaleAndCrop) {
    if (texAspect > rectAspect) {
      // The same texture cropped gives u = 0.5, so its middle half, from 0.25 to 0.75, fills the
      // rectangle.
      float u = rectAspect / texAspect;
      uv = {(1 - u) * 0.5f, 0, u, 1};
    } else {
      float v = texAspect / rectAspect;
      uv = {0, (1 - v) * 0.5f, 1, v};
    }
  }
  painter_.image(dst, texture, tinted(tint), uv);
}

}  // namespace eng
