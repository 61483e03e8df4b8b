#pragma once
// Skid marks: one ring-buffer mesh per wheel (skid_ring.h), laid on the road under a wheel that
// slides, spins or locks, and extended by one quad each time the wheel has moved about 0.3 m
// while marking. The meshes belong to the scene controller's object, so the marks stay where
// they were laid. Each new pair is written in place in the mesh's ring (no copies of it), so
// marking allocates nothing and costs the same whatever the trail length. Without a skid-mark
// shader there are no marks.
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/math/types.h"

namespace eng {
class FieldVisitor;
class Material;
class Mesh;
class Texture;
class WheelCollider;
}  // namespace eng

namespace game {

class KoVehicleController;
class VehicleReport;
struct WheelClass;

class SkidMarks {
 public:
  // Vertices per wheel mesh for each `maxTrailLength` choice.
  static constexpr int kTrailVertices[] = {600, 1200, 2400, 4800, 7200, 9600};
  // Side of the generated mark texture and normal map, pixels.
  static constexpr int kTextureSize = 32;

  // First frame: whether marks are laid at all (enabled and a shader named).
  void start(KoVehicleController& vehicle);
  // Set-up: the trail length and the per-wheel state of `wheelCount` wheels.
  void allocate(const KoVehicleController& vehicle, size_t wheelCount);
  // Set-up after the wheels: the material and one mesh per wheel with a collider.
  void setUp(KoVehicleController& vehicle);
  // After each frame's work: lay marks while moving, end every mark when (almost) stopped.
  void update(KoVehicleController& vehicle);

  bool enabled() const { return enabled_; }
  int cacheSize() const { return cacheSize_; }
  // Next vertex of each wheel's mesh.
  const std::unordered_map<const eng::Mesh*, int>& meshIndexes() const { return meshIndexes_; }
  // The material of the marks (null before set-up or without marks).
  const eng::Material* material() const { return material_.get(); }
  // Quads laid by this vehicle.
  int quadsLaid() const { return quadsLaid_; }
  // "CacheSize", the vertices per mesh, for dumps.
  void visit(eng::FieldVisitor& v);

  // The generated 32 x 32 mark texture (translucent edges, three tread grooves across the
  // mark) or its normal map.
  static std::shared_ptr<eng::Texture> GenerateTextureAndNormalMap(bool isTexture);
  // Advances a mesh's ring position; see advanceSkidRing.
  int GetCurrentVerticeIndexForMesh(const eng::Mesh& mesh);

 private:
  // Marks one wheel (slot 0..3 main, 4.. extra); the result is its generateSkidBool.
  bool GenerateSkidMarks(KoVehicleController& vehicle, eng::WheelCollider& wheel,
                         WheelClass& record, size_t slot);

  bool enabled_ = false;
  int cacheSize_ = 2400;
  int quadsLaid_ = 0;
  std::unordered_map<const eng::Mesh*, int> meshIndexes_;
  std::vector<eng::Vec3> lastPoint_;  // last mark point of each wheel
  std::vector<bool> boundsSet_;       // each wheel's mesh has bounds of its own marks
  std::shared_ptr<eng::Material> material_;
  VehicleReport* report_ = nullptr;
};

}  // namespace game
