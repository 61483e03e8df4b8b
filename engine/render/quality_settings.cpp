/*
 * Keeps a fixed table of presets and one changeable working copy of the level in force.
 * setQualityLevel() overwrites the copy, menus edit it through current(), and shadowSettings() and
 * renderQuality() translate it into the renderer's structures on each call. Such edits change
 * neither the table nor the number qualityLevel() reports.
 */
#include "engine/render/quality_settings.h"

#include <algorithm>

#include "engine/core/log.h"

namespace eng {

int QualitySettings::targetFrameRate = -1;

namespace {
using A = AnisotropicFiltering;
using S = ShadowQuality;
using W = BlendWeights;
// Rows are filled by position in the field order of QualityLevel, so a field added or moved there
// must be matched in every row.
const std::array<QualityLevel, QualitySettings::kLevelCount>& presets() {
  static const std::array<QualityLevel, QualitySettings::kLevelCount> p = {{
      {"Fastest", S::Disable, 15, 0, ShadowProjection::StableFit, 512, 0, A::Disable, 0, 1,
       W::OneBone, 0},
      {"Fast", S::Disable, 20, 0, ShadowProjection::StableFit, 512, 0, A::Disable, 0, 0,
       W::TwoBones, 0},
      {"Simple", S::HardOnly, 40, 0, ShadowProjection::StableFit, 1024, 0, A::Enable, 1, 0,
       W::TwoBones, 1},
      {"Good", S::All, 70, 2, ShadowProjection::StableFit, 2048, 0, A::Enable, 1, 0, W::TwoBones,
       2},
      {"Beautiful", S::All, 100, 2, ShadowProjection::StableFit, 2048, 2, A::ForceEnable, 1, 0,
       W::FourBones, 3},
      {"Fantastic", S::All, 150, 4, ShadowProjection::StableFit, 4096, 2, A::ForceEnable, 1, 0,
       W::FourBones, 4},
  }};
  return p;
}
// Must name the same level as the preset that currentLevel() starts from.
int gLevel = 5;
QualityLevel& currentLevel() {
  static QualityLevel q = presets()[5];
  return q;
}
}  // namespace

const std::vector<std::string>& QualitySettings::names() {
  static const std::vector<std::string> n = [] {
    std::vector<std::string> v;
    for (const QualityLevel& l : presets()) v.push_back(l.name);
    return v;
  }();
  return n;
}

const QualityLevel& QualitySettings::preset(int level) {
  // Out-of-range levels are clamped here, so 9 gives the last preset, whereas setQualityLevel()
  // refuses them.
  return presets()[static_cast<size_t>(std::clamp(level, 0, kLevelCount - 1))];
}

int QualitySettings::qualityLevel() {
  return gLevel;
}

void QualitySettings::setQualityLevel(int level, bool applyExpensiveChanges) {
  if (level < 0 || level >= kLevelCount) {
    Log::warning("QualitySettings: level " + std::to_string(level) + " does not exist (0 … " +
                 std::to_string(kLevelCount - 1) + ")");
    return;
  }
  // Read before the copy is overwritten: going from 2 samples to level 0 without expensive changes
  // keeps 2.
  const int aa = currentLevel().antiAliasing;
  currentLevel() = preset(level);
  if (!applyExpensiveChanges) currentLevel().antiAliasing = aa;
  gLevel = level;
}

QualityLevel& QualitySettings::current() {
  return currentLevel();
}

RenderQuality QualitySettings::renderQuality() {
  const QualityLevel& q = currentLevel();
  RenderQuality r;
  r.pixelLightCount = std::max(q.pixelLightCount, 0);
  r.antiAliasing = q.antiAliasing;
  // current() hands out a writable reference, so values are brought into range here.
  r.textureLimit = std::clamp(q.masterTextureLimit, 0, 3);
  return r;
}

ShadowSettings QualitySettings::shadowSettings() {
  const QualityLevel& q = currentLevel();
  ShadowSettings s;
  s.enabled = q.shadows != ShadowQuality::Disable && q.shadowDistance > 0;
  s.distance = q.shadowDistance;
  s.cascades = q.shadowCascades;
  s.projection = q.shadowProjection;
  s.resolution = q.shadowResolution;
  return s;
}

}  // namespace eng
