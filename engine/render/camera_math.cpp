/*
 * Turns a camera description into matrices, pixel rectangles, rays and cull decisions, keeping no
 * state between calls. Both screen conversions build on the same view, projection and pixelRect,
 * so one undoes the other, while isVisible expects a frustum the caller has already made from the
 * camera's combined matrix.
 */
#include "engine/render/camera_math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

namespace eng {

Frustum Frustum::fromViewProjection(const Mat4& m) {
  // Gribb-Hartmann: rows of the matrix combined give the clip planes.
  auto row = [&](int r) { return Vec4(m[0][r], m[1][r], m[2][r], m[3][r]); };
  // A point is inside the left plane when -w <= x, which is (row 3 + row 0) · p >= 0; the other
  // five follow the same pattern.
  Frustum f;
  f.planes[0] = row(3) + row(0);
  f.planes[1] = row(3) - row(0);
  f.planes[2] = row(3) + row(1);
  f.planes[3] = row(3) - row(1);
  f.planes[4] = row(3) + row(2);
  f.planes[5] = row(3) - row(2);
  for (Vec4& p : f.planes) {
    float len = glm::length(Vec3(p));
    if (len > 0.0f) p /= len;
  }
  return f;
}

bool Frustum::intersects(const Bounds& b) const {
  for (const Vec4& p : planes) {
    Vec3 n(p);
    // The box's reach along the normal: with normal (1, 0, 0), d = 0, centre x = -2 and extent 1,
    // the sum is -1, so the box lies wholly outside. A box that only touches a plane still counts
    // as inside.
    float r = glm::dot(glm::abs(n), b.extents);
    if (glm::dot(n, b.center) + p.w + r < 0.0f) return false;
  }
  return true;
}

Mat4 CameraMath::view(const RenderCamera& cam) {
  Mat4 world =
      glm::translate(Mat4(1.0f), cam.position) * glm::mat4_cast(glm::normalize(cam.rotation));
  return glm::inverse(world);
}

Mat4 CameraMath::projection(const RenderCamera& cam, float aspect) {
  // These floors keep near, far and aspect from producing a division by zero, even for an empty
  // viewport.
  float n = std::max(cam.nearClip, 1e-4f);
  float f = std::max(cam.farClip, n + 1e-3f);
  aspect = std::max(aspect, 1e-4f);
  if (cam.orthographic) {
    float h = cam.orthographicSize, w = h * aspect;
    return glm::orthoLH_NO(-w, w, -h, h, n, f);
  }
  float fov = glm::radians(std::clamp(cam.fieldOfView, 0.01f, 179.0f));
  return glm::perspectiveLH_NO(fov, aspect, n, f);
}

Rect CameraMath::pixelRect(const RenderCamera& cam, int w, int h) {
  float x0 = std::clamp(cam.viewport.x, 0.0f, 1.0f) * w;
  float y0 = std::clamp(cam.viewport.y, 0.0f, 1.0f) * h;
  float x1 = std::clamp(cam.viewport.xMax(), 0.0f, 1.0f) * w;
  float y1 = std::clamp(cam.viewport.yMax(), 0.0f, 1.0f) * h;
  // Edges are rounded rather than sizes, so neighbouring viewports meet without a gap: 101 pixels
  // split at 0.5 give 0 to 51 and 51 to 101.
  return {std::round(x0), std::round(y0), std::round(x1) - std::round(x0),
          std::round(y1) - std::round(y0)};
}

Vec3 CameraMath::worldToScreen(const RenderCamera& cam, int w, int h, Vec3 world) {
  Rect px = pixelRect(cam, w, h);
  Mat4 v = view(cam);
  Vec4 viewPos = v * Vec4(world, 1.0f);
  Vec4 clip = projection(cam, px.width / std::max(px.height, 1.0f)) * viewPos;
  // A point in the camera's own plane has w = 0 and lands in the middle of the viewport instead of
  // at infinity.
  float invW = std::abs(clip.w) > 1e-12f ? 1.0f / clip.w : 0.0f;
  Vec2 ndc(clip.x * invW, clip.y * invW);
  return {px.x + (ndc.x * 0.5f + 0.5f) * px.width, px.y + (ndc.y * 0.5f + 0.5f) * px.height,
          viewPos.z};
}

Ray CameraMath::screenPointToRay(const RenderCamera& cam, int w, int h, Vec2 screen) {
  Rect px = pixelRect(cam, w, h);
  Mat4 vp = projection(cam, px.width / std::max(px.height, 1.0f)) * view(cam);
  Mat4 inv = glm::inverse(vp);
  Vec2 ndc((screen.x - px.x) / std::max(px.width, 1.0f) * 2.0f - 1.0f,
           (screen.y - px.y) / std::max(px.height, 1.0f) * 2.0f - 1.0f);
  // Unprojects the pixel at the near and far planes, so the ray starts on the near plane, and
  // orthographic cameras get parallel rays.
  Vec4 a = inv * Vec4(ndc, -1.0f, 1.0f);
  Vec4 b = inv * Vec4(ndc, 1.0f, 1.0f);
  Vec3 pa = Vec3(a) / a.w, pb = Vec3(b) / b.w;
  return {pa, glm::normalize(pb - pa)};
}

bool CameraMath::isVisible(const RenderCamera& cam, const Frustum& frustum,
                           const Bounds& worldBounds, int layer) {
  if (layer < 0 || layer >= kRenderLayerCount) return false;
  if ((cam.cullingMask & (1u << layer)) == 0) return false;
  if (!frustum.intersects(worldBounds)) return false;
  float limit = cam.layerCullDistances[static_cast<size_t>(layer)];
  if (limit > 0.0f && limit < cam.farClip) {
    // Distance along the view axis, as the far plane measures it.
    Vec3 fwd = glm::normalize(cam.rotation) * Vec3(0, 0, 1);
    // The box's nearest point decides: centre 60 m ahead with reach 5 gives 55, hidden at a limit
    // of 50 but drawn at 55.
    float r = glm::dot(glm::abs(fwd), worldBounds.extents);
    if (glm::dot(worldBounds.center - cam.position, fwd) - r > limit) return false;
  }
  return true;
}

}  // namespace eng
