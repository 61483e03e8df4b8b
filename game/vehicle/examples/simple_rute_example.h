#pragma once
// Moves its object along a loop of points at a fixed speed (a moving target for an AI driver).
#include <vector>

#include "engine/core/component.h"
#include "engine/math/types.h"

namespace game {

class SimpleRuteExample : public eng::Component {
  ENG_COMPONENT(SimpleRuteExample, eng::Component)

 public:
  std::vector<eng::Vec3> positions;  // world points, visited in order and wrapped
  float moveSpeed = 10;              // m/s
  int index = 0;                     // point being headed for

  void visit(eng::FieldVisitor& v) override;
  void update() override;
};

}  // namespace game
