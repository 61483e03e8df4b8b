#pragma once
// An interface image: a texture (or plain colour) filling the element's rectangle, either
// whole or filled partly (horizontal, vertical or radial) by `fillAmount`.
#include "engine/render/texture.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image_fill.h"

namespace eng {

enum class ImageType { Simple = 0, Filled = 3 };

class Image : public Graphic {
  ENG_COMPONENT(Image, Graphic)

 public:
  AssetRef<Texture> sprite;                             // null draws plain colour
  int imageType = static_cast<int>(ImageType::Simple);  // scene field "imageType"
  int fillMethod = static_cast<int>(FillMethod::Radial360);
  int fillOrigin = 0;
  float fillAmount = 1.0f;  // 0 … 1
  bool fillClockwise = true;
  bool preserveAspect = false;

  void visit(FieldVisitor& v) override;
  void setSprite(std::shared_ptr<Texture> t) { sprite.set(std::move(t)); }
  void setFillAmount(float a);
  void paint(UiPainter& painter, const Vec2 corners[4], float scale) override;
};

}  // namespace eng
