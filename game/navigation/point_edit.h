#pragma once
// One authored waypoint of the GPS's road network: a child of the GPS object. `index` equals
// its child index under the GPS object; `neighbours` are the waypoints reachable directly
// from this one (the graph is directed: a two-way road is two links).
#include <vector>

#include "engine/core/component.h"
#include "engine/math/types.h"

namespace game {

class PointEdit : public eng::Component {
  ENG_COMPONENT(PointEdit, eng::Component)

 public:
  eng::Handle<PointEdit> origin;  // authoring only
  std::vector<eng::Handle<PointEdit>> neighbours;
  eng::Vec3 position{0, 0, 0};  // minimap space (the GPS object sits at the origin)
  int weight = 0;               // extra cost of choosing this waypoint
  int index = 0;                // child index under the GPS object

  void visit(eng::FieldVisitor& v) override;
};

}  // namespace game
