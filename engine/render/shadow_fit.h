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

// The shadow distance cut into 1, 2 or 4 slices along the view, each with its own map: near
// slices are small and sharp, far ones cover more ground with the same texels.
struct ShadowCascades {
  static constexpr int kMax = 4;
  int count = 1;
  float splits[kMax + 1] = {};  // view depths (m): slice i covers splits[i] … splits[i + 1]
  ShadowFit fits[kMax];
};

class ShadowFitter {
 public:
  // `sunDirection` is where the light shines (unit). `casterMargin` widens the box towards
  // the sun so that tall casters outside the view still throw their shadows into it (metres).
  static ShadowFit fit(const RenderCamera& camera, float aspect, Vec3 sunDirection,
                       const ShadowSettings& settings, float casterMargin = 100.0f);
  // The box around the view slice between two depths (m), for a map of `resolution` texels.
  static ShadowFit fitSlice(const RenderCamera& camera, float aspect, Vec3 sunDirection,
                            const ShadowSettings& settings, float nearDepth, float farDepth,
                            int resolution, float casterMargin = 100.0f);
  // Cascades as many as the settings ask (0 or 1: one, 2 or 3: two, 4 and more: four), split at
  // 1/3 of the distance for two and at 6.7 %, 20 % and 46.7 % for four.
  static int cascadeCount(const ShadowSettings& settings);
  static ShadowCascades fitCascades(const RenderCamera& camera, float aspect, Vec3 sunDirection,
                                    const ShadowSettings& settings, int tileResolution,
                                    float casterMargin = 100.0f);
};

}  // namespace eng
