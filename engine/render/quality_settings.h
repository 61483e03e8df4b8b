#pragma once
// The quality levels table (six named levels, 0 "Fastest" … 5 "Fantastic") and the settings
// the options menus write one by one. The renderer reads shadows, the pixel light count,
// anti-aliasing and the texture limit from here every frame; the window takes the vertical
// sync count.
#include <array>
#include <string>
#include <vector>

#include "engine/render/render_types.h"

namespace eng {

enum class AnisotropicFiltering { Disable = 0, Enable = 1, ForceEnable = 2 };
enum class BlendWeights { OneBone = 1, TwoBones = 2, FourBones = 4 };
enum class ShadowQuality { Disable = 0, HardOnly = 1, All = 2 };

struct QualityLevel {
  std::string name;
  ShadowQuality shadows = ShadowQuality::All;
  float shadowDistance = 150.0f;  // m
  int shadowCascades = 4;         // 0 (one map), 2 or 4 requested
  ShadowProjection shadowProjection = ShadowProjection::StableFit;
  int shadowResolution = 2048;  // texels per side of the whole cascade atlas (at most 4096)
  int antiAliasing = 0;         // 0, 2, 4, 8 samples
  AnisotropicFiltering anisotropicFiltering = AnisotropicFiltering::Enable;
  int vSyncCount = 1;          // 0, 1, 2
  int masterTextureLimit = 0;  // 0 full, 1 half, 2 quarter, 3 eighth
  BlendWeights blendWeights = BlendWeights::FourBones;
  int pixelLightCount = 8;  // spot and point lights per pixel (directional ones always shade)
};

class QualitySettings {
 public:
  static constexpr int kLevelCount = 6;
  static const std::vector<std::string>& names();
  static const QualityLevel& preset(int level);

  static int qualityLevel();
  // Applies a level's preset. Without the expensive changes, the anti-aliasing sample count
  // (which needs a new drawing surface) keeps its current value.
  static void setQualityLevel(int level, bool applyExpensiveChanges = true);

  // The settings in force (a level's preset, then individual changes).
  static QualityLevel& current();
  // Shadow settings for the renderer from the current values.
  static ShadowSettings shadowSettings();
  // Light count, anti-aliasing and texture limit for the renderer from the current values.
  static RenderQuality renderQuality();
  // Target frame rate (frames per second, -1 = as fast as possible).
  static int targetFrameRate;
};

}  // namespace eng
