// Reference AI driver (see header).
#include "game/vehicle/examples/ko_ai_follow_target_example.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::field;
using eng::math::clamp;

void KoAIFollowTargetExample::visit(eng::FieldVisitor& v) {
  field(v, "_target", _target);
  field(v, "vehicleSpeedKMh", vehicleSpeedKMh);
  field(v, "_AILogicComponent", _AILogicComponent);
  field(v, "logicAiVerticalInput", logicAiVerticalInput);
  field(v, "vehicleCurrentSpeed", vehicleCurrentSpeed);
  field(v, "speedToFollow", speedToFollow);
}

void KoAIFollowTargetExample::start() {
  _AILogicComponent = gameObject()->getComponent<KoVehicleController>();
}

void KoAIFollowTargetExample::update() {
  // Looked up again each frame, so without a vehicle controller nothing is written.
  KoVehicleController* vehicle = _AILogicComponent.get();
  if (!vehicle) return;
  VehicleAISettings& ai = vehicle->_AISettings;
  eng::GameObject* target = _target.get();
  if (!target) {
    // Both inputs are cleared along with the flag, so no old throttle or steering stays in the
    // settings.
    ai.AIIsActive = false;
    ai._AIVerticalInput = 0;
    ai._AIHorizontalInput = 0;
    return;
  }
  ai.AIIsActive = true;

  const eng::Transform& tr = transform();
  eng::Vec3 toTarget = target->transform().position() - tr.position();
  const float distance = glm::length(toTarget);
  // Flattened only after the distance is taken: height counts for the distance but not for the
  // steering angle.
  toTarget.y = 0;
  const eng::Vec3 d = eng::math::normalizeSafe(toTarget);
  eng::Vec3 f = tr.forward();
  f.y = 0;
  const float a = eng::math::angle(d, f);
  // The sign tells the side. With forward along +z and the target along +x, the cross product's y
  // is -1, so s is -1 and the steering input below comes out positive.
  const float s = glm::cross(d, f).y >= 0 ? 1.0f : -1.0f;
  // Before the vehicle has first let the AI drive, its steer angle is 0: full lock to the side.
  if (a == 0) {
    ai._AIHorizontalInput = 0;
  } else if (ai.vehicleMaxSteerAngle == 0) {
    ai._AIHorizontalInput = -s > 0 ? 1.0f : -1.0f;
  } else {
    // Proportional steering: 15 degrees off with a 30 degree maximum gives half input, and from 30
    // degrees on it is full lock.
    ai._AIHorizontalInput = clamp(-(s * a) / ai.vehicleMaxSteerAngle, -1, 1);
  }

  vehicleCurrentSpeed = vehicle->KMh;
  // The wanted speed falls close to the target: with 38 km/h set, it is 37 at distance 10 and 18
  // at distance 0.5. The lower bound on distance prevents a division by zero.
  speedToFollow = vehicleSpeedKMh - 10 / std::max(distance, 0.0001f);
  const float dt = eng::Time::deltaTime();
  // For a wanted 37 km/h the input grows below 34.5, is reset to 0 from there up to 37, and sinks
  // from 37 on. At 0.25 per second, going from 0 to full takes four seconds.
  if (vehicleCurrentSpeed < speedToFollow - 2.5f)
    logicAiVerticalInput = clamp(logicAiVerticalInput + 0.25f * dt, -1, 1);
  else if (vehicleCurrentSpeed < speedToFollow)
    logicAiVerticalInput = 0;
  else
    logicAiVerticalInput = clamp(logicAiVerticalInput - 0.25f * dt, -1, 1);
  ai._AIVerticalInput = logicAiVerticalInput;
}

}  // namespace game
