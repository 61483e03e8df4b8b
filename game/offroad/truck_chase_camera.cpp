/*
 * Places the camera relative to its target's heading: start() jumps straight there, and
 * lateUpdate() then closes part of the gap each frame.
 */
#include "game/offroad/truck_chase_camera.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/rotation.h"

namespace game {

void TruckChaseCamera::visit(eng::FieldVisitor& v) {
  eng::field(v, "target", target);
  eng::field(v, "offset", offset);
  eng::field(v, "lookAt", lookAt);
  eng::field(v, "follow", follow);
}

void TruckChaseCamera::start() {
  place(1);
}

void TruckChaseCamera::lateUpdate() {
  // The exponential makes the easing independent of frame rate: follow 4 over 0.02 s closes about
  // 7.7% of the gap.
  place(1 - std::exp(-follow * eng::Time::deltaTime()));
}

void TruckChaseCamera::place(float blend) {
  eng::GameObject* t = target.get();
  if (!t) return;
  const eng::Vec3 forward = t->transform().forward();
  // Yaw is 0 along +z and 90 along +x; the forward vector's height is ignored.
  const float yaw = glm::degrees(std::atan2(forward.x, forward.z));
  const eng::Quat heading = eng::math::angleAxis(yaw, {0, 1, 0});
  const eng::Vec3 base = t->transform().position();
  const eng::Vec3 wanted = base + heading * offset;
  const eng::Vec3 here = transform().position();
  transform().setPosition(here + (wanted - here) * blend);
  // Aimed after the move, because the view direction depends on the new position.
  transform().lookAt(base + heading * lookAt);
}

}  // namespace game
