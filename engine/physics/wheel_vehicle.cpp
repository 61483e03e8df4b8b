/*
 * Solves the suspension, tire forces and spin of one body's wheels in each physics step. step
 * casts the enabled wheels, fixes their contact directions and effective masses, then runs
 * sub-steps on local copies of the body's velocity; only the summed impulses reach Bullet. wheels_
 * and work_ run in parallel by index, so adding or removing a wheel resizes both. Changes to
 * wheels or mass properties set sprungDirty_, and the next step shares out the sprung masses
 * before using them. afterStep must follow step, because it places the wheels for the body's new
 * pose from the contacts left in work_.
 */
#include "engine/physics/wheel_vehicle.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/math/rotation.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_collider.h"
#include "engine/physics/physics_wheel.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/sprung_mass.h"

namespace eng {

namespace {

using WheelVehicleCurve = WheelVehicle::TireCurve;

constexpr int kMaxSubsteps = 100;
// Below this patch speed (m/s) the tire holds like static friction instead of creeping.
constexpr float kStickSpeed = 0.3f;
// Numerical guard on wheel spin (rad/s, about 190 000 rpm).
constexpr float kMaxWheelSpeed = 2.0e4f;
// Fraction of a suspension overshoot past full compression removed per second of steps.
constexpr float kBumpStopBias = 0.2f;
constexpr float kMaxBumpStopSpeed = 1.0f;  // m/s
// Ground steeper than this against the strut (cosine) does not carry the wheel.
constexpr float kMinUpDotNormal = 0.1f;
constexpr float kTiny = 1e-12f;

// Holds rows, as btMatrix3x3::getRow returns them, so a product is three dot products. glm
// matrices are column-major and would need the transpose.
struct Mat3 {
  Vec3 r0, r1, r2;
  Vec3 operator*(Vec3 v) const { return {glm::dot(r0, v), glm::dot(r1, v), glm::dot(r2, v)}; }
};

Mat3 fromBt(const btMatrix3x3& m) {
  return {bt::fromBt(m.getRow(0)), bt::fromBt(m.getRow(1)), bt::fromBt(m.getRow(2))};
}

// Coefficient (with stiffness) at a slip given in units of the extremum slip (>= 0).
float curveAt(const WheelVehicleCurve& c, float normalised) {
  // Normalised 1 is the extremum. With a value of 1.5 and a stiffness of 1, a slip of 0.5 gives
  // 1.5 · 0.5 · 1.5 = 1.125.
  if (normalised <= 1.0f) return c.stiffness * c.extremumValue * normalised * (2.0f - normalised);
  // The product with extremumSlip is the slip past the extremum in m/s; invFalling maps it to 0..1
  // across the falling piece. An invFalling of 0 means there is no such piece, and the curve goes
  // straight to the asymptote.
  float w = (normalised - 1.0f) * c.extremumSlip * c.invFalling;
  if (c.invFalling == 0.0f || w >= 1.0f) return c.stiffness * c.asymptoteValue;
  return c.stiffness *
         (c.extremumValue + (c.asymptoteValue - c.extremumValue) * w * w * (3.0f - 2.0f * w));
}

// Applies the same slip floor and ordering as WheelFrictionCurve::evaluate, so that the
// reciprocals stay finite. The peak includes the stiffness.
WheelVehicleCurve curveOf(const WheelFrictionCurve& c) {
  WheelVehicleCurve k;
  k.extremumSlip = std::max(c.extremumSlip, 0.001f);
  k.invExtremumSlip = 1.0f / k.extremumSlip;
  float falling = std::max(c.asymptoteSlip, k.extremumSlip) - k.extremumSlip;
  k.invFalling = falling > 1e-6f ? 1.0f / falling : 0.0f;
  k.extremumValue = c.extremumValue;
  k.asymptoteValue = c.asymptoteValue;
  k.stiffness = c.stiffness;
  k.peak = c.peak() * c.stiffness;
  return k;
}

struct TireInput {
  float load;         // N
  float slipF;        // m/s
  float slipS;        // m/s
  float patchSpeed2;  // (m/s)² of the contact patch over the ground
  float stopF;        // force along forward that would cancel slipF within the sub-step, N
  float stopS;        // force along sideways that would cancel slipS within the sub-step, N
};

// Tire forces along forward and sideways (N) from the two curves.
inline void tireForces(const WheelVehicleCurve& fc, const WheelVehicleCurve& sc,
                       const TireInput& in, float& outF, float& outS) {
  outF = outS = 0;
  // Written as a negation so that a NaN load also yields no force.
  if (!(in.load > 0.0f)) return;
  // Each slip is measured in units of its own extremum, which makes the two directions comparable.
  // A forward slip of 1.0 on an extremum of 1.0 and a sideways slip of 0.2 on one of 0.2 both give
  // 1. Combined they give 1.41, past both peaks, and each direction keeps 0.71 of its curve.
  float nf = in.slipF * fc.invExtremumSlip, ns = in.slipS * sc.invExtremumSlip;
  float combined2 = nf * nf + ns * ns;
  // Sliding: both curves at the combined slip, shared by the normalised slip directions.
  float curveF = 0, curveS = 0;
  if (combined2 > 1e-18f) {
    float combined = std::sqrt(combined2);
    float share = in.load / combined;
    curveF = curveAt(fc, combined) * share * std::fabs(nf);
    curveS = curveAt(sc, combined) * share * std::fabs(ns);
  }
  float magF = curveF, magS = curveS;
  if (in.patchSpeed2 < kStickSpeed * kStickSpeed) {
    // Sticking: what stops the patch, inside the ellipse of the peak grips.
    float peakF = fc.peak * in.load, peakS = sc.peak * in.load;
    float stickF = peakF > 0 ? std::fabs(in.stopF) : 0.0f;
    float stickS = peakS > 0 ? std::fabs(in.stopS) : 0.0f;
    float q = (peakF > 0 ? (stickF / peakF) * (stickF / peakF) : 0.0f) +
              (peakS > 0 ? (stickS / peakS) * (stickS / peakS) : 0.0f);
    // q above 1 lies outside the ellipse. Stop forces of 3 and 4 times the peaks give q = 25 and
    // are scaled by 1/5, to 0.6 and 0.8 of the peaks, which is just on its edge.
    if (q > 1.0f) {
      float k = 1.0f / std::sqrt(q);
      stickF *= k;
      stickS *= k;
    }
    // Fades from pure sticking at rest to the plain curves at kStickSpeed, so the force does not
    // jump there. At 0.15 m/s both count half.
    float stick = 1.0f - std::sqrt(in.patchSpeed2) / kStickSpeed;
    magF += (stickF - curveF) * stick;
    magS += (stickS - curveS) * stick;
  }
  // Never more than cancels the slip in this sub-step: no overshoot at any step length.
  magF = std::min(magF, std::fabs(in.stopF));
  magS = std::min(magS, std::fabs(in.stopS));
  // Forward slip is wheel speed minus ground speed, so the force on the body points along it.
  // Sideways slip is the patch's own motion, so the force points against it.
  outF = std::copysign(magF, in.slipF);
  outS = -std::copysign(magS, in.slipS);
}

}  // namespace

WheelVehicle::WheelVehicle(PhysicsBody& body) : body_(&body), world_(body.world()) {
  if (world_) world_->registerVehicle(this);
}

WheelVehicle::~WheelVehicle() {
  // The wheels are not owned here and can outlive the vehicle, so their pointers back are cleared.
  for (PhysicsWheel* w : wheels_) {
    w->vehicle_ = nullptr;
    w->body_ = nullptr;
    w->clearHit();
  }
  if (world_) world_->unregisterVehicle(this);
}

void WheelVehicle::bodyDestroyed() {
  for (PhysicsWheel* w : wheels_) {
    w->vehicle_ = nullptr;
    w->body_ = nullptr;
    w->clearHit();
  }
  // With wheels_ empty, step and afterStep return before they touch the body.
  wheels_.clear();
  work_.clear();
}

void WheelVehicle::worldDestroyed() {
  for (PhysicsWheel* w : wheels_) w->worldDestroyed();
  wheels_.clear();
  // A null world_ also keeps the destructor from unregistering with a world that is gone.
  world_ = nullptr;
}

void WheelVehicle::addWheel(PhysicsWheel* w) {
  // A wheel listed twice would be solved twice and push the body with double force.
  if (std::find(wheels_.begin(), wheels_.end(), w) != wheels_.end()) return;
  wheels_.push_back(w);
  work_.resize(wheels_.size());
  sprungDirty_ = true;
}

void WheelVehicle::removeWheel(PhysicsWheel* w) {
  auto it = std::find(wheels_.begin(), wheels_.end(), w);
  if (it == wheels_.end()) return;
  wheels_.erase(it);
  work_.resize(wheels_.size());
  w->vehicle_ = nullptr;
  sprungDirty_ = true;
  if (wheels_.empty() && body_) body_->wheelsGone();
}

void WheelVehicle::configureSubsteps(float speedThreshold, int stepsBelow, int stepsAbove) {
  if (!std::isfinite(speedThreshold) || speedThreshold < 0 || stepsBelow < 1 || stepsAbove < 1 ||
      stepsBelow > kMaxSubsteps || stepsAbove > kMaxSubsteps)
    Log::warning(
        "Physics: wheel sub-steps need a threshold >= 0 and 1 to 100 steps; values clamped");
  // A non-finite threshold keeps the previous one. A negative one becomes 0, at which stepsBelow_
  // is not used, because no speed is below 0.
  speedThreshold_ =
      std::isfinite(speedThreshold) ? std::max(speedThreshold, 0.0f) : speedThreshold_;
  stepsBelow_ = std::clamp(stepsBelow, 1, kMaxSubsteps);
  stepsAbove_ = std::clamp(stepsAbove, 1, kMaxSubsteps);
}

// The positions go in relative to the centre of mass and flattened to x and z, for the enabled
// wheels only. The masses come back in that same order, so the second loop must skip the same
// wheels, with k counting just the enabled ones. Disabled wheels get 0.
void WheelVehicle::updateSprungMasses() {
  sprungDirty_ = false;
  scratchPositions_.clear();
  Vec3 com = body_->centerOfMass();
  for (PhysicsWheel* w : wheels_)
    if (w->enabled_) {
      Vec3 p = w->localPose_.position - com;
      scratchPositions_.push_back(Vec2(p.x, p.z));
    }
  computeSprungMasses(scratchPositions_, body_->mass(), scratchMasses_);
  size_t k = 0;
  for (PhysicsWheel* w : wheels_) w->sprungMass_ = w->enabled_ ? scratchMasses_[k++] : 0.0f;
}

void WheelVehicle::cast(PhysicsWheel& w, Work& k, const RigidPose& frame) {
  (void)frame;
  float r = w.radius_;
  float travel = w.suspensionDistance_;
  // Start one radius above the top, so that a suspension driven past full compression
  // still finds its ground; reach far enough for ground tilted against the strut.
  float lift = r;
  PhysicsRaycastHit hit;
  QueryFilter filter{world_->layers().collisionMask(w.layer_), QueryTriggerInteraction::Ignore,
                     body_};
  if (!world_->raycast(k.top + k.up * lift, -k.up, lift + travel + 2.0f * r, &hit, filter)) return;
  float upDotN = glm::dot(k.up, hit.normal);
  if (upDotN < kMinUpDotNormal) return;
  // The wheel centre stays one radius from the ground plane along its normal, which is r / upDotN
  // along the strut. With r = 0.5 and a cosine of 0.8 that is 0.625 m; the cap of 2r takes over
  // below a cosine of 0.5.
  float alongUp = std::min(r / upDotN, 2.0f * r);
  // How far the wheel centre hangs below the suspension top. On flat ground with r = 0.5, a hit at
  // 1.2 m gives 1.2 - 0.5 - 0.5 = 0.2 m.
  float extension = hit.distance - lift - alongUp;
  // The ground is out of reach even at full travel, so the wheel stays airborne.
  if (extension > travel) return;
  k.grounded = true;
  k.point = hit.point;
  k.normal = hit.normal;
  k.upDotN = upDotN;
  k.radiusAlongUp = alongUp;
  k.ground = hit.collider;
  k.groundBody = hit.body;
  // Negative values are kept, down to one radius, because the bump stop in step works on the
  // overshoot.
  k.extension = std::max(extension, -lift);
}

void WheelVehicle::step(float dt) {
  if (!body_ || !world_ || wheels_.empty() || !body_->enabled()) return;
  if (sprungDirty_) updateSprungMasses();
  PhysicsBody& b = *body_;
  btRigidBody& rb = *b.rb_;
  bool dynamic = !b.isKinematic();
  float invMass = dynamic ? 1.0f / b.mass() : 0.0f;
  // Bullet's per-axis factors are 0 on a locked axis. They are multiplied into each change of v
  // and w, so the private copy moves only where the real body can.
  Vec3 linF = bt::fromBt(rb.getLinearFactor());
  Vec3 angF = bt::fromBt(rb.getAngularFactor());
  Mat3 invI = fromBt(rb.getInvInertiaTensorWorld());
  Vec3 com = b.worldCenterOfMass();
  Vec3 v = b.velocity();
  Vec3 w = b.angularVelocity();
  float gravity = glm::length(world_->gravity());
  Vec3 accLin(0), accAng(0);
  if (dynamic) {
    // These accelerations act on the private copy only, so that suspension and tires answer them
    // in the same step. They are not part of the impulses handed to the body at the end.
    accLin = ((b.useGravity() ? world_->gravity() : Vec3(0)) + b.stepForce_ * invMass) * linF;
    accAng = (invI * b.stepTorque_) * angF;
  }
  // Chosen once from the speed at the start of the step. With the defaults and a dt of 0.02 s, 3
  // m/s gives 8 sub-steps of 0.0025 s and 10 m/s gives 4 of 0.005 s.
  int n = glm::length(v) < speedThreshold_ ? stepsBelow_ : stepsAbove_;
  n = std::clamp(n, 1, kMaxSubsteps);
  lastSubsteps_ = n;
  float h = dt / float(n);
  float invH = 1.0f / h;

  RigidPose frame = b.pose();
  for (size_t i = 0; i < wheels_.size(); ++i) {
    PhysicsWheel& wh = *wheels_[i];
    Work& k = work_[i];
    // Cleared for disabled wheels too, so that no contact of an earlier step is left for the later
    // loops.
    k = Work{};
    k.active = wh.enabled_;
    if (!k.active) continue;
    RigidPose top = frame * wh.localPose_;
    Quat steer = math::angleAxis(wh.steerAngle_, Vec3(0, 1, 0));
    k.top = top.position;
    k.up = top.rotation * Vec3(0, 1, 0);
    Vec3 heading = top.rotation * (steer * Vec3(0, 0, 1));
    k.axle = top.rotation * (steer * Vec3(1, 0, 0));
    cast(wh, k, frame);
    if (!k.grounded) continue;
    Vec3 f = heading - k.normal * glm::dot(heading, k.normal);
    // A heading almost parallel to the normal leaves nothing to normalize; the axle crossed with
    // the normal still gives a direction in the ground plane.
    if (glm::dot(f, f) < 1e-8f) f = glm::cross(k.axle, k.normal);
    k.forward = glm::normalize(f);
    k.sideways = glm::normalize(glm::cross(k.normal, k.forward));
    float rest = wh.suspensionDistance_ * (1.0f - wh.spring_.targetPosition);
    // The force acts at the base of the wheel at rest, raised by forceAppPointDistance_. With the
    // default settings that is 0.15 + 0.5 - 0 = 0.65 m below the top.
    k.applyAt = k.top - k.up * (rest + wh.radius_ - wh.forceAppPointDistance_);
    Vec3 arm = k.applyAt - com;
    // For a unit impulse along dir at applyAt, rotX is the change in angular velocity and inv the
    // speed that point gains along dir. An inv of 0.001 means 1 N·s adds 0.001 m/s.
    auto axis = [&](Vec3 dir, Vec3& armX, Vec3& rotX, float& inv) {
      armX = glm::cross(arm, dir);
      rotX = (invI * armX) * angF;
      inv = invMass * glm::dot(dir, dir * linF) + glm::dot(armX, rotX);
    };
    axis(k.normal, k.armN, k.rotN, k.invN);
    axis(k.forward, k.armF, k.rotF, k.invF);
    axis(k.sideways, k.armS, k.rotS, k.invS);
    if (k.groundBody) k.groundVelocity = k.groundBody->pointVelocity(k.point);
    // Fixed for the step: the sub-steps subtract them from the body's own point velocity.
    k.groundN = glm::dot(k.normal, k.groundVelocity);
    k.groundF = glm::dot(k.forward, k.groundVelocity);
    k.groundS = glm::dot(k.sideways, k.groundVelocity);
    float inertia = wh.inertia();
    float r = wh.radius_;
    k.spinPerForce = h * r / inertia;
    // A force F changes the slip by h·F·(invF + r²/I) in a sub-step, from the body's motion and
    // the wheel's spin together; this is the inverse. A locked wheel cannot change its spin, so
    // the r²/I term drops out below. kTiny keeps the divisions finite when the body cannot move.
    k.stopFree = 1.0f / (h * (k.invF + r * r / inertia) + kTiny);
    k.stopLocked = 1.0f / (h * k.invF + kTiny);
    k.stopSide = 1.0f / (h * k.invS + kTiny);
    k.holdScale = inertia / h;
    // The wheel's share of the weight, so at the rest extension the suspension carries it whatever
    // the spring rate. With 300 kg and 9.81 m/s² that is 2943 N; a spring of 35000 N/m adds 1750 N
    // when 0.05 m shorter.
    k.preload = wh.sprungMass_ * gravity;
    k.spring = wh.spring_.spring;
    // Force per m/s of compression. The spring term accounts for the travel made during the
    // sub-step itself: with the default spring and h = 0.0025 s it is 87.5 + 4500 = 4587.5.
    k.gain = wh.spring_.spring * h + wh.spring_.damper;
    k.rest = wh.suspensionDistance_ * (1.0f - wh.spring_.targetPosition);
    k.invUpDotN = 1.0f / k.upDotN;
    k.forwardCurve = curveOf(wh.forward_);
    k.sidewaysCurve = curveOf(wh.sideways_);
  }
  // A loop of its own because the one above skips airborne wheels, which still spin and need these
  // values.
  for (size_t i = 0; i < wheels_.size(); ++i) {
    PhysicsWheel& wh = *wheels_[i];
    Work& k = work_[i];
    float inertia = wh.inertia();
    k.driveStep = h * wh.motorTorque_ / inertia;
    k.travel = wh.suspensionDistance_;
    k.radius = wh.radius_;
    k.brakeTorque = wh.brakeTorque_;
    k.omega = wh.omega_;
    // Implicit damping: for a rate of 0 or more the factor stays within 0 and 1, so strong damping
    // slows the wheel without reversing it.
    k.dampingFactor = 1.0f / (1.0f + h * wh.dampingRate_ / inertia);
    k.brakeStep = h * wh.brakeTorque_ / inertia;
  }

  // The suspension forces of all grounded wheels are solved together, implicitly in spring
  // and damper: (I + gain·h·W) F = preload + spring·offset + gain·compressionSpeed, with W
  // the coupling of the wheels through the body. The matrix holds for the whole step.
  grounded_.clear();
  for (size_t i = 0; i < wheels_.size(); ++i)
    if (work_[i].active && work_[i].grounded) grounded_.push_back(int(i));
  size_t m = grounded_.size();
  // Gauss-Jordan on [A | I]; A = I + (positive diagonal)·(semi-definite) needs no pivoting.
  std::vector<float>& a = scratchMatrix_;
  a.assign(m * m, 0.0f);
  inverse_.assign(m * m, 0.0f);
  rhs_.assign(m, 0.0f);
  for (size_t r = 0; r < m; ++r) {
    const Work& kr = work_[size_t(grounded_[r])];
    for (size_t c = 0; c < m; ++c) {
      const Work& kc = work_[size_t(grounded_[c])];
      // Speed gained along wheel r's normal from a unit impulse along wheel c's normal. Multiplied
      // by gain · h it tells how much the force at c relieves the force at r.
      float coupling = invMass * glm::dot(kr.normal, kc.normal * linF) + glm::dot(kr.armN, kc.rotN);
      a[r * m + c] = (r == c ? 1.0f : 0.0f) + kr.gain * h * coupling * kr.invUpDotN;
    }
    inverse_[r * m + r] = 1.0f;
  }
  // Turns a into the identity while inverse_ becomes its inverse, so each sub-step needs just one
  // matrix product.
  for (size_t k = 0; k < m; ++k) {
    float pivot = 1.0f / a[k * m + k];
    for (size_t c = 0; c < m; ++c) {
      a[k * m + c] *= pivot;
      inverse_[k * m + c] *= pivot;
    }
    for (size_t r = 0; r < m; ++r) {
      if (r == k) continue;
      float f = a[r * m + k];
      if (f == 0.0f) continue;
      for (size_t c = 0; c < m; ++c) {
        a[r * m + c] -= f * a[k * m + c];
        inverse_[r * m + c] -= f * inverse_[k * m + c];
      }
    }
  }
  for (size_t i = 0; i < wheels_.size(); ++i) {
    Work& k = work_[i];
    k.linN = k.normal * invMass * linF;
    k.linF = k.forward * invMass * linF;
    k.linS = k.sideways * invMass * linF;
  }
  std::vector<float>& force = scratchForce_;
  force.assign(m, 0.0f);

  for (int s = 0; s < n; ++s) {
    v += accLin * h;
    w += accAng * h;

    // Wheel drive and damping, and the airborne wheels' whole spin.
    for (Work& k : work_) {
      if (!k.active) continue;
      float omega = (k.omega + k.driveStep) * k.dampingFactor;
      // Only airborne wheels are braked here; on the ground the brake is weighed against the tire
      // force further down. With a brakeStep of 5 rad/s, a spin of 3 becomes 0 and one of 8
      // becomes 3.
      if (!k.grounded)
        omega = std::fabs(omega) <= k.brakeStep ? 0.0f : omega - std::copysign(k.brakeStep, omega);
      k.omega = std::clamp(omega, -kMaxWheelSpeed, kMaxWheelSpeed);
    }

    // Suspension.
    for (size_t r = 0; r < m; ++r) {
      Work& k = work_[size_t(grounded_[r])];
      // Positive when the body moves away from the ground, which lowers the force below.
      float vn = glm::dot(k.normal, v) + glm::dot(k.armN, w) - k.groundN;
      // The extension changes in each sub-step, so a wheel grounded by the cast can run out of
      // travel before the step ends.
      k.touching = k.extension <= k.travel + 1e-4f;
      rhs_[r] = k.touching
                    ? k.preload + k.spring * (k.rest - k.extension) - k.gain * vn * k.invUpDotN
                    : 0.0f;
    }
    for (size_t r = 0; r < m; ++r) {
      const float* row = &inverse_[r * m];
      float f = 0;
      for (size_t c = 0; c < m; ++c) f += row[c] * rhs_[c];
      force[r] = f;
    }
    // Impulses are applied only after all forces are known, so they come from one common velocity
    // and do not depend on wheel order.
    for (size_t r = 0; r < m; ++r) {
      Work& k = work_[size_t(grounded_[r])];
      // The matrix still couples wheels that no longer touch, so their solved force is dropped
      // here. Negative forces become 0 because the ground cannot pull.
      float jn = k.touching ? std::max(force[r], 0.0f) * h : 0.0f;
      k.loadStep = jn;
      k.sumN += jn;
      v += k.linN * jn;
      w += k.rotN * jn;
    }
    for (size_t r = 0; r < m; ++r) {
      Work& k = work_[size_t(grounded_[r])];
      float vn = glm::dot(k.normal, v) + glm::dot(k.armN, w) - k.groundN;
      if (k.extension <= 0.0f && k.invN > 0.0f) {
        // Full compression: a hard stop, pushing back out of any overshoot.
        float bias = std::min(-k.extension * kBumpStopBias / dt, kMaxBumpStopSpeed);
        // The impulse that brings vn up to the bias speed, used only when it pushes. With dt =
        // 0.02 s, an overshoot of 0.01 m gives a bias of 0.01 · 0.2 / 0.02 = 0.1 m/s.
        float extra = (bias - vn) / k.invN;
        if (extra > 0.0f) {
          v += k.linN * extra;
          w += k.rotN * extra;
          k.sumN += extra;
          k.loadStep += extra;
          vn += k.invN * extra;
        }
      }
      // Uses the velocity after the suspension impulses, as the implicit solve assumes; invUpDotN
      // converts speed along the normal to speed along the strut.
      k.extension += h * vn * k.invUpDotN;
      k.loadSum += k.loadStep * invH;
    }

    // Tires, in alternating order so that no wheel is always solved first.
    for (size_t q = 0; q < m; ++q) {
      size_t idx = size_t(grounded_[(s & 1) ? m - 1 - q : q]);
      Work& k = work_[idx];
      float r = k.radius;
      float load = k.loadStep * invH;
      float omega = k.omega;
      // v and w already contain the impulses of the wheels solved earlier in this sub-step, which
      // is how the wheels share the body.
      float vf = glm::dot(k.forward, v) + glm::dot(k.armF, w) - k.groundF;
      float vs = glm::dot(k.sideways, v) + glm::dot(k.armS, w) - k.groundS;
      float slipF = omega * r - vf;
      float slipS = vs;
      float patch2 = vf * vf + vs * vs;
      float stopS = -slipS * k.stopSide;
      TireInput in{load, slipF, slipS, patch2, slipF * k.stopFree, stopS};
      float ff, fs;
      tireForces(k.forwardCurve, k.sidewaysCurve, in, ff, fs);
      // Spin after the tire's reaction but before the brake; a tire driving the body forward slows
      // its wheel.
      float omegaFree = omega - ff * k.spinPerForce;
      if (std::fabs(omegaFree) <= k.brakeStep) {
        // The brake stops the wheel within this sub-step. If it can also hold it against the
        // tire of a still wheel, the tire sees a locked wheel.
        TireInput locked{load, -vf, slipS, patch2, -vf * k.stopLocked, stopS};
        float lf, ls;
        tireForces(k.forwardCurve, k.sidewaysCurve, locked, lf, ls);
        // holdScale · omega is the torque that stops the spin in this sub-step, and lf · r is what
        // the tire contributes. A torque of 2000 N·m against a tire at -4000 N and 0.5 m needs
        // 2000 + 2000 = 4000 N·m of brake to lock.
        if (std::fabs(k.holdScale * omega - lf * r) <= k.brakeTorque) {
          ff = lf;
          fs = ls;
          slipF = -vf;
        }
        omega = 0.0f;
      } else {
        omega = omegaFree - std::copysign(k.brakeStep, omegaFree);
      }
      k.omega = std::clamp(omega, -kMaxWheelSpeed, kMaxWheelSpeed);
      float jf = ff * h, js = fs * h;
      v += k.linF * jf + k.linS * js;
      w += k.rotF * jf + k.rotS * js;
      k.sumF += jf;
      k.sumS += js;
      // Overwritten in each sub-step, so the hit reports the slip of the last one, while its force
      // is the average over all of them.
      k.forwardSlip = slipF;
      k.sidewaysSlip = slipS;
    }
  }

  // The step's impulses, summed per wheel along its fixed directions.
  Vec3 totalLin(0), totalAng(0);
  for (size_t i = 0; i < wheels_.size(); ++i) {
    Work& k = work_[i];
    if (!k.active || !k.grounded) continue;
    Vec3 lin = k.normal * k.sumN + k.forward * k.sumF + k.sideways * k.sumS;
    totalLin += lin;
    totalAng += k.armN * k.sumN + k.armF * k.sumF + k.armS * k.sumS;
    k.reaction = -lin;
  }
  if (dynamic) {
    // The totals carry no axis factors, because Bullet applies the linear and angular factors
    // itself in these calls.
    rb.applyCentralImpulse(bt::toBt(totalLin));
    rb.applyTorqueImpulse(bt::toBt(totalAng));
  }
  for (size_t i = 0; i < wheels_.size(); ++i) {
    PhysicsWheel& wh = *wheels_[i];
    Work& k = work_[i];
    if (k.active) wh.omega_ = k.omega;
    float turn = wh.omega_ * dt * 57.2957795f;
    wh.spin_ = std::fmod(wh.spin_ + turn, 360.0f);
    if (wh.spin_ < 0) wh.spin_ += 360.0f;
    // Left outside 0..360 on purpose of continuity: a turn of 10 from 355 gives a spin of 5 and a
    // previous spin of -5, so blending between them goes the short way.
    wh.previousSpin_ = wh.spin_ - turn;
    if (!k.active || !k.grounded) {
      wh.clearHit();
      continue;
    }
    wh.grounded_ = true;
    WheelGroundHit& hit = wh.hit_;
    hit.point = k.point;
    hit.normal = k.normal;
    hit.forwardDir = k.forward;
    hit.sidewaysDir = k.sideways;
    hit.force = k.loadSum / float(n);
    hit.forwardSlip = k.forwardSlip;
    hit.sidewaysSlip = k.sidewaysSlip;
    hit.collider = k.ground;
    hit.colliderId = k.ground ? k.ground->id() : ColliderId{};
    // Ground that can move gets the opposite impulse at the contact point, and is woken because a
    // sleeping body would not respond.
    if (k.groundBody && k.groundBody != body_ && !k.groundBody->isKinematic()) {
      btRigidBody& g = *k.groundBody->rb_;
      g.applyImpulse(bt::toBt(k.reaction), bt::toBt(k.point - k.groundBody->worldCenterOfMass()));
      g.activate(true);
    }
  }
}

void WheelVehicle::afterStep() {
  if (!body_ || wheels_.empty() || !body_->enabled()) return;
  // Place each wheel on its ground for the body's new pose.
  RigidPose frame = body_->pose();
  for (size_t i = 0; i < wheels_.size() && i < work_.size(); ++i) {
    PhysicsWheel& wh = *wheels_[i];
    const Work& k = work_[i];
    // Saved before the new value is written, for airborne wheels as well, which drop to full
    // travel at once.
    wh.previousExtension_ = wh.extension_;
    float travel = wh.suspensionDistance_;
    if (!k.active || !k.grounded) {
      wh.extension_ = travel;
      continue;
    }
    RigidPose top = frame * wh.localPose_;
    Vec3 up = top.rotation * Vec3(0, 1, 0);
    float upDotN = std::max(glm::dot(up, k.normal), kMinUpDotNormal);
    // No second cast: the contact plane from step is reused with the new pose. On flat ground, a
    // top 0.7 m above the plane and a radius of 0.5 give 0.2 m. The clamp hides any overshoot past
    // full compression.
    float s = (glm::dot(top.position - k.point, k.normal) - k.radiusAlongUp * k.upDotN) / upDotN;
    wh.extension_ = std::clamp(s, 0.0f, travel);
  }
}

}  // namespace eng
