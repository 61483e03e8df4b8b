#pragma once
// Turns the pairs found touching in each step into enter / stay / exit events by comparing
// them with the previous step. Sorted vectors, reused from step to step: no allocation once
// the pair count has been reached. Internal to engine/physics.
#include <vector>

#include "engine/physics/physics_events.h"

namespace eng {

struct PairInfo {
  ColliderId a, b;  // a.key() < b.key()
  bool trigger = false;
  uint64_t userA = 0, userB = 0, bodyUserA = 0, bodyUserB = 0;
  Vec3 relativeVelocity{0, 0, 0};
};

class PairTracker {
 public:
  void begin() { raw_.clear(); }
  // One touching point of a pair (point may be null for trigger overlaps).
  void add(const PairInfo& info, const ContactPointData* point);
  // Emits the step's events and remembers this step's pairs.
  void finish(std::vector<PhysicsEvent>& events, std::vector<ContactPointData>& points);
  // Ends every remembered pair of the collider, appending exit events.
  void removeCollider(ColliderId id, std::vector<PhysicsEvent>& exits);
  size_t pairCount() const { return previous_.size(); }

 private:
  struct Raw {
    PairInfo info;
    ContactPointData point;
    bool hasPoint = false;
  };
  struct Current {
    PairInfo info;
    uint32_t firstPoint = 0;
    uint32_t pointCount = 0;
  };
  std::vector<Raw> raw_;
  std::vector<PairInfo> previous_;
  std::vector<Current> current_;
};

}  // namespace eng
