/*
 * Computes the view and projection matrices of the sun's shadow maps from the camera's view
 * volume. fit() covers the shadowed range with one map, while fitCascades() cuts it into depth
 * slices with a map each. Both rely on fitSlice(), which finds a slice's eight world-space corners
 * and encloses them in an orthographic box looking along sunDir.
 */
#include "engine/render/shadow_fit.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

ShadowFit ShadowFitter::fit(const RenderCamera& cam, float aspect, Vec3 sunDir,
                            const ShadowSettings& s, float casterMargin) {
  return fitSlice(cam, aspect, sunDir, s, cam.nearClip, std::min(cam.farClip, s.distance),
                  s.resolution, casterMargin);
}

// Rounds down to a supported count: 3 gives 2, and 0 or less gives 1.
int ShadowFitter::cascadeCount(const ShadowSettings& s) {
  return s.cascades >= 4 ? 4 : s.cascades >= 2 ? 2 : 1;
}

ShadowCascades ShadowFitter::fitCascades(const RenderCamera& cam, float aspect, Vec3 sunDir,
                                         const ShadowSettings& s, int tileResolution,
                                         float casterMargin) {
  static constexpr float kTwo[] = {0.0f, 1.0f / 3.0f, 1.0f};
  static constexpr float kFour[] = {0.0f, 0.067f, 0.2f, 0.467f, 1.0f};
  ShadowCascades out;
  out.count = cascadeCount(s);
  const float nearD = std::max(cam.nearClip, 1e-3f);
  const float farD = std::max(std::min(cam.farClip, s.distance), nearD + 0.01f);
  const float* f = out.count == 4 ? kFour : out.count == 2 ? kTwo : nullptr;
  for (int i = 0; i <= out.count; ++i) {
    // Fractions apply to the far distance from the camera, not to the near-to-far range: four
    // cascades with near 0.3 and far 150 split at 0.3, 10.05, 30, 70.05 and 150.
    float d = f ? farD * f[i] : (i == 0 ? 0.0f : farD);
    out.splits[i] = std::clamp(d, nearD, farD);
  }
  out.splits[0] = nearD;
  for (int i = 0; i < out.count; ++i) {
    out.fits[i] = fitSlice(cam, aspect, sunDir, s, out.splits[i], out.splits[i + 1], tileResolution,
                           casterMargin);
  }
  return out;
}

ShadowFit ShadowFitter::fitSlice(const RenderCamera& cam, float aspect, Vec3 sunDir,
                                 const ShadowSettings& s, float nearDepth, float farDepth,
                                 int resolution, float casterMargin) {
  sunDir = glm::normalize(sunDir);
  const float nearD = std::max(nearDepth, 1e-3f);
  const float farD = std::max(farDepth, nearD + 0.01f);
  const Quat rot = glm::normalize(cam.rotation);
  const Vec3 fwd = rot * Vec3(0, 0, 1), up = rot * Vec3(0, 1, 0), right = rot * Vec3(1, 0, 0);

  Vec3 corners[8];
  for (int i = 0; i < 2; ++i) {
    float d = i == 0 ? nearD : farD;
    float hh = cam.orthographic ? cam.orthographicSize
                                : d * std::tan(glm::radians(cam.fieldOfView) * 0.5f);
    float hw = hh * aspect;
    Vec3 c = cam.position + fwd * d;
    corners[i * 4 + 0] = c - right * hw - up * hh;
    corners[i * 4 + 1] = c + right * hw - up * hh;
    corners[i * 4 + 2] = c + right * hw + up * hh;
    corners[i * 4 + 3] = c - right * hw + up * hh;
  }

  // An up vector parallel to the view direction breaks lookAtLH, so a nearly vertical sun uses z.
  Vec3 lightUp = std::abs(sunDir.y) > 0.99f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
  const float res = static_cast<float>(std::max(resolution, 16));
  ShadowFit out;
  Vec3 centre(0.0f);
  for (const Vec3& c : corners) centre += c;
  centre /= 8.0f;

  if (s.projection == ShadowProjection::StableFit) {
    // Corner distances from the centre do not change as the camera turns or moves, so neither does
    // the box size.
    float radius = 0.0f;
    for (const Vec3& c : corners) radius = std::max(radius, glm::length(c - centre));
    radius = std::ceil(radius);  // whole metres: the box size changes rarely
    Mat4 lightRot = glm::lookAtLH(Vec3(0.0f), sunDir, lightUp);
    // Snap the centre to texel steps in light space.
    float texel = 2.0f * radius / res;
    // lightRot only rotates about the world origin, so the texel grid stays put while the sun
    // does. With radius 100 and 2048 texels the box moves in steps of about 0.098 m, which keeps
    // shadow edges from crawling.
    Vec3 lc = Vec3(lightRot * Vec4(centre, 1.0f));
    lc.x = std::floor(lc.x / texel) * texel;
    lc.y = std::floor(lc.y / texel) * texel;
    Vec3 snapped = Vec3(glm::inverse(lightRot) * Vec4(lc, 1.0f));
    // Starting a margin nearer the sun takes in casters outside the slice; the far plane still
    // ends one radius past the centre.
    Vec3 eye = snapped - sunDir * (radius + casterMargin);
    out.view = glm::lookAtLH(eye, snapped, lightUp);
    out.projection =
        glm::orthoLH_NO(-radius, radius, -radius, radius, 0.0f, 2.0f * radius + casterMargin);
    out.texelSize = texel;
  } else {
    Mat4 lightRot = glm::lookAtLH(Vec3(0.0f), sunDir, lightUp);
    Vec3 lo(1e30f), hi(-1e30f);
    for (const Vec3& c : corners) {
      Vec3 p = Vec3(lightRot * Vec4(c, 1.0f));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    // The light looks along +z, so a lower minimum reaches towards the sun for casters outside the
    // slice.
    lo.z -= casterMargin;
    out.view = lightRot;
    out.projection = glm::orthoLH_NO(lo.x, hi.x, lo.y, hi.y, lo.z, hi.z);
    // The box need not be square, so the coarser axis counts.
    out.texelSize = std::max(hi.x - lo.x, hi.y - lo.y) / res;
  }
  out.viewProjection = out.projection * out.view;
  return out;
}

}  // namespace eng
