// The vehicle cameras' run-time state and behaviour: set-up, switching, the per-frame update of
// every style, obstacle handling and the impact shake. The pose maths is VehicleCameraMath
// (cameras.h); the configuration records are the vehicle's `_cameras` (camera_records.h).
#include "game/vehicle/vehicle_cameras.h"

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
#include "game/vehicle/cameras.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::Quat;
using eng::Vec3;
namespace math = eng::math;

namespace {

using CM = VehicleCameraMath;
constexpr Vec3 kUp{0, 1, 0};
constexpr float kShakeInterval = 0.033f;  // s between the three shake offsets

// Reused by the ray queries so the per-frame update does not allocate once it has grown.
std::vector<eng::RaycastHit>& rayHits() {
  // One buffer shared by all vehicles. Its contents last only until the next query, so callers
  // must finish with the hits before another ray is cast.
  static std::vector<eng::RaycastHit> hits;
  return hits;
}

// Null until a target is assigned or setUp() creates one. The helpers below that use the result
// unchecked depend on update() returning early when there is none.
eng::Transform* cameraTarget(const KoVehicleController& v) {
  eng::GameObject* t = v._cameras.cameraSettings.optionalTarget.get();
  return t ? &t->transform() : nullptr;
}

// Null when the entry has no camera, which callers treat as an entry to skip.
eng::GameObject* cameraObject(const CameraTypeClass& entry) {
  eng::Camera* c = entry._camera.get();
  return c ? c->gameObject() : nullptr;
}

int selectControlsOf(const KoVehicleController& v) {
  return static_cast<int>(v.inputDevice);
}

// Line query from the target: a hit on a collider that is not a trigger.
bool obstacleLine(const KoVehicleController& v, Vec3 to, Vec3& hitPoint) {
  // Looks at a single hit and, unlike obstacleRay(), does not leave out the vehicle's own
  // colliders. hitPoint is written only when the result is true.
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
  // The negated comparison also turns away a NaN length. A direction of almost zero length, as
  // when camera and target coincide, has no ray to cast.
  if (!t || !(length > 0.0f) || math::sqrMagnitude(dir) < 1e-12f) return false;
  std::vector<eng::RaycastHit>& hits = rayHits();
  // The buffer still holds the hits of the previous query.
  hits.clear();
  eng::Physics::raycastAll(t->position(), dir, hits, length, eng::Physics::kDefaultRaycastLayers,
                           eng::QueryTriggerInteraction::UseGlobal);
  const eng::Transform& vehicle = v.transform();
  // The first accepted hit ends the search, so this depends on the hits being ordered by distance.
  for (const eng::RaycastHit& hit : hits) {
    if (!hit.collider || hit.collider->isTrigger()) continue;
    const eng::GameObject* obj = hit.collider->gameObject();
    if (obj && obj->transform().isChildOf(&vehicle)) continue;
    hitPoint = hit.point;
    return true;
  }
  return false;
}

void lookAtTarget(const KoVehicleController& v, eng::Transform& cam) {
  cam.lookAt(cameraTarget(v)->position(), kUp);
}

// Needs a target. The result lies within the configured range even when the camera stands closer
// or further away.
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

}  // namespace

// Follow goal of camera i: its anchor, or the obstacle in between.
Vec3 VehicleCameras::followGoal(const KoVehicleController& v, size_t i, Vec3 anchorPos) {
  Vec3 hitPoint;
  // The line query reaches exactly to the anchor, while the ray uses the distance measured at
  // set-up. Any other setting follows the anchor without looking for obstacles.
  switch (v._cameras.cameraSettings.collilsionDetection) {
    case CameraSettingsClass::Linecast:
      return obstacleLine(v, anchorPos, hitPoint) ? hitPoint : anchorPos;
    case CameraSettingsClass::RayCastAll: {
      const Vec3 dir = math::normalizeSafe(anchorPos - cameraTarget(v)->position());
      return obstacleRay(v, dir, s_.distanceFollowCam[i], hitPoint) ? hitPoint : anchorPos;
    }
    default:
      return anchorPos;
  }
}

Vec3 VehicleCameras::fixedGoal(const KoVehicleController& v, size_t i) {
  // Hands over both the world position and the offset from the target recorded at set-up, together
  // with where the target is now.
  return CM::fixedCameraGoal(v._cameras.cameraSettings.fixedCamera, cameraTarget(v)->position(),
                             s_.startCamerasPosition_Vector3[i], s_.startOffsetCameras[i]);
}

// The orbit starts from the camera's current view. The pitch is taken signed, so that a camera
// looking slightly up orbits from the horizon instead of jumping to the top of its range.
void VehicleCameras::takeOrbitAngles(KoVehicleController& v, size_t i, eng::Transform& cam) {
  const Vec3 e = cam.eulerAngles();
  s_.xOrbit[i] = e.y;
  s_.yOrbit[i] = CM::signedPitch(e.x);
}

// Head movement from the body's acceleration (styles 1 and 7).
void VehicleCameras::headMovement(KoVehicleController& v, const eng::Transform& cam, bool enabled,
                                  float displacementSpeed, int maxHorizontal, int maxVertical,
                                  float dt) {
  // Clearing both offsets brings the look back to the mouse angles alone; otherwise the last head
  // tilt would remain.
  if (!enabled) {
    s_.XIncrementFrstPerson = 0;
    s_.yIncrementFrstPerson = 0;
    return;
  }
  // This step divides the velocity change below, so it must not be zero.
  const float h = CM::stepOrFallback(v.fixedDeltaTime);
  Vec3 vel, ang;
  bodyMotion(v, vel, ang);
  // The previous velocities have to be copied before the new ones overwrite them, or the
  // acceleration would come out as zero.
  const Vec3 v0 = s_.lastRBVelocityForCameras;
  const Vec3 w0 = s_.lastRBAngularVelocityForCameras;
  s_.lastRBVelocityForCameras = vel;
  s_.lastRBAngularVelocityForCameras = ang;
  // A rise from 10 to 10.4 m/s with a step of 0.02 s gives 0.4 / 0.02 = 20 m/s².
  const Vec3 a = (vel - v0) / h;

  // The yaw offset moves part of the way to its target each frame: at dt 0.02 and a speed of 5 the
  // share is 0.03. The clamp keeps a long frame from overshooting.
  s_.XIncrementFrstPerson =
      math::lerp(s_.XIncrementFrstPerson, CM::headYawTarget(ang.y, w0.y, h, maxHorizontal),
                 math::clamp(dt * displacementSpeed * 0.3f, 0, 1));
  const eng::Transform& body = v.transform();
  const float pitchTarget =
      CM::headPitchTarget(a, body.forward(), body.right(), cam.forward(), displacementSpeed);
  const float maxV = static_cast<float>(maxVertical);
  // The limit applies to the stored value, so the next frame blends from an offset that is already
  // in range.
  s_.yIncrementFrstPerson = math::clamp(
      math::lerp(s_.yIncrementFrstPerson, pitchTarget, CM::headPitchRate(a, dt)), -maxV, maxV);
}

void VehicleCameras::updateFirstPerson(KoVehicleController& v, eng::Transform& cam, size_t i,
                                       float dt, float s) {
  const FirstPersonCameraSettingsClass& fp = v._cameras.cameraSettings.firstPersonCamera;
  headMovement(v, cam, fp.enableAutomaticMovement, fp.displacementSpeed,
               fp.maxHorizontalDisplacement, fp.maxVerticalDisplacement, dt);
  s_.rotationX += v.mouseXInput * fp.sensibility;
  s_.rotationY += v.mouseYInput * fp.sensibility;
  // The stored angles themselves are limited, so pushing the mouse against a limit builds up no
  // extra travel that would have to be undone first. The head movement is added afterwards and may
  // carry the look slightly past the limit.
  s_.rotationX = CM::clampAngle(s_.rotationX, -fp.horizontalAngle, fp.horizontalAngle);
  s_.rotationY = CM::clampAngle(s_.rotationY, -fp.verticalAngle, fp.verticalAngle);
  const Quat goal = CM::headLook(s_.startRotationCameras[i], s_.rotationX + s_.XIncrementFrstPerson,
                                 s_.rotationY + s_.yIncrementFrstPerson);
  // Works on the local rotation, so the view turns with the vehicle and the mouse angles are
  // relative to the starting view.
  cam.setLocalRotation(math::slerp(cam.localRotation(), goal, CM::smoothingFactor(s, 15, dt)));
}

void VehicleCameras::updateFollow(KoVehicleController& v, eng::Transform& cam, size_t i, float dt,
                                  float s, float displacementSpeed) {
  eng::GameObject* anchor = s_.startPositionCameras[i].get();
  if (!anchor) return;  // the anchor was destroyed: nothing to follow
  const Vec3 goal = followGoal(v, i, anchor->transform().position());
  // At normal speed a displacement speed of 5 gives 0.2 s. The floor of 0.001 keeps a speed of
  // zero from dividing by zero; the camera then takes about 1000 s and practically stands still.
  const float smoothTime = 1.0f / (s * std::max(displacementSpeed, 0.001f));
  // The damping velocity is one value shared by all cameras, which is why reinitialiseCameras()
  // clears it on a switch.
  cam.setPosition(math::smoothDamp(cam.position(), goal, s_.refVelocitySmoothDamp, smoothTime,
                                   math::kInfinity, dt));
  // Without the custom look the camera faces the target exactly each frame; with it the camera
  // turns there gradually.
  if (!v._cameras.cameraSettings.followPlayerCamera.customLookAt) {
    lookAtTarget(v, cam);
    return;
  }
  const Vec3 toTarget = cameraTarget(v)->position() - cam.position();
  // A camera standing on the target has no direction to look in, so it keeps its rotation.
  if (math::sqrMagnitude(toTarget) < 1e-12f) return;
  cam.setRotation(math::slerp(cam.rotation(), math::lookRotation(toTarget, kUp),
                              CM::smoothingFactor(s, 10, dt)));
}

void VehicleCameras::updateOrbital(KoVehicleController& v, eng::Transform& cam, size_t i, float dt,
                                   float s, float positionRate) {
  const CameraSettingsClass& settings = v._cameras.cameraSettings;
  const OrbitalCameraSettingsClass& orbital = settings.orbitalCamera;
  float x = v.mouseXInput, y = v.mouseYInput;
  const float z = v.mouseScrollWheelInput;
  // Both axes are reversed together, depending on the orbit settings and the input device in use.
  if (CM::invertsLook(orbital, selectControlsOf(v))) {
    x = -x;
    y = -y;
  }
  const Vec3 target = cameraTarget(v)->position();
  const Vec3 p = cam.position();

  // The configured minimum applies unless the ray query below finds an obstacle; the line query
  // leaves it unchanged.
  float lowerLimit = orbital.minDistance;
  Vec3 hitPoint;
  if (settings.collilsionDetection == CameraSettingsClass::Linecast) {
    if (obstacleLine(v, p, hitPoint))
      s_.distanceOrbitCamera[i] = math::magnitude(target - hitPoint);
  } else if (settings.collilsionDetection == CameraSettingsClass::RayCastAll) {
    // The ray reaches only as far as the camera's present distance, so obstacles behind the camera
    // are not considered.
    const Vec3 toCam = p - target;
    if (obstacleRay(v, math::normalizeSafe(toCam), math::magnitude(toCam), hitPoint)) {
      const float d = math::magnitude(target - hitPoint);
      s_.distanceOrbitCamera[i] = d;
      // The limit for this frame takes the obstacle's distance into account as well as the
      // configured range.
      lowerLimit = CM::orbitLowerLimitAfterHit(d, orbital.minDistance, orbital.maxDistance);
    }
  }

  // x × sensibility × distance / (0.5 × distance) is 2 × x × sensibility, also at distance 0.
  s_.xOrbit[i] += 2.0f * x * orbital.sensibility;
  s_.yOrbit[i] = CM::orbitPitch(s_.yOrbit[i], y, orbital);
  // The distance is kept per camera, so scrolling and obstacle hits carry over into the next
  // frame.
  s_.distanceOrbitCamera[i] = CM::orbitDistance(s_.distanceOrbitCamera[i], z, lowerLimit, orbital);

  const CM::Pose goal =
      CM::orbitGoal(target, s_.xOrbit[i], s_.yOrbit[i], s_.distanceOrbitCamera[i]);
  cam.setRotation(math::slerp(cam.rotation(), goal.rotation, CM::smoothingFactor(s, 5, dt)));
  // Starts from the position read before any change. With normal time, dt 0.02 and a rate of 5,
  // the camera covers a tenth of the remaining way; the clamp stops it at the goal in a long
  // frame.
  cam.setPosition(math::lerp(p, goal.position, math::clamp(s * dt * positionRate, 0, 1)));
}

void VehicleCameras::updateOrbitalThatFollows(KoVehicleController& v, eng::Transform& cam, size_t i,
                                              float dt, float s) {
  // Movement on any of the three inputs counts as looking around and restarts the idle timer.
  const bool looking = v.mouseScrollWheelInput != 0 || v.mouseYInput != 0 || v.mouseXInput != 0;
  if (looking) {
    s_.orbitalOn = true;
    s_.orbitTime = 0;
    s_.speedLerpFollowOBTS = 0;
    // The flag lets the angles be taken once per orbit phase. Taking them every frame would
    // replace the accumulated angles with those of the smoothed view, which lags behind, and lose
    // part of the mouse movement.
    if (!s_.orbitalOnTempFactor) {
      // The orbit starts from the current view.
      s_.orbitalOnTempFactor = true;
      takeOrbitAngles(v, i, cam);
    }
  } else {
    s_.orbitTime += dt;
    // After more than 3 s without input the camera goes back to following. Clearing the flag here
    // makes the next mouse movement take the angles afresh.
    if (s_.orbitTime > 3.0f) {
      s_.speedLerpOrbitOBTS = 0;
      s_.orbitTime = 0;
      s_.orbitalOn = false;
      s_.orbitalOnTempFactor = false;
    }
  }
  if (s_.orbitalOn) {
    // The rate starts at 1.5 and gains 1 per second, reaching 5 after about 3.5 s, so the change
    // from following to orbiting is gentle.
    s_.speedLerpOrbitOBTS = math::clamp(s_.speedLerpOrbitOBTS + dt, 1.5f, 5.0f);
    updateOrbital(v, cam, i, dt, s, s_.speedLerpOrbitOBTS);
  } else {
    // Looking around resets this to 0, so each return to following begins at 0.5 and gains 2 per
    // second. With a displacement speed of 5 the full rate is reached after 2.25 s.
    s_.speedLerpFollowOBTS =
        math::clamp(s_.speedLerpFollowOBTS + 2.0f * dt, 0.5f,
                    v._cameras.cameraSettings.followPlayerCamera.displacementSpeed);
    updateFollow(v, cam, i, dt, s, s_.speedLerpFollowOBTS);
  }
}

void VehicleCameras::updateStraightStop(KoVehicleController& v, eng::Transform& cam, size_t i,
                                        float dt, float s) {
  // The aim point is fixed to the vehicle. This style only turns the camera towards it and never
  // writes the camera's position.
  eng::GameObject* aim = s_.objStraightStopCameras[i].get();
  if (!aim) return;
  const Vec3 toAim = aim->transform().position() - cam.position();
  if (math::sqrMagnitude(toAim) < 1e-12f) return;
  cam.setRotation(
      math::slerp(cam.rotation(), math::lookRotation(toAim, kUp), CM::smoothingFactor(s, 15, dt)));
}

void VehicleCameras::updateFixed(KoVehicleController& v, eng::Transform& cam, size_t i, float dt) {
  const FixedCameraSettingsClass& fixed = v._cameras.cameraSettings.fixedCamera;
  // The rate uses dt alone, without the time-scale factor of the other styles, so this movement
  // slows down together with the game.
  cam.setPosition(
      math::lerp(cam.position(), fixedGoal(v, i), math::clamp(dt * fixed.moveSpeed, 0, 1)));
  switch (fixed.rotationType) {
    case FixedCameraSettingsClass::FixedInTheInitialRotation:
      // This is the world rotation recorded at set-up; the other styles that use this array store
      // a local one.
      cam.setRotation(s_.startRotationCameras[i]);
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

void VehicleCameras::updateEts(KoVehicleController& v, CameraTypeClass& entry, eng::Transform& cam,
                               size_t i, float dt, float s) {
  const ETSStyleCameraCameraSettingsClass& ets = v._cameras.cameraSettings.ETS_StyleCamera;
  headMovement(v, cam, ets.enableAutomaticMovement, ets.displacementSpeed,
               ets.maxHorizontalDisplacement, ets.maxVerticalDisplacement, dt);
  // The mouse is added first and limited only further down, so the lean is worked out from the
  // angle before its limit.
  s_.rotationXETS += v.mouseXInput * ets.sensibility;
  s_.rotationYETS += v.mouseYInput * ets.sensibility;

  // Looking far enough left leans the head out towards the left window.
  const float shift = ets.ETS_CameraShift;
  const Vec3 start = s_.startCamerasPosition_Vector3[i];
  // Only the local x changes; height and depth stay at the seat position recorded at set-up.
  const Vec3 leanGoal(start.x + CM::etsLean(s_.rotationXETS, shift), start.y, start.z);
  cam.setLocalPosition(math::lerp(cam.localPosition(), leanGoal, math::clamp(dt * 10.0f, 0, 1)));

  // The range is uneven: the head may turn up to 180 degrees to the side it leans out on, but only
  // 80 to the other.
  s_.rotationXETS = CM::clampAngle(s_.rotationXETS, -180, 80);
  s_.rotationYETS = CM::clampAngle(s_.rotationYETS, -60, 60);
  const Quat goal =
      CM::headLook(s_.startRotationCameras[i], s_.XIncrementFrstPerson + s_.rotationXETS,
                   s_.rotationYETS + s_.yIncrementFrstPerson);
  cam.setLocalRotation(math::slerp(cam.localRotation(), goal, CM::smoothingFactor(s, 10, dt)));

  if (!entry.internalCamera) return;
  // Muffled inside the cab; leaning out of the window takes the muffling away.
  const bool nearSeat = math::magnitude(cam.localPosition() - start) < 0.8f * shift;
  // changeDistance holds the last state, so the filters are looked up only when the head crosses
  // the threshold.
  if (nearSeat == s_.changeDistance) return;
  s_.changeDistance = nearSeat;
  eng::GameObject* obj = cam.gameObject();
  if (auto* lp = obj->getComponent<eng::AudioLowPassFilter>()) lp->setEnabled(nearSeat);
  if (auto* dist = obj->getComponent<eng::AudioDistortionFilter>()) dist->setEnabled(nearSeat);
}

// Re-initialisation after a switch: the styles that depend on the current pose take it again.
void VehicleCameras::reinitialiseCameras(KoVehicleController& v) {
  // Needs a valid indexCamera, a target and arrays of the list's size; update() checks all three
  // before calling.
  std::vector<CameraTypeClass>& list = v._cameras.vehicleCameras;
  s_.cameraTypeIndice = CM::cameraGroup(list[static_cast<size_t>(s_.indexCamera)].rotationType);
  const Vec3 target = cameraTarget(v)->position();

  // Goes through all cameras, not just the live one, because the camera being left may still be
  // detached and has to be put back on the vehicle.
  for (size_t i = 0; i < list.size(); ++i) {
    eng::GameObject* obj = cameraObject(list[i]);
    if (!obj) continue;
    eng::Transform& cam = obj->transform();
    const bool live = static_cast<int>(i) == s_.indexCamera;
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
        if (eng::GameObject* aim = s_.objStraightStopCameras[i].get())
          cam.lookAt(aim->transform().position(), kUp);
        break;
      case CameraTypeClass::FollowPlayer:
        // Starting at the anchor spares the view a long glide from wherever the camera was left.
        if (eng::GameObject* anchor = s_.startPositionCameras[i].get())
          cam.setPosition(anchor->transform().position());
        placeInWorld();
        break;
      case CameraTypeClass::Orbital:
      case CameraTypeClass::OrbitalThatFollows:
        // The camera must face the target before its angles are taken, so that the orbit starts
        // from a view centred on it. It keeps its parent here, unlike the follow and fixed styles.
        cam.lookAt(target, kUp);
        takeOrbitAngles(v, i, cam);
        s_.distanceOrbitCamera[i] = clampedOrbitDistance(v, cam);
        break;
      case CameraTypeClass::FixedCamera:
        // Jumps straight to the goal, so that updateFixed() has no old distance to catch up.
        cam.setPosition(fixedGoal(v, i));
        cam.setRotation(s_.startRotationCameras[i]);
        placeInWorld();
        break;
      default:
        break;
    }
  }

  // The volume belongs to the listener as a whole, so each switch applies the new camera's own
  // setting.
  eng::AudioListener::setVolume(list[static_cast<size_t>(s_.indexCamera)].volume);
  s_.speedLerpFollowOBTS = 0;
  s_.speedLerpOrbitOBTS = 0;
  s_.refVelocitySmoothDamp = Vec3(0);
  // Takes the present motion as the baseline. With a stale velocity of 0, a switch at 20 m/s and a
  // step of 0.02 s would look like 1000 m/s² and jerk the head.
  bodyMotion(v, s_.lastRBVelocityForCameras, s_.lastRBAngularVelocityForCameras);
  s_.XIncrementFrstPerson = 0;
  s_.yIncrementFrstPerson = 0;
}

eng::Sequence VehicleCameras::shakeSequence(KoVehicleController* v, float shakeValue,
                                            bool returnStartPosition) {
  const std::vector<CameraTypeClass>& list = v->_cameras.vehicleCameras;
  if (s_.indexCamera < 0 || static_cast<size_t>(s_.indexCamera) >= list.size()) co_return;
  // The handle is copied, so a switch during the shake does not move the effect to another camera.
  const eng::Handle<eng::Camera> camera = list[static_cast<size_t>(s_.indexCamera)]._camera;
  if (!camera) co_return;
  // Read before the first offset, since this is the place the camera may be returned to.
  const Vec3 startLocal = camera->transform().localPosition();
  // The offsets add up: each starts from the current position, so three of them can move the
  // camera up to three times shakeValue along an axis. The whole shake lasts about 0.1 s.
  for (int k = 0; k < 3; ++k) {
    // Looked up again after each wait, as the camera may have been destroyed in the meantime.
    if (eng::Camera* c = camera.get()) {
      eng::Transform& t = c->transform();
      t.setPosition(t.position() + Vec3(eng::Random::range(-shakeValue, shakeValue),
                                        eng::Random::range(-shakeValue, shakeValue),
                                        eng::Random::range(-shakeValue, shakeValue)));
    }
    co_await eng::wait(kShakeInterval);
  }
  // Without the flag the offsets are not undone here. The position is local, so a camera on the
  // vehicle returns to its place even though the vehicle has moved on.
  if (returnStartPosition)
    if (eng::Camera* c = camera.get()) c->transform().setLocalPosition(startLocal);
}

void VehicleCameras::setUp(KoVehicleController& v) {
  s_.changeTypeCamera = false;
  s_.cameraTypeIndice = -1;
  // Every per-camera array gets the length of the list. update() compares that length with the
  // list and does nothing when they differ, so a changed list needs a new set-up.
  const size_t count = v._cameras.vehicleCameras.size();
  s_.objStraightStopCameras.assign(count, {});
  s_.startRotationCameras.assign(count, math::identity());
  s_.startPositionCameras.assign(count, {});
  s_.xOrbit.assign(count, 0.0f);
  s_.yOrbit.assign(count, 0.0f);
  s_.distanceOrbitCamera.assign(count, 0.0f);
  s_.distanceFollowCam.assign(count, 0.0f);
  s_.startCamerasPosition_Vector3.assign(count, Vec3(0));
  s_.startOffsetCameras.assign(count, Vec3(0));
  s_.refVelocitySmoothDamp = Vec3(0);
  s_.lastRBVelocityForCameras = Vec3(0);
  s_.lastRBAngularVelocityForCameras = Vec3(0);
  s_.XIncrementFrstPerson = 0;
  s_.yIncrementFrstPerson = 0;

  eng::GameObject* vehicle = v.gameObject();
  eng::Scene* scene = vehicle ? vehicle->scene() : nullptr;
  if (!scene) return;
  CameraSettingsClass& settings = v._cameras.cameraSettings;
  // A target chosen in the settings is kept; otherwise one is made 2 units above the vehicle's
  // origin and moves with it.
  if (!settings.optionalTarget) {
    eng::GameObject* t = scene->createObject("targetCameras", vehicle);
    t->transform().setLocalPosition(Vec3(0, 2, 0));
    settings.optionalTarget = t;
  }
  const Vec3 target = cameraTarget(v)->position();

  // A follow anchor on the vehicle where the camera stands now.
  auto makeFollowAnchor = [&](size_t i, const eng::Transform& cam) {
    eng::GameObject* anchor =
        scene->createObject("positionCameraFollow" + std::to_string(i), vehicle);
    anchor->transform().setPosition(cam.position());
    s_.startPositionCameras[i] = anchor;
    // followGoal() later uses this distance as the length of its obstacle ray.
    s_.distanceFollowCam[i] = math::magnitude(anchor->transform().position() - target);
  };

  for (size_t i = 0; i < count; ++i) {
    CameraTypeClass& entry = v._cameras.vehicleCameras[i];
    eng::Camera* camera = entry._camera.get();
    // A missing camera is replaced rather than skipped, so after this loop each entry has one.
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
      // The type has to change before the switches below, so that the new camera is set up as an
      // orbital one whatever the entry asked for.
      entry.rotationType = CameraTypeClass::Orbital;
    }
    eng::GameObject* camObj = camera->gameObject();
    eng::Transform& cam = camObj->transform();

    switch (entry.rotationType) {
      case CameraTypeClass::StraightStop: {
        eng::GameObject* aim =
            scene->createObject("positionCameraStop" + std::to_string(i), camObj);
        // The point is placed one unit ahead while it is still a child of the camera, then moved
        // to the vehicle with its world position kept. In the reverse order it would lie ahead of
        // the vehicle's origin instead.
        aim->transform().setLocalPosition(Vec3(0, 0, 1));
        aim->transform().setParent(vehicle, true);
        s_.objStraightStopCameras[i] = aim;
        break;
      }
      case CameraTypeClass::FirstPerson:
        // Stored relative to the parent, because the first-person view is composed as a local
        // rotation.
        s_.startRotationCameras[i] = cam.localRotation();
        break;
      case CameraTypeClass::FollowPlayer:
        makeFollowAnchor(i, cam);
        break;
      case CameraTypeClass::Orbital:
        cam.lookAt(target, kUp);
        takeOrbitAngles(v, i, cam);
        break;
      default:
        break;
    }
    // Turning the camera does not change its distance, so this holds for the orbiting styles
    // whether they were aimed before or after it.
    s_.distanceOrbitCamera[i] = clampedOrbitDistance(v, cam);
    switch (entry.rotationType) {
      case CameraTypeClass::OrbitalThatFollows:
        // This style needs both kinds of state: orbit angles for looking around and an anchor for
        // following.
        cam.lookAt(target, kUp);
        takeOrbitAngles(v, i, cam);
        makeFollowAnchor(i, cam);
        break;
      case CameraTypeClass::ETS_StyleCamera:
        s_.startRotationCameras[i] = cam.localRotation();
        // The seat position is local, as the lean is measured from it inside the moving cab.
        s_.startCamerasPosition_Vector3[i] = cam.localPosition();
        break;
      case CameraTypeClass::FixedCamera:
        // World values, since a fixed camera is detached from the vehicle while live.
        s_.startCamerasPosition_Vector3[i] = cam.position();
        s_.startOffsetCameras[i] = cam.position() - target;
        s_.startRotationCameras[i] = cam.rotation();
        break;
      default:
        break;
    }

    // Each camera object carries its own listener; enable() activates only the chosen entry's
    // object.
    if (!camObj->getComponent<eng::AudioListener>()) camObj->addComponent<eng::AudioListener>();
    if (entry.internalCamera) {
      // A filter already on the camera keeps its own settings; only a newly added one gets these
      // values.
      if (!camObj->getComponent<eng::AudioLowPassFilter>()) {
        auto* lp = camObj->addComponent<eng::AudioLowPassFilter>();
        lp->cutoffFrequency = 4000;
        lp->lowpassResonanceQ = 1;
      }
      if (!camObj->getComponent<eng::AudioDistortionFilter>())
        camObj->addComponent<eng::AudioDistortionFilter>()->distortionLevel = 0.1f;
    }
  }

  for (CameraTypeClass& entry : v._cameras.vehicleCameras) {
    eng::Camera* camera = entry._camera.get();
    if (!camera) continue;
    camera->gameObject()->setTag("MainCamera");
    // When this is off, the near planes set on the cameras themselves are kept.
    if (!settings.setNearByCode) continue;
    switch (entry.rotationType) {
      case CameraTypeClass::LookAtThePlayer:
      case CameraTypeClass::Orbital:
      case CameraTypeClass::OrbitalThatFollows:
      case CameraTypeClass::FollowPlayer:
        // Cameras that watch the vehicle from outside use a fixed near plane of 0.5; the rest,
        // such as those in the cab, take the configured one.
        camera->nearClipPlane = 0.5f;
        break;
      default:
        camera->nearClipPlane = settings.near;
        break;
    }
  }
}

// An index of -1, or one past the end, switches all cameras off.
void VehicleCameras::enable(KoVehicleController& v, int nextIndex) {
  if (v._cameras.vehicleCameras.empty()) return;
  for (size_t i = 0; i < v._cameras.vehicleCameras.size(); ++i)
    if (eng::GameObject* obj = cameraObject(v._cameras.vehicleCameras[i]))
      obj->setActive(nextIndex >= 0 && static_cast<size_t>(nextIndex) == i);
  // The switch is only requested here; the next update() that gets past its checks does the
  // re-initialisation, and the group index stays at -1 until then.
  s_.changeTypeCamera = true;
  s_.cameraTypeIndice = -1;
}

void VehicleCameras::update(KoVehicleController& v) {
  const size_t count = v._cameras.vehicleCameras.size();
  // Not set up yet (or the list changed size since): nothing is safe to index.
  if (count == 0 || s_.xOrbit.size() != count || !cameraTarget(v)) return;
  if (s_.indexCamera < 0 || static_cast<size_t>(s_.indexCamera) >= count) return;
  const float timeScale = eng::Time::timeScale();
  // Nothing moves while the game is paused or nearly so. The limit also keeps the factor below
  // under 1 / 0.02 = 50.
  if (timeScale <= 0.02f) return;
  // Makes up for slow motion: at a time scale of 0.5 this is 2, which doubles the smoothing rates
  // it multiplies.
  const float s = 1.0f / timeScale;
  const float dt = eng::Time::deltaTime();

  // Done before the style's own update, so that it starts from fresh angles and positions. A
  // request made during a pause stays pending, because the flag is cleared only here.
  if (s_.changeTypeCamera) {
    reinitialiseCameras(v);
    s_.changeTypeCamera = false;
  }

  const size_t i = static_cast<size_t>(s_.indexCamera);
  CameraTypeClass& entry = v._cameras.vehicleCameras[i];
  eng::GameObject* obj = cameraObject(entry);
  if (!obj) return;
  eng::Transform& cam = obj->transform();
  switch (entry.rotationType) {
    case CameraTypeClass::LookAtThePlayer:
      lookAtTarget(v, cam);
      break;
    case CameraTypeClass::FirstPerson:
      updateFirstPerson(v, cam, i, dt, s);
      break;
    case CameraTypeClass::FollowPlayer:
      updateFollow(v, cam, i, dt, s,
                   v._cameras.cameraSettings.followPlayerCamera.displacementSpeed);
      break;
    case CameraTypeClass::Orbital:
      // A steady rate of 5, the value that the combined orbit and follow style only reaches
      // gradually.
      updateOrbital(v, cam, i, dt, s, 5.0f);
      break;
    // Nothing to do: the camera rides on its parent.
    case CameraTypeClass::Stop:
      break;
    case CameraTypeClass::StraightStop:
      updateStraightStop(v, cam, i, dt, s);
      break;
    case CameraTypeClass::FixedCamera:
      updateFixed(v, cam, i, dt);
      break;
    case CameraTypeClass::OrbitalThatFollows:
      updateOrbitalThatFollows(v, cam, i, dt, s);
      break;
    case CameraTypeClass::ETS_StyleCamera:
      updateEts(v, entry, cam, i, dt, s);
      break;
  }
}

// The sequence is started on the vehicle and runs on over the following frames; this call returns
// without waiting for it.
void VehicleCameras::shake(KoVehicleController& v, float shakeValue, bool returnStartPosition) {
  v.startSequence(shakeSequence(&v, shakeValue, returnStartPosition));
}

void VehicleCameras::shakeForImpact(KoVehicleController& v) {
  const std::vector<CameraTypeClass>& list = v._cameras.vehicleCameras;
  if (s_.indexCamera < 0 || static_cast<size_t>(s_.indexCamera) >= list.size()) return;
  float shakeValue = 0;
  bool returnStartPosition = false;
  CM::shakeParameters(list[static_cast<size_t>(s_.indexCamera)].rotationType,
                      v._cameras.cameraSettings.impactTremor, shakeValue, returnStartPosition);
  // A style or setting that gives no shake starts no sequence.
  if (shakeValue > 0) shake(v, shakeValue, returnStartPosition);
}

// The index is stored unchecked. One outside the list leaves all cameras off, and update() then
// returns early.
void VehicleCameras::select(KoVehicleController& v, int index) {
  s_.indexCamera = index;
  enable(v, index);
}

// Goes back to the first camera in either case; without `live` it is selected but all camera
// objects are switched off.
void VehicleCameras::reset(KoVehicleController& v, bool live) {
  s_.indexCamera = 0;
  enable(v, live ? 0 : -1);
}

void VehicleCameras::next(KoVehicleController& v) {
  const int count = static_cast<int>(v._cameras.vehicleCameras.size());
  // Wraps round: with three cameras the order is 0, 1, 2, 0. An index outside the list also leads
  // to 0, and with an empty list enable() returns without doing anything.
  select(v, (s_.indexCamera >= 0 && s_.indexCamera < count - 1) ? s_.indexCamera + 1 : 0);
}

void VehicleCameras::visit(eng::FieldVisitor& fv) {
  // Only the selected camera is visited; the per-camera state is rebuilt by setUp().
  eng::field(fv, "indexCamera", s_.indexCamera);
}

}  // namespace game
