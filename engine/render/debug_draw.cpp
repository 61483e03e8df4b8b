/*
 * Queues coloured line segments and turns them into at most two line meshes per collection, one
 * depth-tested and one overlay. The shapes all reduce to line(), which stamps each segment with an
 * expiry in game time. The queue, the staging arrays and the meshes live in one shared state
 * without locking, so calls belong on one thread. In a frame, collect() has to run before
 * endFrame(), or lines without a duration vanish undrawn.
 */
#include "engine/render/debug_draw.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"
#include "engine/render/builtin_materials.h"

namespace eng {

namespace {
struct Line {
  Vec3 a, b;
  Color color;
  double expires;  // game time (s) after which the line goes at the end of a frame
  bool depthTest;
};

// The staging arrays stay here between frames so that their capacity is reused. The meshes must
// outlive the draw items, which hold plain pointers to them.
struct State {
  std::vector<Line> lines;
  bool enabled = true;
  bool warned = false;
  std::shared_ptr<Mesh> meshes[2];  // depth-tested, overlay
  std::vector<Vec3> vertices;
  std::vector<Color> colors;
  std::vector<uint32_t> indices;
};

State& state() {
  static State s;
  return s;
}

// The static pointer owns the copy, so the raw pointer handed to draw items stays valid after the
// call.
const Material* overlayMaterial() {
  static const std::shared_ptr<Material> m = [] {
    auto mat = std::make_shared<Material>(*BuiltinMaterials::line());
    mat->setName("Debug Overlay");
    return mat;
  }();
  return m.get();
}
}  // namespace

void DebugDraw::line(Vec3 from, Vec3 to, Color color, float duration, bool depthTest) {
  State& s = state();
  if (!s.enabled) return;
  if (s.lines.size() >= kMaxLines) {
    if (!s.warned) {
      s.warned = true;
      Log::warning("DebugDraw: more than " + std::to_string(kMaxLines) +
                   " lines queued; the oldest are dropped (is a renderer running?)");
    }
    // Dropping a quarter at once (16384 lines) spreads the cost of shifting the rest over many
    // later calls, where dropping one line would shift the whole queue each time.
    s.lines.erase(s.lines.begin(), s.lines.begin() + static_cast<ptrdiff_t>(kMaxLines / 4));
  }
  if (s.lines.capacity() == 0) s.lines.reserve(1024);
  // A negative duration counts as zero, and a zero duration expires at the current time, which
  // endFrame() already treats as over.
  s.lines.push_back({from, to, color, Time::time() + std::max(duration, 0.0f), depthTest});
}

void DebugDraw::ray(Vec3 o, Vec3 d, Color c, float duration, bool depthTest) {
  line(o, o + d, c, duration, depthTest);
}

void DebugDraw::box(Vec3 c, Vec3 h, Quat r, Color color, float duration, bool depthTest) {
  Vec3 p[8];
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of the index pick the sign of x, y and z: corner 5 (binary 101) is +x, -y,
    // +z. Each edge below joins two corners that differ in a single bit.
    Vec3 s((i & 1) ? h.x : -h.x, (i & 2) ? h.y : -h.y, (i & 4) ? h.z : -h.z);
    p[i] = c + r * s;
  }
  static const int kEdges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                                    {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  for (const auto& e : kEdges) line(p[e[0]], p[e[1]], color, duration, depthTest);
}

void DebugDraw::bounds(const Bounds& b, Color color, float duration) {
  box(b.center, b.extents, Quat(1, 0, 0, 0), color, duration);
}

void DebugDraw::sphere(Vec3 c, float r, Color color, float duration) {
  constexpr int kSegments = 24;
  for (int axis = 0; axis < 3; ++axis) {
    for (int i = 0; i < kSegments; ++i) {
      float a0 = 6.2831853f * i / kSegments, a1 = 6.2831853f * (i + 1) / kSegments;
      auto pt = [&](float a) {
        Vec3 v(0.0f);
        // The circle lies in the two axes other than `axis`; for axis 0 these are y and z. A whole
        // sphere queues 72 lines.
        v[(axis + 1) % 3] = std::cos(a) * r;
        v[(axis + 2) % 3] = std::sin(a) * r;
        return c + v;
      };
      line(pt(a0), pt(a1), color, duration);
    }
  }
}

void DebugDraw::setEnabled(bool on) {
  state().enabled = on;
  if (!on) state().lines.clear();
}
bool DebugDraw::enabled() {
  return state().enabled;
}
size_t DebugDraw::lineCount() {
  return state().lines.size();
}
void DebugDraw::clear() {
  state().lines.clear();
}

void DebugDraw::collect(std::vector<DrawItem>& out) {
  State& s = state();
  if (s.lines.empty()) return;
  for (int pass = 0; pass < 2; ++pass) {
    const bool depth = pass == 0;
    s.vertices.clear();
    s.colors.clear();
    s.indices.clear();
    for (const Line& l : s.lines) {
      if (l.depthTest != depth) continue;
      // Each line brings its own two vertices, so the third line of a pass uses indices 4 and 5.
      const uint32_t b = static_cast<uint32_t>(s.vertices.size());
      s.vertices.push_back(l.a);
      s.vertices.push_back(l.b);
      s.colors.push_back(l.color);
      s.colors.push_back(l.color);
      s.indices.push_back(b);
      s.indices.push_back(b + 1);
    }
    if (s.vertices.empty()) continue;
    auto& m = s.meshes[pass];
    if (!m) {
      m = std::make_shared<Mesh>(depth ? "Debug Lines" : "Debug Overlay Lines");
      m->setTopology(MeshTopology::Lines);
      m->markDynamic();
    }
    // Clears last frame's indices first, so that they never point past the end of a shorter vertex
    // list.
    m->setTriangles({});
    m->setVertices(s.vertices);
    m->setColors(s.colors);
    m->setTriangles(s.indices);
    DrawItem it;
    it.mesh = m.get();
    it.material = depth ? BuiltinMaterials::line().get() : overlayMaterial();
    it.castShadows = false;
    it.receiveShadows = false;
    it.overlay = !depth;
    out.push_back(it);
  }
}

void DebugDraw::endFrame() {
  State& s = state();
  const double now = Time::time();
  // Lines without a duration go after the frame they were queued in; timed ones when their
  // time is up.
  s.lines.erase(std::remove_if(s.lines.begin(), s.lines.end(),
                               [now](const Line& l) { return l.expires <= now; }),
                s.lines.end());
}

}  // namespace eng
