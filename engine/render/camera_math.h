#pragma once
// View and projection maths for the left-handed world (x right, y up, z forward): a camera
// looks along its local +z, and +z points into the screen. Backend independent, so culling
// and screen-space conversions work headless too.
#include <array>

#include "engine/math/bounds.h"
#include "engine/math/types.h"
#include "engine/render/render_types.h"

namespace eng {

struct Frustum {
  // Plane equations (normal pointing inwards, d) for left, right, bottom, top, near, far.
  std::array<Vec4, 6> planes;

  static Frustum fromViewProjection(const Mat4& viewProjection);
  bool intersects(const Bounds& worldBounds) const;
};

struct Ray {
  Vec3 origin{0.0f};
  Vec3 direction{0, 0, 1};  // unit length
};

class CameraMath {
 public:
  // World to camera space; camera space is left-handed with +z forward.
  static Mat4 view(const RenderCamera& cam);
  // Camera space to OpenGL clip space (depth -1 at near, +1 at far).
  static Mat4 projection(const RenderCamera& cam, float aspect);
  // The pixel rectangle of the camera's viewport on a target (origin bottom-left).
  static Rect pixelRect(const RenderCamera& cam, int targetWidth, int targetHeight);
  // World point to screen pixels (origin bottom-left) and depth in metres along the view
  // axis, the layout game code uses for screen positions.
  static Vec3 worldToScreen(const RenderCamera& cam, int targetWidth, int targetHeight, Vec3 world);
  // A ray from the camera through a screen pixel (origin bottom-left).
  static Ray screenPointToRay(const RenderCamera& cam, int targetWidth, int targetHeight,
                              Vec2 screen);
  // True when an object on `layer` with these world bounds is drawn by the camera: layer in
  // the culling mask, inside the frustum, and not farther than the layer's cull distance.
  static bool isVisible(const RenderCamera& cam, const Frustum& frustum, const Bounds& worldBounds,
                        int layer);
};

}  // namespace eng
