#pragma once
// Immediate debug lines (physics contacts, casts, collider outlines): queue lines from any
// code before the frame is rendered (fixed update, update, late update) and the renderer draws
// them with that frame, then forgets them, unless a duration keeps them for that many seconds
// of game time. Depth-tested lines hide behind
// geometry; overlay lines are drawn over everything.
#include <memory>
#include <vector>

#include "engine/math/bounds.h"
#include "engine/math/types.h"
#include "engine/render/draw_source.h"
#include "engine/render/mesh.h"

namespace eng {

class DebugDraw {
 public:
  // Lines kept at most; beyond it the oldest go first (code that draws without a renderer
  // running, or forgets a duration, cannot grow memory without bound).
  static constexpr size_t kMaxLines = 65536;

  static void line(Vec3 from, Vec3 to, Color color = Color::white, float duration = 0.0f,
                   bool depthTest = true);
  static void ray(Vec3 origin, Vec3 direction, Color color = Color::white, float duration = 0.0f,
                  bool depthTest = true);
  // The twelve edges of a box (centre, half-size, rotation).
  static void box(Vec3 center, Vec3 halfExtents, Quat rotation, Color color = Color::white,
                  float duration = 0.0f, bool depthTest = true);
  static void bounds(const Bounds& b, Color color = Color::white, float duration = 0.0f);
  // Three circles of a sphere.
  static void sphere(Vec3 center, float radius, Color color = Color::white, float duration = 0.0f);

  static void setEnabled(bool on);
  static bool enabled();
  static size_t lineCount();
  static void clear();

  // Renderer side: the frame's draw items, then the end of the frame drops expired lines.
  static void collect(std::vector<DrawItem>& out);
  static void endFrame();
};

}  // namespace eng
