// The vehicle cameras: set-up, switching, the per-frame update of every style, obstacle
// handling and the impact shake (members of KoVehicleController), and their pose maths
// (VehicleCameraMath).
#include "game/vehicle/cameras.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/audio/audio_distortion_filter.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_low_pass_filter.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::Quat;
using eng::Vec3;
namespace math = eng::math;

// ---------------------------------------------------------------------------------------
// VehicleCameraMath

int VehicleCameraMath::cameraGroup(CameraTypeClass::RotType style) {
  switch (style) {
    case CameraTypeClass::FirstPerson:
    case CameraTypeClass::ETS_StyleCamera:
      return 2;
    case CameraTypeClass::Orbital:
    case CameraTypeClass::OrbitalThatFollows:
      return 1;
    default:
      return 0;
  }
}

float VehicleCameraMath::clampAngle(float angle, float min, float max) {
  if (angle < -360.0f) angle += 360.0f;
  if (angle > 360.0f) angle -= 360.0f;
  return math::clamp(angle, min, max);
}

void VehicleCameraMath::shakeParameters(CameraTypeClass::RotType style, float impactTremor,
                                        float& shakeValue, bool& returnStartPosition) {
  switch (style) {
    case CameraTypeClass::LookAtThePlayer:
    case CameraTypeClass::Stop:
    case CameraTypeClass::StraightStop:
      shakeValue = 0.5f * impactTremor;
      returnStartPosition = true;
      break;
    case CameraTypeClass::FirstPerson:
    case CameraTypeClass::ETS_StyleCamera:
      shakeValue = 0.1f * impactTremor;
      returnStartPosition = true;
      break;
    default:
      shakeValue = impactTremor;
      returnStartPosition = false;
      break;
  }
}

float VehicleCameraMath::stepOrFallback(float fixedDeltaTime) {
  return (fixedDeltaTime >= 0.0001f && fixedDeltaTime <= 1.0f) ? fixedDeltaTime : 0.02f;
}

float VehicleCameraMath::smoothingFactor(float timeScaleInverse, float rate, float dt) {
  return timeScaleInverse * (1.0f - std::exp(-rate * dt));
}

bool VehicleCameraMath::invertsLook(const OrbitalCameraSettingsClass& orbital, int selectControls) {
  return orbital.invertRotationJoystick && selectControls >= 1 && selectControls <= 4;
}

float VehicleCameraMath::signedPitch(float eulerX) {
  return eulerX > 180.0f ? eulerX - 360.0f : eulerX;
}

float VehicleCameraMath::orbitLowerLimitAfterHit(float hitDistance, float minDistance,
                                                 float maxDistance) {
  const float half = 0.5f * minDistance;
  return hitDistance < half ? half : std::min(hitDistance, maxDistance);
}

float VehicleCameraMath::orbitPitch(float yOrbit, float y,
                                    const OrbitalCameraSettingsClass& orbital) {
  return clampAngle(yOrbit + y * orbital.sensibility * (-10.0f * orbital.speedYAxis), 0, 85);
}

float VehicleCameraMath::orbitDistance(float distance, float z, float lowerLimit,
                                       const OrbitalCameraSettingsClass& orbital) {
  return math::clamp(distance - 50.0f * z * orbital.speedScrool, lowerLimit, orbital.maxDistance);
}

VehicleCameraMath::Pose VehicleCameraMath::orbitGoal(Vec3 target, float xOrbit, float yOrbit,
                                                     float distance) {
  Pose p;
  p.rotation = math::fromEuler(Vec3(yOrbit, xOrbit, 0));
  p.position = target + p.rotation * Vec3(0, 0, -distance);
  return p;
}

float VehicleCameraMath::etsLean(float rotationXETS, float shift) {
  return math::clamp(rotationXETS / 50.0f + shift / 3.0f, -shift, 0.0f);
}

Vec3 VehicleCameraMath::fixedCameraGoal(const FixedCameraSettingsClass& fixed, Vec3 target,
                                        Vec3 startPosition, Vec3 startOffset) {
  Vec3 goal(fixed.freezeMovX ? startPosition.x : target.x + startOffset.x,
            fixed.freezeMovY ? startPosition.y : target.y + startOffset.y,
            fixed.freezeMovZ ? startPosition.z : target.z + startOffset.z);
  const LimitsMoveFixedCameraClass& lim = fixed.limits;
  if (lim.useLimits) {
    goal.x = math::clamp(goal.x, lim.minPosX, lim.maxPosX);
    goal.y = math::clamp(goal.y, lim.minPosY, lim.maxPosY);
    goal.z = math::clamp(goal.z, lim.minPosZ, lim.maxPosZ);
  }
  return goal;
}

Quat VehicleCameraMath::headLook(Quat start, float yaw, float pitch) {
  return start * math::angleAxis(yaw, Vec3(0, 1, 0)) * math::angleAxis(pitch, Vec3(-1, 0, 0));
}

float VehicleCameraMath::headYawTarget(float angularVelocityY, float previousAngularVelocityY,
                                       float step, int maxHorizontalDisplacement) {
  return -(angularVelocityY - previousAngularVelocityY) / step *
         static_cast<float>(maxHorizontalDisplacement);
}

float VehicleCameraMath::headPitchTarget(Vec3 a, Vec3 f, Vec3 r, Vec3 c, float displacementSpeed) {
  return -(a.x * f.x + a.z * f.z) * (r.z * c.x - r.x * c.z) * displacementSpeed;
}

float VehicleCameraMath::headPitchRate(Vec3 acceleration, float dt) {
  return math::clamp(math::clamp(0.05f * math::magnitude(acceleration), 1, 3) * dt, 0, 1);
}

// ---------------------------------------------------------------------------------------
// KoVehicleController camera members

namespace {

using CM = VehicleCameraMath;
constexpr Vec3 kUp{0, 1, 0};
constexpr float kShakeInterval = 0.033f;  // s between the three shake offsets

// Reused by the ray queries so the per-frame update does not allocate once it has grown.
std::vector<eng::RaycastHit>& rayHits() {
  static std::vector<eng::RaycastHit> hits;
  return hits;
}

eng::Transform* cameraTarget(const KoVehicleController& v) {
  eng::GameObject* t = v._cameras.cameraSettings.optionalTarget.get();
  return t ? &t->transform() : nullptr;
}

eng::GameObject* cameraObject(const CameraTypeClass& entry) {
  eng::Camera* c = entry._camera.get();
  return c ? c->gameObject() : nullptr;
}

int selectControlsOf(const KoVehicleController& v) {
  return static_cast<int>(v.inputDevice);
}

// Line query from the target: a hit on a collider that is not a trigger.
bool obstacleLine(const KoVehicleController& v, Vec3 to, Vec3& hitPoint) {
  eng::Transform* t = cameraTarget(v);
  if (!t) return false;
  eng::RaycastHit hit;
  if (!eng::Physics::linecast(t->position(), to, hit)) return false;
  if (!hit.collider || hit.collider->isTrigger()) return false;
  hitPoint = hit.point;
  return true;
}

// Every hit along a ray from the target, nearest first; the vehicle's own colliders and
// trigger volumes are skipped.
bool obstacleRay(const KoVehicleController& v, Vec3 dir, float length, Vec3& hitPoint) {
  eng::Transform* t = cameraTarget(v);
  if (!t || !(length > 0.0f) || math::sqrMagnitude(dir) < 1e-12f) return false;
  std::vector<eng::RaycastHit>& hits = rayHits();
  hits.clear();
  eng::Physics::raycastAll(t->position(), dir, hits, length, eng::Physics::kDefaultRaycastLayers,
                           eng::QueryTriggerInteraction::UseGlobal);
  const eng::Transform& vehicle = v.transform();
  for (const eng::RaycastHit& hit : hits) {
    if (!hit.collider || hit.collider->isTrigger()) continue;
    const eng::GameObject* obj = hit.collider->gameObject();
    if (obj && obj->transform().isChildOf(&vehicle)) continue;
    hitPoint = hit.point;
    return true;
  }
  return false;
}

// Follow goal of camera i: its anchor, or the obstacle in between.
Vec3 followGoal(const KoVehicleController& v, size_t i, Vec3 anchorPos) {
  Vec3 hitPoint;
  switch (v._cameras.cameraSettings.collilsionDetection) {
    case CameraSettingsClass::Linecast:
      return obstacleLine(v, anchorPos, hitPoint) ? hitPoint : anchorPos;
    case CameraSettingsClass::RayCastAll: {
      const Vec3 dir = math::normalizeSafe(anchorPos - cameraTarget(v)->position());
      return obstacleRay(v, dir, v.distanceFollowCam[i], hitPoint) ? hitPoint : anchorPos;
    }
    default:
      return anchorPos;
  }
}

Vec3 fixedGoal(const KoVehicleController& v, size_t i) {
  return CM::fixedCameraGoal(v._cameras.cameraSettings.fixedCamera, cameraTarget(v)->position(),
                             v.startCamerasPosition_Vector3[i], v.startOffsetCameras[i]);
}

void lookAtTarget(const KoVehicleController& v, eng::Transform& cam) {
  cam.lookAt(cameraTarget(v)->position(), kUp);
}

// The orbit starts from the camera's current view. The pitch is taken signed, so that a camera
// looking slightly up orbits from the horizon instead of jumping to the top of its range.
void takeOrbitAngles(KoVehicleController& v, size_t i, eng::Transform& cam) {
  const Vec3 e = cam.eulerAngles();
  v.xOrbit[i] = e.y;
  v.yOrbit[i] = CM::signedPitch(e.x);
}

float clampedOrbitDistance(const KoVehicleController& v, const eng::Transform& cam) {
  const OrbitalCameraSettingsClass& o = v._cameras.cameraSettings.orbitalCamera;
  return math::clamp(math::magnitude(cam.position() - cameraTarget(v)->position()), o.minDistance,
                     o.maxDistance);
}

// Body motion for the head movement: zero without a body.
void bodyMotion(const KoVehicleController& v, Vec3& velocity, Vec3& angularVelocity) {
  const eng::Rigidbody* rb = v.ko_Rigidbody.get();
  velocity = rb ? rb->velocity() : Vec3(0);
  angularVelocity = rb ? rb->angularVelocity() : Vec3(0);
}

// Head movement from the body's acceleration (styles 1 and 7).
void headMovement(KoVehicleController& v, const eng::Transform& cam, bool enabled,
                  float displacementSpeed, int maxHorizontal, int maxVertical, float dt) {
  if (!enabled) {
    v.XIncrementFrstPerson = 0;
    v.yIncrementFrstPerson = 0;
    return;
  }
  const float h = CM::stepOrFallback(v.fixedDeltaTime);
  Vec3 vel, ang;
  bodyMotion(v, vel, ang);
  const Vec3 v0 = v.lastRBVelocityForCameras;
  const Vec3 w0 = v.lastRBAngularVelocityForCameras;
  v.lastRBVelocityForCameras = vel;
  v.lastRBAngularVelocityForCameras = ang;
  const Vec3 a = (vel - v0) / h;

  v.XIncrementFrstPerson =
      math::lerp(v.XIncrementFrstPerson, CM::headYawTarget(ang.y, w0.y, h, maxHorizontal),
                 math::clamp(dt * displacementSpeed * 0.3f, 0, 1));
  const eng::Transform& body = v.transform();
  const float pitchTarget =
      CM::headPitchTarget(a, body.forward(), body.right(), cam.forward(), displacementSpeed);
  const float maxV = static_cast<float>(maxVertical);
  v.yIncrementFrstPerson = math::clamp(
      math::lerp(v.yIncrementFrstPerson, pitchTarget, CM::headPitchRate(a, dt)), -maxV, maxV);
}

void updateFirstPerson(KoVehicleController& v, eng::Transform& cam, size_t i, float dt, float s) {
  const FirstPersonCameraSettingsClass& fp = v._cameras.cameraSettings.firstPersonCamera;
  headMovement(v, cam, fp.enableAutomaticMovement, fp.displacementSpeed,
               fp.maxHorizontalDisplacement, fp.maxVerticalDisplacement, dt);
  v.rotationX += v.mouseXInput * fp.sensibility;
  v.rotationY += v.mouseYInput * fp.sensibility;
  v.rotationX = CM::clampAngle(v.rotationX, -fp.horizontalAngle, fp.horizontalAngle);
  v.rotationY = CM::clampAngle(v.rotationY, -fp.verticalAngle, fp.verticalAngle);
  const Quat goal = CM::headLook(v.startRotationCameras[i], v.rotationX + v.XIncrementFrstPerson,
                                 v.rotationY + v.yIncrementFrstPerson);
  cam.setLocalRotation(math::slerp(cam.localRotation(), goal, CM::smoothingFactor(s, 15, dt)));
}

void updateFollow(KoVehicleController& v, eng::Transform& cam, size_t i, float dt, float s,
                  float displacementSpeed) {
  eng::GameObject* anchor = v.startPositionCameras[i].get();
  if (!anchor) return;  // the anchor was destroyed: nothing to follow
  const Vec3 goal = followGoal(v, i, anchor->transform().position());
  const float smoothTime = 1.0f / (s * std::max(displacementSpeed, 0.001f));
  cam.setPosition(math::smoothDamp(cam.position(), goal, v.refVelocitySmoothDamp, smoothTime,
                                   math::kInfinity, dt));
  if (!v._cameras.cameraSettings.followPlayerCamera.customLookAt) {
    lookAtTarget(v, cam);
    return;
  }
  const Vec3 toTarget = cameraTarget(v)->position() - cam.position();
  if (math::sqrMagnitude(toTarget) < 1e-12f) return;
  cam.setRotation(math::slerp(cam.rotation(), math::lookRotation(toTarget, kUp),
                              CM::smoothingFactor(s, 10, dt)));
}

void updateOrbital(KoVehicleController& v, eng::Transform& cam, size_t i, float dt, float s,
                   float positionRate) {
  const CameraSettingsClass& settings = v._cameras.cameraSettings;
  const OrbitalCameraSettingsClass& orbital = settings.orbitalCamera;
  float x = v.mouseXInput, y = v.mouseYInput;
  const float z = v.mouseScrollWheelInput;
  if (CM::invertsLook(orbital, selectControlsOf(v))) {
    x = -x;
    y = -y;
  }
  const Vec3 target = cameraTarget(v)->position();
  const Vec3 p = cam.position();

  float lowerLimit = orbital.minDistance;
  Vec3 hitPoint;
  if (settings.collilsionDetection == CameraSettingsClass::Linecast) {
    if (obstacleLine(v, p, hitPoint)) v.distanceOrbitCamera[i] = math::magnitude(target - hitPoint);
  } else if (settings.collilsionDetection == CameraSettingsClass::RayCastAll) {
    const Vec3 toCam = p - target;
    if (obstacleRay(v, math::normalizeSafe(toCam), math::magnitude(toCam), hitPoint)) {
      const float d = math::magnitude(target - hitPoint);
      v.distanceOrbitCamera[i] = d;
      lowerLimit = CM::orbitLowerLimitAfterHit(d, orbital.minDistance, orbital.maxDistance);
    }
  }

  // x × sensibility × distance / (0.5 × distance) is 2 × x × sensibility, also at distance 0.
  v.xOrbit[i] += 2.0f * x * orbital.sensibility;
  v.yOrbit[i] = CM::orbitPitch(v.yOrbit[i], y, orbital);
  v.distanceOrbitCamera[i] = CM::orbitDistance(v.distanceOrbitCamera[i], z, lowerLimit, orbital);

  const CM::Pose goal = CM::orbitGoal(target, v.xOrbit[i], v.yOrbit[i], v.distanceOrbitCamera[i]);
  cam.setRotation(math::slerp(cam.rotation(), goal.rotation, CM::smoothingFactor(s, 5, dt)));
  cam.setPosition(math::lerp(p, goal.position, math::clamp(s * dt * positionRate, 0, 1)));
}

void updateOrbitalThatFollows(KoVehicleController& v, eng::Transform& cam, size_t i, float dt,
                              float s) {
  const bool looking = v.mouseScrollWheelInput != 0 || v.mouseYInput != 0 || v.mouseXInput != 0;
  if (looking) {
    v.orbitalOn = true;
    v.orbitTime = 0;
    v.speedLerpFollowOBTS = 0;
    if (!v.orbitalOnTempFactor) {
      // The orbit starts from the current view.
      v.orbitalOnTempFactor = true;
      takeOrbitAngles(v, i, cam);
    }
  } else {
    v.orbitTime += dt;
    if (v.orbitTime > 3.0f) {
      v.speedLerpOrbitOBTS = 0;
      v.orbitTime = 0;
      v.orbitalOn = false;
      v.orbitalOnTempFactor = false;
    }
  }
  if (v.orbitalOn) {
    v.speedLerpOrbitOBTS = math::clamp(v.speedLerpOrbitOBTS + dt, 1.5f, 5.0f);
    updateOrbital(v, cam, i, dt, s, v.speedLerpOrbitOBTS);
  } else {
    v.speedLerpFollowOBTS =
        math::clamp(v.speedLerpFollowOBTS + 2.0f * dt, 0.5f,
                    v._cameras.cameraSettings.followPlayerCamera.displacementSpeed);
    updateFollow(v, cam, i, dt, s, v.speedLerpFollowOBTS);
  }
}

void updateStraightStop(KoVehicleController& v, eng::Transform& cam, size_t i, float dt, float s) {
  eng::GameObject* aim = v.objStraightStopCameras[i].get();
  if (!aim) return;
  const Vec3 toAim = aim->transform().position() - cam.position();
  if (math::sqrMagnitude(toAim) < 1e-12f) return;
  cam.setRotation(
      math::slerp(cam.rotation(), math::lookRotation(toAim, kUp), CM::smoothingFactor(s, 15, dt)));
}

void updateFixed(KoVehicleController& v, eng::Transform& cam, size_t i, float dt) {
  const FixedCameraSettingsClass& fixed = v._cameras.cameraSettings.fixedCamera;
  cam.setPosition(
      math::lerp(cam.position(), fixedGoal(v, i), math::clamp(dt * fixed.moveSpeed, 0, 1)));
  switch (fixed.rotationType) {
    case FixedCameraSettingsClass::FixedInTheInitialRotation:
      cam.setRotation(v.startRotationCameras[i]);
      break;
    case FixedCameraSettingsClass::FixedWithinTheLimits:
      cam.setRotation(
          math::fromEuler(Vec3(fixed.fixRotationX, fixed.fixRotationY, fixed.fixRotationZ)));
      break;
    case FixedCameraSettingsClass::LookAtThePlayer:
      lookAtTarget(v, cam);
      break;
  }
}

void updateEts(KoVehicleController& v, CameraTypeClass& entry, eng::Transform& cam, size_t i,
               float dt, float s) {
  const ETSStyleCameraCameraSettingsClass& ets = v._cameras.cameraSettings.ETS_StyleCamera;
  headMovement(v, cam, ets.enableAutomaticMovement, ets.displacementSpeed,
               ets.maxHorizontalDisplacement, ets.maxVerticalDisplacement, dt);
  v.rotationXETS += v.mouseXInput * ets.sensibility;
  v.rotationYETS += v.mouseYInput * ets.sensibility;

  // Looking far enough left leans the head out towards the left window.
  const float shift = ets.ETS_CameraShift;
  const Vec3 start = v.startCamerasPosition_Vector3[i];
  const Vec3 leanGoal(start.x + CM::etsLean(v.rotationXETS, shift), start.y, start.z);
  cam.setLocalPosition(math::lerp(cam.localPosition(), leanGoal, math::clamp(dt * 10.0f, 0, 1)));

  v.rotationXETS = CM::clampAngle(v.rotationXETS, -180, 80);
  v.rotationYETS = CM::clampAngle(v.rotationYETS, -60, 60);
  const Quat goal = CM::headLook(v.startRotationCameras[i], v.XIncrementFrstPerson + v.rotationXETS,
                                 v.rotationYETS + v.yIncrementFrstPerson);
  cam.setLocalRotation(math::slerp(cam.localRotation(), goal, CM::smoothingFactor(s, 10, dt)));

  if (!entry.internalCamera) return;
  // Muffled inside the cab; leaning out of the window takes the muffling away.
  const bool nearSeat = math::magnitude(cam.localPosition() - start) < 0.8f * shift;
  if (nearSeat == v.changeDistance) return;
  v.changeDistance = nearSeat;
  eng::GameObject* obj = cam.gameObject();
  if (auto* lp = obj->getComponent<eng::AudioLowPassFilter>()) lp->setEnabled(nearSeat);
  if (auto* dist = obj->getComponent<eng::AudioDistortionFilter>()) dist->setEnabled(nearSeat);
}

// Re-initialisation after a switch: the styles that depend on the current pose take it again.
void reinitialiseCameras(KoVehicleController& v) {
  std::vector<CameraTypeClass>& list = v._cameras.vehicleCameras;
  v.cameraTypeIndice = CM::cameraGroup(list[static_cast<size_t>(v.indexCamera)].rotationType);
  const Vec3 target = cameraTarget(v)->position();

  for (size_t i = 0; i < list.size(); ++i) {
    eng::GameObject* obj = cameraObject(list[i]);
    if (!obj) continue;
    eng::Transform& cam = obj->transform();
    const bool live = static_cast<int>(i) == v.indexCamera;
    // A camera that moves through the world by itself is detached while live, so that the
    // vehicle's motion does not carry it; otherwise it rides on the vehicle.
    auto placeInWorld = [&] {
      if (live)
        cam.setParent(nullptr, true);
      else
        cam.setParent(v.gameObject(), true);
    };
    switch (list[i].rotationType) {
      case CameraTypeClass::StraightStop:
        if (eng::GameObject* aim = v.objStraightStopCameras[i].get())
          cam.lookAt(aim->transform().position(), kUp);
        break;
      case CameraTypeClass::FollowPlayer:
        if (eng::GameObject* anchor = v.startPositionCameras[i].get())
          cam.setPosition(anchor->transform().position());
        placeInWorld();
        break;
      case CameraTypeClass::Orbital:
      case CameraTypeClass::OrbitalThatFollows:
        cam.lookAt(target, kUp);
        takeOrbitAngles(v, i, cam);
        v.distanceOrbitCamera[i] = clampedOrbitDistance(v, cam);
        break;
      case CameraTypeClass::FixedCamera:
        cam.setPosition(fixedGoal(v, i));
        cam.setRotation(v.startRotationCameras[i]);
        placeInWorld();
        break;
      default:
        break;
    }
  }

  eng::AudioListener::setVolume(list[static_cast<size_t>(v.indexCamera)].volume);
  v.speedLerpFollowOBTS = 0;
  v.speedLerpOrbitOBTS = 0;
  v.refVelocitySmoothDamp = Vec3(0);
  bodyMotion(v, v.lastRBVelocityForCameras, v.lastRBAngularVelocityForCameras);
  v.XIncrementFrstPerson = 0;
  v.yIncrementFrstPerson = 0;
}

eng::Sequence shakeSequence(KoVehicleController* v, float shakeValue, bool returnStartPosition) {
  const std::vector<CameraTypeClass>& list = v->_cameras.vehicleCameras;
  if (v->indexCamera < 0 || static_cast<size_t>(v->indexCamera) >= list.size()) co_return;
  const eng::Handle<eng::Camera> camera = list[static_cast<size_t>(v->indexCamera)]._camera;
  if (!camera) co_return;
  const Vec3 startLocal = camera->transform().localPosition();
  for (int k = 0; k < 3; ++k) {
    if (eng::Camera* c = camera.get()) {
      eng::Transform& t = c->transform();
      t.setPosition(t.position() + Vec3(eng::Random::range(-shakeValue, shakeValue),
                                        eng::Random::range(-shakeValue, shakeValue),
                                        eng::Random::range(-shakeValue, shakeValue)));
    }
    co_await eng::wait(kShakeInterval);
  }
  if (returnStartPosition)
    if (eng::Camera* c = camera.get()) c->transform().setLocalPosition(startLocal);
}

}  // namespace

float KoVehicleController::ClampAngle(float angle, float min, float max) {
  return CM::clampAngle(angle, min, max);
}

void KoVehicleController::SetCameras() {
  changeTypeCamera = false;
  cameraTypeIndice = -1;
  const size_t count = _cameras.vehicleCameras.size();
  objStraightStopCameras.assign(count, {});
  startRotationCameras.assign(count, math::identity());
  startPositionCameras.assign(count, {});
  xOrbit.assign(count, 0.0f);
  yOrbit.assign(count, 0.0f);
  distanceOrbitCamera.assign(count, 0.0f);
  distanceFollowCam.assign(count, 0.0f);
  startCamerasPosition_Vector3.assign(count, Vec3(0));
  startOffsetCameras.assign(count, Vec3(0));
  refVelocitySmoothDamp = Vec3(0);
  lastRBVelocityForCameras = Vec3(0);
  lastRBAngularVelocityForCameras = Vec3(0);
  XIncrementFrstPerson = 0;
  yIncrementFrstPerson = 0;

  eng::GameObject* vehicle = gameObject();
  eng::Scene* scene = vehicle ? vehicle->scene() : nullptr;
  if (!scene) return;
  CameraSettingsClass& settings = _cameras.cameraSettings;
  if (!settings.optionalTarget) {
    eng::GameObject* t = scene->createObject("targetCameras", vehicle);
    t->transform().setLocalPosition(Vec3(0, 2, 0));
    settings.optionalTarget = t;
  }
  const Vec3 target = cameraTarget(*this)->position();

  // A follow anchor on the vehicle where the camera stands now.
  auto makeFollowAnchor = [&](size_t i, const eng::Transform& cam) {
    eng::GameObject* anchor =
        scene->createObject("positionCameraFollow" + std::to_string(i), vehicle);
    anchor->transform().setPosition(cam.position());
    startPositionCameras[i] = anchor;
    distanceFollowCam[i] = math::magnitude(anchor->transform().position() - target);
  };

  for (size_t i = 0; i < count; ++i) {
    CameraTypeClass& entry = _cameras.vehicleCameras[i];
    eng::Camera* camera = entry._camera.get();
    if (!camera) {
      eng::Log::error("No camera was associated with variable '_cameras.cameras [" +
                      std::to_string(i) +
                      "]', therefore an orbital camera will be automatically created in its "
                      "place.");
      eng::GameObject* obj = scene->createObject("OrbitalCamera" + std::to_string(i), vehicle);
      obj->transform().setLocalPosition(Vec3(0));
      camera = obj->addComponent<eng::Camera>();
      obj->addComponent<eng::AudioListener>();
      entry._camera = camera;
      entry.rotationType = CameraTypeClass::Orbital;
    }
    eng::GameObject* camObj = camera->gameObject();
    eng::Transform& cam = camObj->transform();

    switch (entry.rotationType) {
      case CameraTypeClass::StraightStop: {
        eng::GameObject* aim =
            scene->createObject("positionCameraStop" + std::to_string(i), camObj);
        aim->transform().setLocalPosition(Vec3(0, 0, 1));
        aim->transform().setParent(vehicle, true);
        objStraightStopCameras[i] = aim;
        break;
      }
      case CameraTypeClass::FirstPerson:
        startRotationCameras[i] = cam.localRotation();
        break;
      case CameraTypeClass::FollowPlayer:
        makeFollowAnchor(i, cam);
        break;
      case CameraTypeClass::Orbital:
        cam.lookAt(target, kUp);
        takeOrbitAngles(*this, i, cam);
        break;
      default:
        break;
    }
    distanceOrbitCamera[i] = clampedOrbitDistance(*this, cam);
    switch (entry.rotationType) {
      case CameraTypeClass::OrbitalThatFollows:
        cam.lookAt(target, kUp);
        takeOrbitAngles(*this, i, cam);
        makeFollowAnchor(i, cam);
        break;
      case CameraTypeClass::ETS_StyleCamera:
        startRotationCameras[i] = cam.localRotation();
        startCamerasPosition_Vector3[i] = cam.localPosition();
        break;
      case CameraTypeClass::FixedCamera:
        startCamerasPosition_Vector3[i] = cam.position();
        startOffsetCameras[i] = cam.position() - target;
        startRotationCameras[i] = cam.rotation();
        break;
      default:
        break;
    }

    if (!camObj->getComponent<eng::AudioListener>()) camObj->addComponent<eng::AudioListener>();
    if (entry.internalCamera) {
      if (!camObj->getComponent<eng::AudioLowPassFilter>()) {
        auto* lp = camObj->addComponent<eng::AudioLowPassFilter>();
        lp->cutoffFrequency = 4000;
        lp->lowpassResonanceQ = 1;
      }
      if (!camObj->getComponent<eng::AudioDistortionFilter>())
        camObj->addComponent<eng::AudioDistortionFilter>()->distortionLevel = 0.1f;
    }
  }

  for (CameraTypeClass& entry : _cameras.vehicleCameras) {
    eng::Camera* camera = entry._camera.get();
    if (!camera) continue;
    camera->gameObject()->setTag("MainCamera");
    if (!settings.setNearByCode) continue;
    switch (entry.rotationType) {
      case CameraTypeClass::LookAtThePlayer:
      case CameraTypeClass::Orbital:
      case CameraTypeClass::OrbitalThatFollows:
      case CameraTypeClass::FollowPlayer:
        camera->nearClipPlane = 0.5f;
        break;
      default:
        camera->nearClipPlane = settings.near;
        break;
    }
  }
}

void KoVehicleController::EnableCameras(int nextIndex) {
  if (_cameras.vehicleCameras.empty()) return;
  for (size_t i = 0; i < _cameras.vehicleCameras.size(); ++i)
    if (eng::GameObject* obj = cameraObject(_cameras.vehicleCameras[i]))
      obj->setActive(nextIndex >= 0 && static_cast<size_t>(nextIndex) == i);
  changeTypeCamera = true;
  cameraTypeIndice = -1;
}

void KoVehicleController::CamerasManager() {
  const size_t count = _cameras.vehicleCameras.size();
  // Not set up yet (or the list changed size since): nothing is safe to index.
  if (count == 0 || xOrbit.size() != count || !cameraTarget(*this)) return;
  if (indexCamera < 0 || static_cast<size_t>(indexCamera) >= count) return;
  const float timeScale = eng::Time::timeScale();
  if (timeScale <= 0.02f) return;
  const float s = 1.0f / timeScale;
  const float dt = eng::Time::deltaTime();

  if (changeTypeCamera) {
    reinitialiseCameras(*this);
    changeTypeCamera = false;
  }

  const size_t i = static_cast<size_t>(indexCamera);
  CameraTypeClass& entry = _cameras.vehicleCameras[i];
  eng::GameObject* obj = cameraObject(entry);
  if (!obj) return;
  eng::Transform& cam = obj->transform();
  switch (entry.rotationType) {
    case CameraTypeClass::LookAtThePlayer:
      lookAtTarget(*this, cam);
      break;
    case CameraTypeClass::FirstPerson:
      updateFirstPerson(*this, cam, i, dt, s);
      break;
    case CameraTypeClass::FollowPlayer:
      updateFollow(*this, cam, i, dt, s,
                   _cameras.cameraSettings.followPlayerCamera.displacementSpeed);
      break;
    case CameraTypeClass::Orbital:
      updateOrbital(*this, cam, i, dt, s, 5.0f);
      break;
    case CameraTypeClass::Stop:
      break;
    case CameraTypeClass::StraightStop:
      updateStraightStop(*this, cam, i, dt, s);
      break;
    case CameraTypeClass::FixedCamera:
      updateFixed(*this, cam, i, dt);
      break;
    case CameraTypeClass::OrbitalThatFollows:
      updateOrbitalThatFollows(*this, cam, i, dt, s);
      break;
    case CameraTypeClass::ETS_StyleCamera:
      updateEts(*this, entry, cam, i, dt, s);
      break;
  }
}

void KoVehicleController::ShakeCameras(float shakeValue, bool returnStartPosition) {
  startSequence(shakeSequence(this, shakeValue, returnStartPosition));
}

}  // namespace game
