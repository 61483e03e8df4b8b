/*
 * Turns touches into a wanted yaw, height and distance, then eases a camera towards them. update()
 * only settles the wanted values, reading the vehicle's speed and the shared TouchDrag;
 * lateUpdate() alone moves the camera. `Voltar` links the two modes: a drag clears it, the wait
 * sets it, and while it is set the wanted yaw follows the vehicle.
 */
#include "game/driverview/cam_config.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/physics/rigidbody.h"
#include "engine/prefs/preference_store.h"

namespace game {

using eng::Vec2;
using eng::Vec3;
namespace math = eng::math;

namespace {
constexpr float kReturnSpeed = 1;  // m/s: faster forwards or backwards picks a side
float separation(Vec2 a, Vec2 b) {
  return std::hypot(a.x - b.x, a.y - b.y);
}
// Shortest signed angle from `from` to `to`, degrees (−180, 180].
float deltaAngle(float from, float to) {
  // fmod keeps the sign of the difference, so both corrections are needed: from 350 to 10 gives
  // −340, then 20.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}
}  // namespace

void CamConfig::visit(eng::FieldVisitor& v) {
  eng::field(v, "car", car);
  eng::field(v, "distance", distance);
  eng::field(v, "minDistance", minDistance);
  eng::field(v, "height", height);
  eng::field(v, "rotationDamping", rotationDamping);
}

void CamConfig::start() {
  if (eng::GameObject* c = car.get()) corpoRigido_ = c->getComponent<eng::Rigidbody>();
  // Replaces the field's initial 8; with a delay of 0 the first frame without a gesture already
  // sets `Voltar`.
  TempoVolta = static_cast<float>(eng::PreferenceStore::instance().getInt(kReturnDelayKey, 0));
}

void CamConfig::update() {
  eng::GameObject* c = car.get();
  if (!c) return;
  const float dt = eng::Time::deltaTime();
  const eng::Rigidbody* rb = corpoRigido_.get();
  localVelocity = rb ? c->transform().inverseTransformDirection(rb->velocity()).z : 0.0f;

  drag_.update(true);
  const auto touches = eng::Input::touches();
  if (drag_.zooming && touches.size() == 2) {
    const eng::Touch& a = touches[0];
    const eng::Touch& b = touches[1];
    const float now = separation(a.position, b.position);
    // Undoing each finger's movement gives last frame's gap; closing from 300 to 200 pixels adds
    // 0.7 m of distance.
    const float before = separation(a.position - a.deltaPosition, b.position - b.deltaPosition);
    // Ordered bounds: a minimum set above the maximum must not invert the clamp.
    const float lo = std::min(minDistance, kMaxDistance), hi = std::max(minDistance, kMaxDistance);
    distance = math::clamp(distance + (before - now) * kPinchRate, lo, hi);
  } else if (drag_.rotating) {
    const Vec2 d = drag_.current.deltaPosition;
    height = math::clamp(height - d.y / 3 * dt, -1, 15);
    // Not wrapped to 360 degrees; deltaAngle() copes with that when the yaw is applied.
    NovaYRot += d.x * 2.5f * dt;
    TempoAtual = 0;
    Voltar = false;
  } else if (!Voltar) {
    TempoAtual += dt;
    if (TempoAtual >= TempoVolta) {
      Voltar = true;
      TempoAtual = 0;
    }
  }
  if (Voltar) {
    const float yaw = c->transform().eulerAngles().y;
    // Between −1 and 1 m/s the last wanted yaw stays, so the view does not flip around standstill.
    if (localVelocity > kReturnSpeed)
      NovaYRot = yaw;
    else if (localVelocity < -kReturnSpeed)
      NovaYRot = yaw + 180;
  }
}

void CamConfig::lateUpdate() {
  eng::GameObject* c = car.get();
  if (!c) return;
  const float dt = eng::Time::deltaTime();
  eng::Transform& cam = transform();
  const float current = cam.eulerAngles().y;
  // The clamp stops a long frame from overshooting; at damping 2 and 0.02 s the camera covers 4%
  // of the remaining angle.
  const float yaw =
      current + deltaAngle(current, NovaYRot) * math::clamp(rotationDamping * dt, 0, 1);
  const Vec3 target = c->transform().position();
  const Vec3 forward = math::fromEuler(Vec3(0, yaw, 0)) * Vec3(0, 0, 1);
  Vec3 p = target - forward * distance;
  p.y = math::lerp(cam.position().y, target.y + height, math::clamp(heightDamping_ * dt, 0, 1));
  cam.setPosition(p);
  // Has to follow setPosition(), since the view direction depends on where the camera now stands.
  cam.lookAt(target, Vec3(0, 1, 0));
}

}  // namespace game
