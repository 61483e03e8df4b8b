// Skid marks (see skid_marks.h).
#include "game/vehicle/skid_marks.h"

#include "engine/core/reflection.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

namespace {
// Below this speed no mark is laid and every wheel's mark ends, km/h.
constexpr float kMarkingSpeedKmh = 0.01f;
}  // namespace

void SkidMarks::start(KoVehicleController& vehicle) {
  enabled_ = vehicle._skidMarks.enableSkidMarks && !vehicle.skidMarksShader.empty();
}

void SkidMarks::allocate(const KoVehicleController& vehicle, size_t wheelCount) {
  const int trail = static_cast<int>(vehicle._skidMarks.maxTrailLength);
  if (trail >= 0 && trail < 6) cacheSize_ = kTrailVertices[trail];
  const size_t n = static_cast<size_t>(cacheSize_);
  vertices_.clear();
  vertices_.reserve(n);
  normals_.clear();
  normals_.reserve(n);
  colors_.clear();
  colors_.reserve(n);
  uv_.clear();
  uv_.reserve(n);
  tris_.clear();
  tris_.reserve(n * 3);
  lastPoint_.assign(wheelCount, eng::Vec3(0, 0, 0));
}

void SkidMarks::update(KoVehicleController& vehicle) {
  if (!enabled_) return;
  if (vehicle.KMh > kMarkingSpeedKmh) return;  // marks are laid by the skid-mark model
  for (size_t i = 0; i < 4 + vehicle._wheels.extraWheels.size(); ++i)
    vehicle.wheelRecord(i)->generateSkidBool = false;
}

void SkidMarks::visit(eng::FieldVisitor& v) {
  eng::field(v, "CacheSize", cacheSize_);
}

}  // namespace game
