/*
 * Turns a list of points into a triangle ribbon and offers it to the render module as one draw
 * item. collectDrawItems hashes the inputs with inputKey and calls buildMesh when the hash differs
 * from the last one. buildMesh walks the points, finds a direction and a sideways vector at each,
 * and emits left/right vertex pairs through addSection, then round ends through addCap. Both
 * helpers append to shared scratch vectors and read facing_, so they belong inside a buildMesh
 * pass, which clears the vectors first and copies them into mesh_ last.
 */
#include "engine/render/line_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/game_object.h"
#include "engine/render/builtin_materials.h"
#include "engine/render/camera.h"
#include "engine/render/render_module.h"

namespace eng {

namespace {
// The fallback covers coincident points, where dividing by a zero length would give NaN.
Vec3 safeNormalize(Vec3 v, Vec3 fallback) {
  float l = glm::length(v);
  return l > 1e-6f ? v / l : fallback;
}
// A unit vector across `dir` in the plane that faces `facing`.
Vec3 across(Vec3 facing, Vec3 dir) {
  // The cross product vanishes when the line runs straight at the viewer, so Y and then X serve as
  // reference instead. A unit `dir` cannot be parallel to both, which keeps normalize away from a
  // zero vector.
  Vec3 s = glm::cross(facing, dir);
  if (glm::length(s) < 1e-6f) s = glm::cross(Vec3(0, 1, 0), dir);
  if (glm::length(s) < 1e-6f) s = glm::cross(Vec3(1, 0, 0), dir);
  return glm::normalize(s);
}
}  // namespace

// Only settings are visited; the mesh and builtKey_ are derived from them.
void LineRenderer::visit(FieldVisitor& v) {
  field(v, "positions", positions);
  field(v, "useWorldSpace", useWorldSpace);
  field(v, "loop", loop);
  field(v, "widthCurve", widthCurve);
  field(v, "widthMultiplier", widthMultiplier);
  field(v, "startColor", startColor);
  field(v, "endColor", endColor);
  field(v, "numCornerVertices", numCornerVertices);
  field(v, "numCapVertices", numCapVertices);
  field(v, "alignment", alignment);
  field(v, "material", material);
}

void LineRenderer::onEnable() {
  RenderModule::addDrawSource(this);
}
void LineRenderer::onDisable() {
  RenderModule::removeDrawSource(this);
}

void LineRenderer::setPositions(const std::vector<Vec3>& points) {
  positions.assign(points.begin(), points.end());
}

void LineRenderer::setPositionCount(int count) {
  count = std::max(count, 0);
  Vec3 fill = positions.empty() ? Vec3(0.0f) : positions.back();
  positions.resize(static_cast<size_t>(count), fill);
}

// An index out of range is ignored here, and getPosition answers it with the origin; the list
// grows through setPositionCount or setPositions.
void LineRenderer::setPosition(int i, Vec3 p) {
  if (i < 0 || i >= positionCount()) return;
  positions[static_cast<size_t>(i)] = p;
}

Vec3 LineRenderer::getPosition(int i) const {
  return i >= 0 && i < positionCount() ? positions[static_cast<size_t>(i)] : Vec3(0.0f);
}

// Replaces the whole curve with a ramp from startWidth to endWidth; widthMultiplier still scales
// the result.
void LineRenderer::setWidth(float startWidth, float endWidth) {
  widthCurve = KeyCurve::linear(0.0f, startWidth, 1.0f, endWidth);
}

void LineRenderer::addSection(Vec3 left, Vec3 right, float u, Color c) {
  const uint32_t b = static_cast<uint32_t>(vertices_.size());
  vertices_.push_back(left);
  vertices_.push_back(right);
  uvs_.push_back({u, 0.0f});
  uvs_.push_back({u, 1.0f});
  colors_.push_back(c);
  colors_.push_back(c);
  normals_.push_back(facing_);
  normals_.push_back(facing_);
  if (sectionOpen_) {
    // Joins this pair to the two vertices just before it, so nothing else may be appended between
    // the sections of one ribbon. For the second section b is 2, giving triangles 0, 1, 3 and 0,
    // 3, 2.
    const uint32_t quad[6] = {b - 2, b - 1, b + 1, b - 2, b + 1, b};
    indices_.insert(indices_.end(), quad, quad + 6);
  }
  sectionOpen_ = true;
}

// Builds a fan around `centre` with n + 2 rim points and n + 1 triangles. With n = 1 the rim lies
// at 0, 90 and 180 degrees, which makes two triangles.
void LineRenderer::addCap(Vec3 centre, Vec3 side, Vec3 back, float hw, float u, Color c) {
  const int n = std::clamp(numCapVertices, 0, 64);
  if (n == 0 || hw <= 0.0f) return;
  const uint32_t first = static_cast<uint32_t>(vertices_.size());
  vertices_.push_back(centre);
  uvs_.push_back({u, 0.5f});
  colors_.push_back(c);
  normals_.push_back(facing_);
  // A half circle from +side round the back to -side.
  for (int k = 0; k <= n + 1; ++k) {
    float a = glm::pi<float>() * static_cast<float>(k) / static_cast<float>(n + 1);
    Vec3 d = side * std::cos(a) + back * std::sin(a);
    vertices_.push_back(centre + d * hw);
    uvs_.push_back({u, 0.5f - 0.5f * std::cos(a)});
    colors_.push_back(c);
    normals_.push_back(facing_);
    if (k > 0) {
      const uint32_t v = first + 1 + static_cast<uint32_t>(k);
      const uint32_t tri[3] = {first, v - 1, v};
      indices_.insert(indices_.end(), tri, tri + 3);
    }
  }
}

const Mesh& LineRenderer::buildMesh(Vec3 eye) {
  vertices_.clear();
  uvs_.clear();
  colors_.clear();
  normals_.clear();
  indices_.clear();
  sectionOpen_ = false;
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>("Line " + gameObject()->name());
    mesh_->markDynamic();
  }

  const size_t n = positions.size();
  // Two points cannot enclose anything, so `loop` is ignored below three.
  const bool closed = loop && n >= 3;
  const bool transformZ = alignment == static_cast<int>(LineAlignment::TransformZ);
  // Without useWorldSpace the ribbon is built in local space, because the draw item's model matrix
  // is applied later. The facing axis and the eye must therefore be local too.
  const Vec3 zAxis = useWorldSpace ? transform().forward() : Vec3(0, 0, 1);
  if (!useWorldSpace) eye = transform().inverseTransformPoint(eye);

  if (n >= 2) {
    // Distance along the line to each point, for the width curve, colours and uvs.
    along_.assign(n + 1, 0.0f);
    for (size_t i = 1; i < n; ++i)
      along_[i] = along_[i - 1] + glm::length(positions[i] - positions[i - 1]);
    // The extra entry holds the length including the closing edge. A closed unit square gives 0,
    // 1, 2, 3, 4, so its corners get u = 0, 0.25, 0.5, 0.75 and, back at the start, 1.
    along_[n] = along_[n - 1] + (closed ? glm::length(positions[0] - positions[n - 1]) : 0.0f);
    // The floor keeps u finite when all points coincide.
    const float total = std::max(along_[closed ? n : n - 1], 1e-6f);
    auto dirTo = [&](size_t a, size_t b, Vec3 fallback) {
      return safeNormalize(positions[b] - positions[a], fallback);
    };
    const int corners = std::clamp(numCornerVertices, 0, 64);
    Vec3 lastDir = dirTo(0, 1, Vec3(1, 0, 0));
    Vec3 firstSide(0.0f), lastSide(0.0f), firstDir = lastDir;
    float firstHw = 0.0f, lastHw = 0.0f;

    const size_t count = closed ? n + 1 : n;  // a closed line repeats its first point
    for (size_t k = 0; k < count; ++k) {
      const size_t i = k % n;
      const Vec3 p = positions[i];
      const float u = (k == n ? along_[n] : along_[i]) / total;
      const float hw = 0.5f * std::max(widthCurve.evaluate(u) * widthMultiplier, 0.0f);
      const Color c = lerp(startColor, endColor, u);
      facing_ = transformZ ? zAxis : safeNormalize(eye - p, zAxis);
      const bool hasPrev = k > 0 || closed;
      // A zero-length segment inherits lastDir, so repeated points do not twist the ribbon.
      Vec3 dPrev = hasPrev ? dirTo((i + n - 1) % n, i, lastDir) : Vec3(0.0f);
      Vec3 dNext = k + 1 < count ? dirTo(i, (i + 1) % n, lastDir) : dPrev;
      if (!hasPrev) dPrev = dNext;
      lastDir = dNext;
      const Vec3 sPrev = across(facing_, dPrev), sNext = across(facing_, dNext);
      if (k == 0) {
        firstSide = sNext;
        firstDir = dNext;
        firstHw = hw;
      }
      lastSide = sPrev;
      lastHw = hw;

      const bool end = (k == 0 && !closed) || k + 1 == count;
      if (end) {
        const Vec3 s = k == 0 ? sNext : sPrev;
        addSection(p + s * hw, p - s * hw, u, c);
        continue;
      }
      // The mitre runs along the average of both sides and is lengthened by 1 / cos(half the turn)
      // to keep the width. A 90 degree turn gives hw / 0.707, about 1.41 hw; the 0.25 floor caps
      // sharp spikes at 4 hw. When the line doubles back the sides cancel out, and sPrev is used.
      Vec3 m = sPrev + sNext;
      m = glm::length(m) > 1e-4f ? glm::normalize(m) : sPrev;
      const float miter = hw / std::max(glm::dot(m, sPrev), 0.25f);
      const float turn = glm::dot(dNext, sPrev);  // > 0: turning towards +side
      if (corners > 0 && std::abs(turn) > 1e-3f) {
        // Round the outer side with an arc; the inner side keeps its mitre point.
        const float out = turn > 0.0f ? -1.0f : 1.0f;
        const Vec3 inner = p - m * (miter * out);
        const Vec3 a = sPrev * out, b = sNext * out;
        // Rounding can push the dot product just past 1, where acos would return NaN.
        const float angle = std::acos(std::clamp(glm::dot(a, b), -1.0f, 1.0f));
        // Emits corners + 2 sections that share the inner point; t = 0 gives the incoming side and
        // t = 1 the outgoing one.
        for (int j = 0; j <= corners + 1; ++j) {
          float t = static_cast<float>(j) / static_cast<float>(corners + 1);
          // Rotate a towards b in the ribbon's plane.
          Vec3 perp = safeNormalize(b - a * glm::dot(a, b), b);
          Vec3 d = a * std::cos(angle * t) + perp * std::sin(angle * t);
          Vec3 outer = p + d * hw;
          // Keeps the +side vertex first, as addSection's quads need; swapping the pair would
          // cross the ribbon over itself.
          if (out > 0.0f) {
            addSection(outer, inner, u, c);
          } else {
            addSection(inner, outer, u, c);
          }
        }
      } else {
        addSection(p + m * miter, p - m * miter, u, c);
      }
    }
    if (!closed) {
      addCap(positions[0], firstSide, -firstDir, firstHw, 0.0f, startColor);
      // Negating the side and pointing back along lastDir is a half turn of the start cap, so both
      // fans wind the same way.
      addCap(positions[n - 1], -lastSide, lastDir, lastHw, 1.0f, endColor);
    }
  }

  // The old indices go first, since they may point past a shorter vertex list. The new ones come
  // after the vertices because setTriangles checks them against the current vertex count.
  mesh_->setTriangles({});
  mesh_->setVertices(vertices_);
  mesh_->setNormals(normals_);
  mesh_->setUv(uvs_);
  mesh_->setColors(colors_);
  mesh_->setTriangles(indices_);
  return *mesh_;
}

// Any new setting that changes the ribbon's shape or colours must be mixed in here, or the old
// mesh stays on screen. Material and layer are left out because collectDrawItems reads them afresh
// on each call.
uint64_t LineRenderer::inputKey(Vec3 eye) const {
  uint64_t h = 1469598103934665603ull;  // FNV-1a over the inputs' bytes
  auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h ^= b[i];
      h *= 1099511628211ull;
    }
  };
  mix(positions.data(), positions.size() * sizeof(Vec3));
  for (const Keyframe& k : widthCurve.keys) mix(&k, sizeof(k));
  const float f[] = {widthMultiplier, startColor.r, startColor.g, startColor.b, startColor.a,
                     endColor.r,      endColor.g,   endColor.b,   endColor.a};
  mix(f, sizeof(f));
  const int i[] = {useWorldSpace, loop, numCornerVertices, numCapVertices, alignment};
  mix(i, sizeof(i));
  const uint64_t version = transform().version();
  mix(&version, sizeof(version));
  // With View alignment a moving camera changes the key and forces a rebuild; with TransformZ the
  // eye has no effect on the shape.
  if (alignment == static_cast<int>(LineAlignment::View)) mix(&eye, sizeof(eye));
  return h;
}

const Material* LineRenderer::drawnMaterial() const {
  return material ? material.get() : BuiltinMaterials::line().get();
}

void LineRenderer::collectDrawItems(std::vector<DrawItem>& out) {
  if (positions.size() < 2 || !isActiveAndEnabled()) return;
  RenderModule* m = RenderModule::current();
  if (!m || m->renderer().kind() == RendererKind::Null) return;
  Camera* cam = Camera::main();
  // Without a main camera the ribbon is built as if seen from behind the object, looking along its
  // forward axis.
  Vec3 eye = cam ? cam->transform().position() : transform().position() - transform().forward();
  // The route changes rarely: rebuild only when something the ribbon depends on changed.
  const uint64_t key = inputKey(eye);
  if (key != builtKey_ || !mesh_) {
    buildMesh(eye);
    builtKey_ = key;
  }
  DrawItem it;
  // The item borrows the mesh, so this component must outlive the item's use.
  it.mesh = mesh_.get();
  it.material = drawnMaterial();
  // World-space points are already final, so a model matrix would move them twice.
  it.model = useWorldSpace ? Mat4(1.0f) : transform().localToWorldMatrix();
  it.layer = gameObject()->layer();
  it.castShadows = false;
  it.receiveShadows = false;
  // A ribbon is flat and may be seen from either side (a route laid on the ground is seen from
  // above by the minimap camera).
  it.doubleSided = true;
  out.push_back(it);
}

}  // namespace eng
