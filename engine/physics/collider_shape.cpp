/*
 * Turns a shape description into a Bullet collision shape, kept together with the data that shape
 * points into. The factory functions fill in only what their kind needs, and the build then
 * switches on the kind. Input it cannot use gives a warning and a tiny sphere marked invalid, so
 * the caller still receives a shape. Solid kinds also get a volume, while triangle meshes and
 * height fields are marked concave instead.
 */
#include "engine/physics/collider_shape.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/terrain_data.h"

namespace eng {

namespace {

constexpr float kMinSize = 0.001f;     // m; smaller sizes are raised to this
constexpr float kHullMargin = 0.005f;  // m; Bullet adds a hull's margin outside its points

bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

}  // namespace

ShapeDesc ShapeDesc::box(Vec3 halfExtents) {
  ShapeDesc d;
  d.kind = ShapeKind::Box;
  d.halfExtents = halfExtents;
  return d;
}
ShapeDesc ShapeDesc::sphere(float radius) {
  ShapeDesc d;
  d.kind = ShapeKind::Sphere;
  d.radius = radius;
  return d;
}
ShapeDesc ShapeDesc::capsule(float radius, float height, int axis) {
  ShapeDesc d;
  d.kind = ShapeKind::Capsule;
  d.radius = radius;
  d.height = height;
  d.axis = axis;
  return d;
}
ShapeDesc ShapeDesc::triangleMesh(std::shared_ptr<const MeshData> mesh, Vec3 scale) {
  ShapeDesc d;
  d.kind = ShapeKind::TriangleMesh;
  d.mesh = std::move(mesh);
  d.meshScale = scale;
  return d;
}
ShapeDesc ShapeDesc::convexHull(std::shared_ptr<const MeshData> mesh, Vec3 scale) {
  ShapeDesc d;
  d.kind = ShapeKind::ConvexHull;
  d.mesh = std::move(mesh);
  d.meshScale = scale;
  return d;
}
ShapeDesc ShapeDesc::heightField(std::shared_ptr<const TerrainData> terrain) {
  ShapeDesc d;
  d.kind = ShapeKind::HeightField;
  d.terrain = std::move(terrain);
  return d;
}

ColliderShape::~ColliderShape() = default;

std::unique_ptr<ColliderShape> ColliderShape::build(const ShapeDesc& desc,
                                                    const std::string& owner) {
  std::unique_ptr<ColliderShape> s(new ColliderShape());
  s->kind_ = desc.kind;
  // Moves s into the result, so a caller must return it at once and not touch s again.
  auto fail = [&](const std::string& why) {
    Log::warning("Physics: collider '" + owner + "' has no usable shape: " + why);
    s->valid_ = false;
    s->shape_ = std::make_unique<btSphereShape>(kMinSize);
    s->volume_ = 0.0f;
    return std::move(s);
  };
  // Returns -1 for NaN or infinity, which the callers test as below zero. Finite values come back
  // as at least kMinSize: -2 becomes 0.001 with a warning, 0 becomes 0.001 silently, and 0.5
  // passes unchanged.
  auto sized = [&](float v, const char* what) {
    if (!std::isfinite(v)) return -1.0f;
    if (v < kMinSize) {
      if (v < 0)
        Log::warning("Physics: collider '" + owner + "': negative " + what + " used as " +
                     std::to_string(kMinSize));
      return kMinSize;
    }
    return v;
  };

  switch (desc.kind) {
    case ShapeKind::Box: {
      Vec3 h{sized(desc.halfExtents.x, "size"), sized(desc.halfExtents.y, "size"),
             sized(desc.halfExtents.z, "size")};
      if (h.x < 0 || h.y < 0 || h.z < 0) return fail("box size is not finite");
      s->shape_ = std::make_unique<btBoxShape>(bt::toBt(h));
      // The factor 8 doubles each half extent: (0.5, 1, 2) is a box of 1 * 2 * 4 = 8.
      s->volume_ = 8.0f * h.x * h.y * h.z;
      break;
    }
    case ShapeKind::Sphere: {
      float r = sized(desc.radius, "radius");
      if (r < 0) return fail("radius is not finite");
      s->shape_ = std::make_unique<btSphereShape>(r);
      s->volume_ = 4.18879f * r * r * r;
      break;
    }
    case ShapeKind::Capsule: {
      float r = sized(desc.radius, "radius");
      float h = sized(desc.height, "height");
      if (r < 0 || h < 0) return fail("capsule size is not finite");
      // Height 2 with radius 0.5 leaves a straight part of 1. A height below twice the radius
      // leaves 0, which makes the capsule a sphere.
      float cylinder = std::max(0.0f, h - 2.0f * r);  // Bullet takes the straight part only
      switch (desc.axis) {
        case 0:
          s->shape_ = std::make_unique<btCapsuleShapeX>(r, cylinder);
          break;
        case 2:
          s->shape_ = std::make_unique<btCapsuleShapeZ>(r, cylinder);
          break;
        default:
          s->shape_ = std::make_unique<btCapsuleShape>(r, cylinder);
          break;
      }
      // The two caps together make one sphere: radius 0.5 with a straight part of 1 gives about
      // 0.785 + 0.524 = 1.309.
      s->volume_ = 3.14159265f * r * r * cylinder + 4.18879f * r * r * r;
      break;
    }
    case ShapeKind::TriangleMesh: {
      if (!desc.mesh || desc.mesh->indices.size() < 3 || desc.mesh->indices.size() % 3 != 0)
        return fail("triangle mesh without whole triangles");
      if (!finite(desc.meshScale)) return fail("mesh scale is not finite");
      // Bullet follows indices through raw pointers without a bounds check, so one out of range
      // would read past the vertices.
      for (uint32_t i : desc.mesh->indices)
        if (i >= desc.mesh->vertices.size()) return fail("triangle index out of range");
      for (const Vec3& v : desc.mesh->vertices)
        if (!finite(v)) return fail("vertex is not finite");
      // Bullet keeps pointers into these arrays and copies nothing, so the shape must hold the
      // mesh for as long as it lives.
      s->mesh_ = desc.mesh;
      auto mesh = std::make_unique<btTriangleIndexVertexArray>();
      btIndexedMesh part;
      part.m_numTriangles = int(s->mesh_->indices.size() / 3);
      part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(s->mesh_->indices.data());
      part.m_triangleIndexStride = 3 * sizeof(uint32_t);
      part.m_numVertices = int(s->mesh_->vertices.size());
      part.m_vertexBase = reinterpret_cast<const unsigned char*>(s->mesh_->vertices.data());
      part.m_vertexStride = sizeof(Vec3);
      part.m_indexType = PHY_INTEGER;
      part.m_vertexType = PHY_FLOAT;
      mesh->addIndexedMesh(part, PHY_INTEGER);
      s->meshInterface_ = std::move(mesh);
      // The shape refers to the mesh interface without owning it, which is why s keeps both. The
      // flags ask for quantized bounds and for the tree to be built now.
      auto tri = std::make_unique<btBvhTriangleMeshShape>(s->meshInterface_.get(), true, true);
      tri->setLocalScaling(bt::toBt(desc.meshScale));
      s->shape_ = std::move(tri);
      s->concave_ = true;
      break;
    }
    case ShapeKind::ConvexHull: {
      // Four points are the fewest that can enclose a volume.
      if (!desc.mesh || desc.mesh->vertices.size() < 4) return fail("convex hull needs 4 points");
      if (!finite(desc.meshScale)) return fail("mesh scale is not finite");
      auto hull = std::make_unique<btConvexHullShape>();
      Vec3 lo(1e30f), hi(-1e30f);
      for (const Vec3& v : desc.mesh->vertices) {
        if (!finite(v)) return fail("vertex is not finite");
        // False puts off the bounds update for each point; one recalculation follows once scaling
        // and margin are set.
        hull->addPoint(bt::toBt(v), false);
        // Bullet gets the points unscaled, but this box is scaled here. Taking the minimum and
        // maximum after the multiplication keeps lo below hi under a negative scale.
        lo = glm::min(lo, v * desc.meshScale);
        hi = glm::max(hi, v * desc.meshScale);
      }
      hull->setLocalScaling(bt::toBt(desc.meshScale));
      hull->setMargin(kHullMargin);
      hull->recalcLocalAabb();
      // A box of 2 x 1 x 1 gives a volume of 1. A flat hull has its thin side raised to kMinSize,
      // so its volume stays above zero.
      Vec3 e = hi - lo;
      // Hull volume approximated by half its box: good enough to share mass between colliders.
      s->volume_ =
          0.5f * std::max(e.x, kMinSize) * std::max(e.y, kMinSize) * std::max(e.z, kMinSize);
      s->shape_ = std::move(hull);
      break;
    }
    case ShapeKind::HeightField: {
      if (!desc.terrain) return fail("height field without terrain data");
      const TerrainData& t = *desc.terrain;
      int n = t.heightmapResolution();
      Vec3 size = t.size();
      // Bullet reads the heights through a pointer, so they live in s and must not be resized once
      // the field exists.
      s->heights_.resize(t.heights().size());
      float lo = 1e30f, hi = -1e30f;
      for (size_t i = 0; i < s->heights_.size(); ++i) {
        // Height is scaled here, so the field's own y scale stays 1: a sample of 0.25 with size.y
        // 40 becomes 10.
        s->heights_[i] = t.heights()[i] * size.y;
        lo = std::min(lo, s->heights_[i]);
        hi = std::max(hi, s->heights_[i]);
      }
      if (hi - lo < kMinSize) hi = lo + kMinSize;  // a flat field still needs a height range
      // Quads split along their (x, z) -> (x + 1, z + 1) diagonal, as the terrain is drawn.
      auto field =
          std::make_unique<btHeightfieldTerrainShape>(n, n, s->heights_.data(), lo, hi, 1, true);
      // n samples span n - 1 quads, so 513 samples over 1024 m lie 2 m apart.
      field->setLocalScaling(btVector3(size.x / float(n - 1), 1.0f, size.z / float(n - 1)));
      // Bullet centres the field on its bounding box; our origin is the terrain corner at height 0.
      s->offset_.setOrigin(btVector3(size.x * 0.5f, (lo + hi) * 0.5f, size.z * 0.5f));
      s->shape_ = std::move(field);
      s->concave_ = true;
      break;
    }
  }
  s->valid_ = true;
  return s;
}

}  // namespace eng
