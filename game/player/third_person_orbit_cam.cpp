/*
 * Places the camera late in each frame from accumulated look angles. Other code only sets targets;
 * lateUpdate() eases the offsets and field of view towards them, shortens the arm when a ray meets
 * an obstacle, and writes the transform last. awake() has to run first, since it copies the
 * configured values into those targets.
 */
#include "game/player/third_person_orbit_cam.h"

#include <algorithm>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/input/onscreen_virtual_input.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

namespace {
constexpr float kWallMargin = 0.2f;  // m kept between the camera and a wall behind it
}

void ThirdPersonOrbitCam::visit(eng::FieldVisitor& v) {
  eng::field(v, "player", player);
  eng::field(v, "pivotOffset", pivotOffset);
  eng::field(v, "camOffset", camOffset);
  eng::field(v, "smooth", smooth);
  eng::field(v, "horizontalAimingSpeed", horizontalAimingSpeed);
  eng::field(v, "verticalAimingSpeed", verticalAimingSpeed);
  eng::field(v, "maxVerticalAngle", maxVerticalAngle);
  eng::field(v, "minVerticalAngle", minVerticalAngle);
}

void ThirdPersonOrbitCam::awake() {
  camera_ = gameObject()->getComponent<eng::Camera>();
  if (eng::Camera* c = camera_.get()) defaultFOV_ = targetFOV_ = c->fieldOfView;
  smoothPivotOffset_ = targetPivotOffset_ = pivotOffset;
  smoothCamOffset_ = targetCamOffset_ = camOffset;
  targetMaxVerticalAngle_ = maxVerticalAngle;
  // Starting from the character's yaw puts the camera behind it.
  if (eng::GameObject* p = player.get()) angleH_ = p->transform().eulerAngles().y;
}

float ThirdPersonOrbitCam::GetCurrentPivotMagnitude(Vec3 pivot) const {
  return math::magnitude(smoothPivotOffset_ - pivot);
}

void ThirdPersonOrbitCam::lateUpdate() {
  eng::GameObject* p = player.get();
  if (!p) return;
  const float dt = eng::Time::deltaTime();
  // The input is clamped per frame, so with the defaults one frame turns the view by at most 6
  // degrees.
  angleH_ += math::clamp(eng::VirtualInput::getAxis("Mouse X"), -1, 1) * horizontalAimingSpeed;
  angleV_ += math::clamp(eng::VirtualInput::getAxis("Mouse Y"), -1, 1) * verticalAimingSpeed;
  angleV_ = math::clamp(angleV_, minVerticalAngle, targetMaxVerticalAngle_);
  // The pitch is negated because a positive angleV_ looks up. The pivot offset below uses yaw
  // alone, so looking up or down does not swing the pivot.
  const eng::Quat aim = math::fromEuler(Vec3(-angleV_, angleH_, 0));
  const eng::Quat yaw = math::fromEuler(Vec3(0, angleH_, 0));

  // At smooth 10 and a 0.02 s frame, a fifth of the remaining way is covered; the cap at 1 stops a
  // long frame from overshooting.
  const float k = math::clamp(smooth * dt, 0, 1);
  smoothPivotOffset_ = math::lerp(smoothPivotOffset_, targetPivotOffset_, k);
  smoothCamOffset_ = math::lerp(smoothCamOffset_, targetCamOffset_, k);
  const Vec3 pivot = p->transform().position() + yaw * smoothPivotOffset_;
  Vec3 wanted = pivot + aim * smoothCamOffset_;

  // A wall between the pivot and the camera pulls the camera in front of it.
  const Vec3 back = wanted - pivot;
  const float length = math::magnitude(back);
  // A near-zero arm has no direction to divide out.
  if (length > 1e-4f) {
    std::vector<eng::RaycastHit>& hits = hits_;  // kept: no allocation per frame once grown
    hits.clear();
    eng::Physics::raycastAll(pivot, back / length, hits, length,
                             eng::Physics::kDefaultRaycastLayers,
                             eng::QueryTriggerInteraction::Ignore);
    float nearest = length;
    for (const eng::RaycastHit& h : hits) {
      const eng::GameObject* o = h.collider ? h.collider->gameObject() : nullptr;
      // The character's own colliders must not pull the camera in.
      if (!o || o->transform().isChildOf(&p->transform())) continue;
      nearest = std::min(nearest, h.distance);
    }
    // A hit at 2.0 m puts the camera at 1.8 m; one at 0.4 m would give 0.2, so the 0.3 m minimum
    // applies.
    if (nearest < length) wanted = pivot + back / length * std::max(nearest - kWallMargin, 0.3f);
  }
  transform().setPosition(wanted);
  transform().setRotation(aim);
  if (eng::Camera* c = camera_.get()) c->fieldOfView = math::lerp(c->fieldOfView, targetFOV_, k);
}

}  // namespace game
