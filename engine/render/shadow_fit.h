#pragma once
// Fits the sun's shadow map around the part of a camera's view that receives shadows. With
// stable fit the box is a sphere snapped to whole texels, so the shadow edges do not crawl when
// the camera turns or moves; close fit hugs the view slice more tightly and gives sharper
// shadows that shimmer.
#include "engine/render/camera_math.h"
#include "engine/render/render_types.h"

namespace eng {

struct ShadowFit {
  Mat4 view{1.0f};        // world to light space (left-handed, +z along the light)
  Mat4 projection{1.0f};  // light space to clip space
  Mat4 viewProjection{1.0f};
  float texelSize = 0.0f;  // metres covered by one shadow-map texel
};

class ShadowFitter {
 public:
  // `sunDirection` is where the light shines (unit). `casterMargin` widens the box towards
  // the sun so that tall casters outside the view still throw their shadows into it (metres).
  static ShadowFit fit(const RenderCamera& camera, float aspect, Vec3 sunDirection,
                       const ShadowSettings& settings, float casterMargin = 100.0f);
};

}  // namespace eng
