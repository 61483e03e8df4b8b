// Wheels: collider set-up, visible wheels, grounded flags, ground-kind matching (tag, surface
// material, dominant terrain texture), friction stiffness per ground kind, and the extra tire
// forces of the tire-slip model.
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/vehicle_tuning.h"

namespace game {

using eng::math::clamp;

namespace {

// Wheel colliders as set up: damping of the spin (N·m per rad/s) and the spring's rest point.
constexpr float kWheelDampingRate = 0.75f;
constexpr float kSpringTargetPosition = 0.5f;
// Slope holding: full weight up to 1 m/s of sliding (squared speeds: (kHoldFade - v²) /
// kHoldSpan), none from about 3.16 m/s; a ground steeper than kSteepestNormalUp (the normal's
// up component) holds with kSteepGroundHold N.
constexpr float kHoldFade = 10;
constexpr float kHoldSpan = 9;
constexpr float kSteepestNormalUp = 0.000001f;
constexpr float kSteepGroundHold = 1000000.0f;
// Tire-slip model. Over the top speed the tire pushes back with this much per kg and m/s;
// the force scale is the spring rate times kForcePerSpringRate per kg; a braked wheel (more
// than kBrakedTorque N·m) keeps at least kBrakedSlipShare of its forward speed as slip, and
// at least kBrakedSlipFloor; otherwise the pedal bounds the slip (kPedalSlipGain, within
// -kPedalSlipGain .. 1) and over the top speed the slip is at least kOverSpeedSlip. Half the
// carried mass's sideways speed is removed per step.
constexpr float kOverSpeedPushPerKg = -0.003f;
constexpr float kForcePerSpringRate = 0.000025f;
constexpr float kBrakedTorque = 10;
constexpr float kBrakedSlipShare = 0.2f;
constexpr float kBrakedSlipFloor = 0.3f;
constexpr float kPedalSlipGain = 2.5f;
constexpr float kOverSpeedSlip = 0.1f;
constexpr float kShortestSlip = 0.00001f;
constexpr float kLateralMassShare = -0.5f;
// The longitudinal tire force acts this many times over, 1 m above the contact.
constexpr float kLongitudinalForceGain = 3;
// Steering harder than this moves the lateral force point forward (helpToTurn).
constexpr float kHelpToTurnDemand = 0.1f;

float round3(float v) {
  return static_cast<float>(eng::math::roundTo(v, 3));
}

void writeCurve(eng::WheelFrictionCurve& c, float exSlip, float exValue, float asSlip,
                float asValue, float stiffness) {
  c.extremumSlip = exSlip;
  c.extremumValue = exValue;
  c.asymptoteSlip = asSlip;
  c.asymptoteValue = asValue;
  c.stiffness = stiffness;
}

}  // namespace

void KoVehicleController::SetWheelCollidersOnStart() {
  for (size_t slot = 0; slot < wheelColliderList.size(); ++slot) {
    eng::WheelCollider* wc = wheelAt(slot);
    if (!wc) continue;
    wc->wheelDampingRate = kWheelDampingRate;
    wc->forceAppPointDistance = _suspension.forceAppPointDistance;
    wc->suspensionSpring.spring = static_cast<float>(_suspension.suspensionHardness);
    wc->suspensionSpring.damper = static_cast<float>(_suspension.suspensionSwing);
    wc->suspensionSpring.targetPosition = kSpringTargetPosition;
    wc->mass = static_cast<float>(_wheels.wheelMass);
    wc->suspensionDistance = _suspension.constVehicleHeightStart;
  }
  if (!_wheels.setFrictionByCode) return;
  // Right front, right rear, left front, left rear, then the extra wheels.
  static constexpr size_t kOrder[4] = {0, 2, 1, 3};
  auto apply = [&](size_t slot) {
    eng::WheelCollider* wc = wheelAt(slot);
    WheelClass* w = wheelRecord(slot);
    if (!wc || !w) return;
    const WheelFrictionClass& f =
        w->useCustomFriction ? w->adjustCustomFriction : _wheels.defaultFriction;
    SetWheelColliderFrictionOnStart(
        *wc, w->useCustomFriction, f.ForwardFriction.ExtremumSlip, f.ForwardFriction.ExtremumValue,
        f.ForwardFriction.AsymptoteSlip, f.ForwardFriction.AsymptoteValue,
        f.SidewaysFriction.ExtremumSlip, f.SidewaysFriction.ExtremumValue,
        f.SidewaysFriction.AsymptoteSlip, f.SidewaysFriction.AsymptoteValue);
  };
  for (size_t slot : kOrder) apply(slot);
  for (size_t slot = 4; slot < wheelColliderList.size(); ++slot) apply(slot);
}

void KoVehicleController::SetWheelColliderFrictionOnStart(
    eng::WheelCollider& wc, bool /*useCustomFriction*/, float fwExtremumSlip, float fwExtremumValue,
    float fwAsymptoteSlip, float fwAsymptoteValue, float swExtremumSlip, float swExtremumValue,
    float swAsymptoteSlip, float swAsymptoteValue) {
  // The caller already picked the custom or default points; stiffness is the standard ground's.
  writeCurve(wc.forwardFriction, fwExtremumSlip, fwExtremumValue, fwAsymptoteSlip, fwAsymptoteValue,
             _groundFriction.standardForwardFriction);
  writeCurve(wc.sidewaysFriction, swExtremumSlip, swExtremumValue, swAsymptoteSlip,
             swAsymptoteValue, _groundFriction.standardSideFriction);
}

void KoVehicleController::UpdateWheelMeshes() {
  for (size_t slot = 0; slot < wheelColliderList.size(); ++slot) {
    eng::WheelCollider* wc = wheelAt(slot);
    WheelClass* w = wheelRecord(slot);
    if (!wc || !w) continue;
    eng::Vec3 pos;
    eng::Quat rot;
    wc->getWorldPose(pos, rot);
    w->wheelWorldPosition = pos;
    if (eng::GameObject* mesh = w->wheelMesh.get())
      mesh->transform().setPositionAndRotation(pos, rot);
  }
}

void KoVehicleController::CheckGroundedWheelsOnFixedUpdate() {
  bool* flags[4] = {&wheelFDIsGrounded, &wheelFEIsGrounded, &wheelTDIsGrounded, &wheelTEIsGrounded};
  int count = 0;
  for (size_t slot = 0; slot < wheelColliderList.size(); ++slot) {
    eng::WheelCollider* wc = wheelAt(slot);
    const bool grounded = wc && wc->isGrounded();
    if (slot < 4) *flags[slot] = grounded;
    if (grounded) ++count;
  }
  groundedWheels = count;
}

// ---------------------------------------------------------------------------------------
// Ground kinds.

bool KoVehicleController::TerrainComposition(const eng::Vec3& p, eng::Terrain* terrain) {
  if (!terrain) terrain = eng::Terrain::activeTerrain();
  if (!terrain) return false;
  terrainData = terrain->terrainData();
  if (!terrainData) return false;
  const eng::Vec3 size = terrainData->size();
  const int width = terrainData->alphamapWidth();
  const int height = terrainData->alphamapHeight();
  if (!(size.x > 0) || !(size.z > 0) || width <= 0 || height <= 0) return false;
  const float fx = (p.x - terrain->position.x) / size.x * static_cast<float>(width);
  const float fz = (p.z - terrain->position.z) / size.z * static_cast<float>(height);
  // Outside the map on either side: a point left of or before the terrain's corner is not in
  // cell 0, even though its coordinate truncates to 0.
  if (!std::isfinite(fx) || !std::isfinite(fz) || fx < 0 || fz < 0) return false;
  const float fxt = std::trunc(fx);
  const float fzt = std::trunc(fz);
  if (fxt >= static_cast<float>(width) || fzt >= static_cast<float>(height)) return false;
  if (!terrainData->getAlphamaps(static_cast<int>(fxt), static_cast<int>(fzt), 1, 1, alphaMaps))
    return false;
  terrainCompositionMix.assign(alphaMaps.begin(), alphaMaps.end());
  return true;
}

int KoVehicleController::GetDominantTerrainTextureInWorldPosition(const eng::Vec3& p) {
  if (!TerrainComposition(p, activeTerrain_optional.get())) {
    terrainCompositionArray.clear();
    return -1;
  }
  terrainCompositionArray.assign(terrainCompositionMix.begin(), terrainCompositionMix.end());
  int best = 0;
  float bestWeight = 0;
  for (size_t i = 0; i < terrainCompositionArray.size(); ++i) {
    if (terrainCompositionArray[i] > bestWeight) {
      bestWeight = terrainCompositionArray[i];
      best = static_cast<int>(i);
    }
  }
  return best;
}

int KoVehicleController::MatchGroundIndex(const eng::WheelHit& hit) {
  const auto& grounds = _groundFriction.grounds;
  if (grounds.empty() || !hit.collider) return -1;
  eng::GameObject* touched = hit.collider->gameObject();
  const bool tagMode = _groundDetection == Tag || _groundDetection == All;
  const bool materialMode = _groundDetection == PhysicMaterial || _groundDetection == All;
  const bool terrainMode = _groundDetection == TerrainTextureIndices || _groundDetection == All;
  // The dominant texture is the same for every entry tried; look it up at most once.
  int texture = -2;
  auto dominantTexture = [&] {
    if (texture == -2) {
      eng::Terrain* terrain = activeTerrain_optional.get();
      texture = (terrain && touched == terrain->gameObject())
                    ? GetDominantTerrainTextureInWorldPosition(hit.point)
                    : -1;
    }
    return texture;
  };
  for (size_t i = 0; i < grounds.size(); ++i) {
    const GroundFrictionSubClass& e = grounds[i];
    if (tagMode && !e.groundTag.empty() && touched && touched->compareTag(e.groundTag))
      return static_cast<int>(i);
    if (materialMode && e.physicMaterial && e.physicMaterial == hit.collider->sharedMaterial)
      return static_cast<int>(i);
    if (terrainMode && !e.terrainTextureIndices.empty()) {
      const int layer = dominantTexture();
      if (layer != -1 && std::find(e.terrainTextureIndices.begin(), e.terrainTextureIndices.end(),
                                   layer) != e.terrainTextureIndices.end())
        return static_cast<int>(i);
    }
  }
  return -1;
}

void KoVehicleController::SetWheelCollidersFrictionFixedUpdate(eng::WheelCollider& wc) {
  eng::WheelHit hit;
  if (!wc.getGroundHit(hit)) return;
  const int ground = MatchGroundIndex(hit);
  float F = _groundFriction.standardForwardFriction;
  float S = _groundFriction.standardSideFriction;
  if (ground >= 0) {
    F = _groundFriction.grounds[static_cast<size_t>(ground)].forwardFriction;
    S = _groundFriction.grounds[static_cast<size_t>(ground)].sidewaysFriction;
  }
  if (wc.forwardFriction.stiffness == F && wc.sidewaysFriction.stiffness == S) return;
  wc.forwardFriction.stiffness = F;
  wc.sidewaysFriction.stiffness = S;
}

// ---------------------------------------------------------------------------------------
// Tire-slip forces.

eng::Vec2 KoVehicleController::WheelLocalVelocity(const eng::WheelHit& hit) const {
  const eng::Rigidbody* rb = ko_Rigidbody.get();
  if (!rb) return {0, 0};
  eng::Vec3 v = rb->getPointVelocity(hit.point);
  v = eng::math::projectOnPlane(v, hit.normal);
  return {round3(glm::dot(v, hit.sidewaysDir)), round3(glm::dot(v, hit.forwardDir))};
}

eng::Vec2 KoVehicleController::LocalSurfaceForce(const eng::WheelHit& hit) const {
  const eng::Rigidbody* rb = ko_Rigidbody.get();
  if (!rb) return {0, 0};
  eng::Vec3 v = rb->getPointVelocity(hit.point);
  v = {round3(v.x), round3(v.y), round3(v.z)};
  const eng::Vec3 vt = eng::math::projectOnPlane(v, hit.normal);
  // Full weight up to 1 m/s of sliding, none from about 3.16 m/s.
  const float w = clamp((eng::math::sqrMagnitude(vt) - kHoldFade) / -kHoldSpan, 0, 1);
  if (w == 0) return {0, 0};
  const eng::Vec3 up(0, 1, 0);
  const float d = glm::dot(up, hit.normal);
  eng::Vec3 gt;
  if (d > kSteepestNormalUp) {
    const eng::Vec3 g = up * (hit.force / d);
    gt = eng::math::projectOnPlane(g, hit.normal);
  } else {
    gt = up * kSteepGroundHold;
  }
  return {w * round3(glm::dot(gt, hit.sidewaysDir)), w * round3(glm::dot(gt, hit.forwardDir))};
}

void KoVehicleController::TireSlips(eng::WheelCollider& wc, const eng::WheelHit& hit) {
  const VehiclePhysicsStabilizersClass& st = _vehiclePhysicStabilizers;
  eng::Rigidbody* rb = ko_Rigidbody.get();
  const float mass = static_cast<float>(_vehicleSettings.vehicleMass);

  // Contact speeds and the slope-holding force.
  const eng::Vec2 local = WheelLocalVelocity(hit);
  const float xs = local.x;
  const float xf = local.y;
  const float fs = LocalSurfaceForce(hit).x;
  // Over the top speed the tire pushes against the direction of travel.
  float a = 0;
  if (KMh > static_cast<float>(_vehicleTorque.maxVelocityKMh) && rb)
    a = glm::length(rb->velocity()) * mass * kOverSpeedPushPerKg * eng::math::sign(xf);
  // Slip grows with the pedal and the steering.
  float slip = hit.sidewaysSlip * (pedal.amount + std::fabs(volantDir_horizontalInput));
  // Force scale from the spring rate.
  const float c = st.localSurfaceForce * mass * (wc.suspensionSpring.spring * kForcePerSpringRate);
  // Lower bound of |slip|.
  const float r = c > 0 ? std::fabs(xs * a) / c : 0.0f;
  float bound;
  if (wc.brakeTorque > kBrakedTorque) {
    bound =
        r >= 0 ? std::min(r, std::max(std::fabs(xf * kBrakedSlipShare), kBrakedSlipFloor)) : 0.0f;
  } else {
    bound = std::min(r, clamp(pedal.axis * kPedalSlipGain, -kPedalSlipGain, 1));
    if (bound < kOverSpeedSlip && a != 0) bound = kOverSpeedSlip;
  }
  if (std::fabs(slip) < bound) slip = eng::math::sign(slip) * bound;
  // Direction of the combined slip.
  eng::Vec2 n(xs, slip);
  const float len = glm::length(n);
  n = len > kShortestSlip ? n / len : eng::Vec2(0, 0);
  // Load carried by the wheel.
  const float gy = std::fabs(eng::Physics::gravity().y);
  const float load = gy > 0 ? hit.force / gy : 0.0f;
  const float m = load >= 0 ? std::min(load, wc.sprungMass()) * kLateralMassShare : 0.0f;
  // The slip seen by the forces.
  tireSL = {xs * st.tireSlipsFactor, slip * st.tireSlipsFactor};
  // Lateral: removes half the carried mass's sideways speed per step, plus slope holding.
  const float dt = fixedDeltaTime > 0 ? fixedDeltaTime : kFallbackStep;
  const float lateral = xs * m / dt + fs * st.localSurfaceForce;
  const float latLimit = std::fabs(c * n.x) * st.localSurfaceForce;
  tireFO.x = st.tireSlipsFactor * clamp(lateral, -latLimit, latLimit);
  // Longitudinal: only above the top speed.
  const float lonLimit = std::fabs(c * n.y);
  tireFO.y = clamp(a, -lonLimit, lonLimit) * st.tireSlipsFactor;
  if (!std::isfinite(tireFO.x)) tireFO.x = 0;
  if (!std::isfinite(tireFO.y)) tireFO.y = 0;
}

void KoVehicleController::SetWheelForces(eng::WheelCollider& wc) {
  eng::Rigidbody* rb = ko_Rigidbody.get();
  eng::WheelHit hit;
  if (!rb || !wc.getGroundHit(hit)) return;
  TireSlips(wc, hit);

  const eng::Transform& tr = transform();
  const eng::Vec3 wheelUp = wc.transform().up();
  const float comHeight = rb->centerOfMass().y;
  const float wheelHeight = tr.inverseTransformPoint(wc.transform().position()).y;
  const float h = wc.radius + (comHeight - wheelHeight) +
                  wc.suspensionDistance * (1 - wc.suspensionSpring.targetPosition);
  eng::Vec3 point = hit.point + wheelUp * h * _vehiclePhysicStabilizers.helpToStraightenOut;
  if (std::fabs(volantDir_horizontalInput) > kHelpToTurnDemand && wc.steerAngle != 0 &&
      eng::math::sign(wc.steerAngle) != eng::math::sign(tireSL.x))
    point += hit.forwardDir * _vehiclePhysicStabilizers.helpToTurn;
  rb->addForceAtPosition(hit.sidewaysDir * tireFO.x, point);
  rb->addForceAtPosition(hit.forwardDir * (tireFO.y * kLongitudinalForceGain), hit.point + tr.up());
}

}  // namespace game
