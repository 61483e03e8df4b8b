#include "engine/ui/image.h"

#include <algorithm>

#include "engine/ui/ui_painter.h"

namespace eng {

void Image::visit(FieldVisitor& v) {
  Graphic::visit(v);
  field(v, "sprite", sprite);
  field(v, "imageType", imageType);  // "type" names the component in scene files
  field(v, "fillMethod", fillMethod);
  field(v, "fillOrigin", fillOrigin);
  field(v, "fillAmount", fillAmount);
  field(v, "fillClockwise", fillClockwise);
  field(v, "preserveAspect", preserveAspect);
}

void Image::setFillAmount(float a) {
  fillAmount = std::clamp(a, 0.0f, 1.0f);
}

void Image::paint(UiPainter& painter, const Vec2 corners[4], float) {
  // Screen corners (bottom-left origin) to painter corners (top-left origin, y down):
  // top-left, top-right, bottom-right, bottom-left.
  auto flip = [&painter](Vec2 p) { return painter.fromBottomLeft(p); };
  Vec2 q[4] = {flip(corners[1]), flip(corners[2]), flip(corners[3]), flip(corners[0])};
  if (preserveAspect && sprite) {
    // Shrink the quad about its centre to the texture's aspect.
    Vec2 c = (q[0] + q[2]) * 0.5f;
    float w = glm::length(q[1] - q[0]), hh = glm::length(q[3] - q[0]);
    float ta = static_cast<float>(sprite->width()) / sprite->height();
    float sx = 1, sy = 1;
    if (hh > 0 && w / hh > ta)
      sx = ta * hh / w;
    else if (w > 0)
      sy = w / ta / hh;
    for (Vec2& p : q) {
      Vec2 d = p - c;
      Vec2 ax = glm::normalize(q[1] - q[0]), ay = glm::normalize(q[3] - q[0]);
      p = c + ax * glm::dot(d, ax) * sx + ay * glm::dot(d, ay) * sy;
    }
  }
  const Texture* tex = sprite.get();
  if (imageType == static_cast<int>(ImageType::Filled)) {
    ImageFill f{static_cast<FillMethod>(std::clamp(fillMethod, 0, 4)), fillOrigin, fillAmount,
                fillClockwise};
    painter.filledImage(q, tex, drawColor(), f);
  } else {
    painter.image(q, tex, drawColor());
  }
}

}  // namespace eng
