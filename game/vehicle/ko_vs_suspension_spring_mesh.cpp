// Suspension spring mesh (see header).
#include "game/vehicle/ko_vs_suspension_spring_mesh.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/wheel_collider.h"

namespace game {

using eng::field;

// Each update aims the spring at a point beside the wheel's posed centre and sets its local z
// scale from the distance to that point, so its length follows the suspension travel.
void KoVSSuspensionSpringMesh::visit(eng::FieldVisitor& v) {
  field(v, "springMesh", springMesh);
  field(v, "wheelCollider", wheelCollider);
  field(v, "springPointOffset", springPointOffset);
  field(v, "sizeAdjustment", sizeAdjustment);
  // An edited value below the minimum is raised to it.
  sizeAdjustment = std::max(sizeAdjustment, kMinSizeAdjustment);
  field(v, "lookAt", lookAt);
}

void KoVSSuspensionSpringMesh::update() {
  eng::WheelCollider* wc = wheelCollider.get();
  eng::GameObject* spring = springMesh.get();
  if (!wc || !spring) return;
  eng::Vec3 pos;
  eng::Quat rot;
  wc->getWorldPose(pos, rot);
  const eng::Vec3 p = pos + wc->transform().right() * springPointOffset;
  eng::Transform& st = spring->transform();
  if (lookAt) st.lookAt(p);
  eng::Vec3 scale = st.localScale();
  // The minimum is applied again because code can set the public sizeAdjustment without visit; 0.4
  // m at 1.5 gives a z scale of 0.6.
  scale.z = glm::length(p - st.position()) * std::max(sizeAdjustment, kMinSizeAdjustment);
  st.setLocalScale(scale);
}

}  // namespace game
