#pragma once
// Skid marks: one ring-buffer mesh per wheel, laid where a wheel slips. The buffers are sized
// at set-up from `_skidMarks.maxTrailLength` and reused for every wheel; without a skid-mark
// shader there are none. The meshes are built by the skid-mark model.
#include <unordered_map>
#include <vector>

#include "engine/math/types.h"

namespace eng {
class FieldVisitor;
class Mesh;
}  // namespace eng

namespace game {

class KoVehicleController;

class SkidMarks {
 public:
  // Vertices per wheel mesh for each `maxTrailLength` choice.
  static constexpr int kTrailVertices[] = {600, 1200, 2400, 4800, 7200, 9600};

  // First frame: whether marks are laid at all (enabled and a shader named).
  void start(KoVehicleController& vehicle);
  // Set-up: the shared buffers for `wheelCount` wheels.
  void allocate(const KoVehicleController& vehicle, size_t wheelCount);
  // After each frame's work: lay marks while moving, end every mark when (almost) stopped.
  void update(KoVehicleController& vehicle);

  bool enabled() const { return enabled_; }
  int cacheSize() const { return cacheSize_; }
  // Next vertex of each wheel's mesh.
  const std::unordered_map<const eng::Mesh*, int>& meshIndexes() const { return meshIndexes_; }
  // "CacheSize", the vertices per mesh, for dumps.
  void visit(eng::FieldVisitor& v);

 private:
  bool enabled_ = false;
  int cacheSize_ = 2400;
  std::unordered_map<const eng::Mesh*, int> meshIndexes_;
  std::vector<eng::Vec3> lastPoint_;  // last mark point of each wheel
  std::vector<eng::Vec3> vertices_;
  std::vector<eng::Vec3> normals_;
  std::vector<eng::Color> colors_;
  std::vector<eng::Vec2> uv_;
  std::vector<int> tris_;
};

}  // namespace game
