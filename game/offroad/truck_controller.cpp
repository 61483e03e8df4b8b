/*
 * Drives a truck through its wheel colliders. Move and InputKeyboard store the steering, throttle
 * and brake values; fixedUpdate turns them into torque and steering angles, then refreshes the
 * revs, wheel meshes, particles and scene statistics. The per-frame update measures speed and
 * direction of travel from the rigidbody, and both the physics step and the gear sequence read
 * those results. The gear sequence is started once and picks currentGear, which in turn selects
 * the torque ratio and the revs. start must come first, since it fetches the rigidbody and brings
 * the gear values into range.
 */
#include "game/offroad/truck_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/rotation.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/particle_system.h"
#include "game/offroad/truck_audio.h"
#include "game/offroad/truck_bands.h"
#include "game/offroad/truck_stats.h"

namespace game {

namespace {

constexpr int kNightMode = 3;  // the "NightMode" value of a night run

// The match is a case-sensitive substring: "Garage2" counts, "garage" does not. An object without
// a scene counts as not being in one.
bool sceneIsGarage(const eng::GameObject* go) {
  const eng::Scene* scene = go ? go->scene() : nullptr;
  return scene && scene->name().find("Garage") != std::string::npos;
}

}  // namespace

// Each key is the member's exact spelling, `reverseAlram` and `Reversng` included. Private state
// such as the hand brake and the shift counts is not visited.
void TruckController::visit(eng::FieldVisitor& v) {
  eng::field(v, "canControl", canControl);
  eng::field(v, "Wheel_Colliders", Wheel_Colliders);
  eng::field(v, "extra_Rear_Left_WC", extra_Rear_Left_WC);
  eng::field(v, "extra_Rear_Right_WC", extra_Rear_Right_WC);
  eng::field(v, "Wheel_Transforms", Wheel_Transforms);
  eng::field(v, "extra_Rear_Left_T", extra_Rear_Left_T);
  eng::field(v, "extra_Rear_Right_T", extra_Rear_Right_T);
  eng::field(v, "MaxSpeed", MaxSpeed);
  eng::field(v, "numberOfGears", numberOfGears);
  eng::field(v, "GearShiftDelay", GearShiftDelay);
  eng::field(v, "currentGear", currentGear);
  eng::field(v, "GearFactor", GearFactor);
  eng::field(v, "rigid", rigid);
  eng::field(v, "Revs", Revs);
  eng::field(v, "backLights", backLights);
  eng::field(v, "frontLight", frontLight);
  eng::field(v, "backLightMaterial", backLightMaterial);
  eng::field(v, "SteeringWheelTransform", SteeringWheelTransform);
  eng::field(v, "CurrentSpeed", CurrentSpeed);
  eng::field(v, "reverseAlram", reverseAlram);
  eng::field(v, "audioTruck", audioTruck);
  eng::field(v, "motorPower", motorPower);
  eng::field(v, "brakePower", brakePower);
  eng::field(v, "maxSteer", maxSteer);
  eng::field(v, "minSteer", minSteer);
  eng::field(v, "steerInput", steerInput);
  eng::field(v, "motorInput", motorInput);
  eng::field(v, "brakeInput", brakeInput);
  eng::field(v, "CentreOfMass", CentreOfMass);
  eng::field(v, "smoke", smoke);
  eng::field(v, "roadParticle", roadParticle);
  eng::field(v, "smokeSpeedLimit", smokeSpeedLimit);
  eng::field(v, "gearRatio", gearRatio);
  eng::field(v, "Reversng", Reversng);
  eng::field(v, "velocity", velocity);
  eng::field(v, "localVel", localVel);
  eng::field(v, "isGrounded", isGrounded);
  eng::field(v, "steeringWheelAxis", steeringWheelAxis);
}

void TruckController::start() {
  if (eng::GameObject* light = frontLight.get()) {
    const bool night = eng::PreferenceStore::instance().getInt("NightMode") == kNightMode;
    light->setActive(night && !sceneIsGarage(gameObject()));
  }
  audioTruck = gameObject()->getComponent<TruckAudio>();
  if (eng::GameObject* wheel = SteeringWheelTransform.get())
    steeringWheelRest_ = wheel->transform().localRotation();
  // The centre of mass goes to the body that the first wheel is attached to, which is looked up
  // separately from `rigid`.
  if (eng::WheelCollider* front = Wheel_Colliders.empty() ? nullptr : Wheel_Colliders[0].get())
    if (eng::Rigidbody* body = front->attachedRigidbody()) body->setCenterOfMass(CentreOfMass);
  rigid = gameObject()->getComponent<eng::Rigidbody>();
  // This must precede the clamp below: with 0 gears its upper bound would be -1, under the lower
  // bound of 0, which std::clamp does not allow.
  if (numberOfGears < 1) {
    eng::Log::warning("TruckController '" + name() + "': numberOfGears " +
                      std::to_string(numberOfGears) + " is below 1; one band is used");
    numberOfGears = 1;
  }
  currentGear = std::clamp(currentGear, 0, numberOfGears - 1);
  startSequence(gearSequence());
  for (auto& l : backLights)
    if (eng::Light* light = l.get()) light->intensity = 0;
  if (eng::Material* m = backLightMaterial.get()) m->setFloat("_Intensity", 0);
  TruckStats::of(*gameObject()->scene()).addTruck(this);
}

// The steering wheel is posed before the body check, so it still turns without a rigidbody, while
// the speed fields then keep their last values.
void TruckController::update() {
  eng::Rigidbody* body = rigid.get();
  if (eng::GameObject* wheel = SteeringWheelTransform.get()) {
    const eng::WheelCollider* front = Wheel_Colliders.empty() ? nullptr : Wheel_Colliders[0].get();
    const float angle = front ? front->steerAngle : 0.0f;
    // The turn is applied to the rest rotation, not to the current one, so it does not build up
    // over frames. A steer angle of 25 degrees gives -150 degrees at the steering wheel.
    wheel->transform().setLocalRotation(
        steeringWheelRest_ * eng::math::angleAxis(kSteerWheelTurns * angle, steeringWheelAxis));
  }
  if (!body) return;
  velocity = body->velocity();
  CurrentSpeed = glm::length(velocity) * truck::kMphPerMs;
  localVel = transform().inverseTransformDirection(velocity);
  // Standing still counts as reversing, because z is then 0.
  Reversng = localVel.z <= 0;
}

// With three ratios, band 5 gets gearRatio[2]. The flag limits the warning to one per truck, as
// this can run at each physics step.
float TruckController::ratioFor(int gear) {
  if (gear >= 0 && gear < static_cast<int>(gearRatio.size())) return gearRatio[gear];
  if (!ratioWarned_) {
    ratioWarned_ = true;
    eng::Log::warning("TruckController '" + name() + "': no gear ratio for band " +
                      std::to_string(gear) + " (" + std::to_string(gearRatio.size()) +
                      " given); the last one given is used");
  }
  return gearRatio.empty() ? 1.0f : gearRatio.back();
}

bool TruckController::braking() const {
  // Without control the truck stands on its brakes, whatever the keys do.
  return !canControl || handBrake_ || eng::Input::getKey(eng::KeyCode::Space);
}

void TruckController::fixedUpdate() {
  const float dt = eng::Time::deltaTime();
  if (!canControl) {
    brakeInput = brakePower;
    motorInput = 0;
  }
  // Slots stay null when the list is shorter than four or a handle is empty, so each use below
  // checks its pointer.
  eng::WheelCollider* w[4] = {};
  for (size_t i = 0; i < 4 && i < Wheel_Colliders.size(); ++i) w[i] = Wheel_Colliders[i].get();

  float torque = motorPower * motorInput;
  // Reverse, and pulling away from rest, use the plain motor torque without a band ratio.
  if (!Reversng) torque *= ratioFor(currentGear);
  const bool brake = braking();
  for (eng::WheelCollider* driven : {w[2], w[3]}) {
    if (!driven) continue;
    // Motor and brake torque exclude each other, so the engine never works against the brakes. A
    // negative brake input is raised to 0.
    driven->motorTorque = brake ? 0.0f : torque;
    driven->brakeTorque = brake ? std::max(0.0f, brakeInput) : 0.0f;
  }
  // Steering reads the body's velocity directly, in metres per second, while MaxSpeed is in mph.
  const float speedMs = rigid ? glm::length(rigid->velocity()) : 0.0f;
  const float steer = truck::steerAngle(dt, steerInput, speedMs, MaxSpeed, minSteer, maxSteer);
  for (eng::WheelCollider* steered : {w[0], w[1]})
    if (steered) steered->steerAngle = steer;
  updateRevs(dt);

  // Only the first front wheel decides this, and the gear sequence changes gear only while it is
  // true.
  isGrounded = w[0] && w[0]->isGrounded();
  poseWheels();
  updateParticles();
  TruckStats::of(*gameObject()->scene()).sample(*this, dt);
}

void TruckController::updateRevs(float dt) {
  const float f = truck::speedFraction(CurrentSpeed, MaxSpeed);
  const float d = truck::bandPosition(f, currentGear, numberOfGears);
  // Moves GearFactor part of the way to its target: at dt 0.02 the share is 0.1, so a target of 1
  // gives 0.1, then 0.19. The clamp stops a step longer than 0.2 s from overshooting.
  GearFactor += (d - GearFactor) * std::clamp(dt * kGearFactorRate, 0.0f, 1.0f);
  Revs = truck::revs(currentGear, numberOfGears, GearFactor);
}

void TruckController::poseWheels() {
  auto pose = [](eng::WheelCollider* wc, eng::GameObject* mesh) {
    if (!wc || !mesh) return;
    eng::Vec3 pos;
    eng::Quat rot;
    wc->getWorldPose(pos, rot);
    mesh->transform().setPositionAndRotation(pos, rot);
  };
  for (size_t i = 0; i < Wheel_Colliders.size() && i < Wheel_Transforms.size(); ++i)
    pose(Wheel_Colliders[i].get(), Wheel_Transforms[i].get());
  pose(extra_Rear_Left_WC.get(), extra_Rear_Left_T.get());
  pose(extra_Rear_Right_WC.get(), extra_Rear_Right_T.get());
}

// At most one condition holds: with the limit at 30 mph, exhaust shows below 30 under forward
// throttle, and dust from exactly 30 upwards.
void TruckController::updateParticles() {
  eng::ParticleSystem* exhaust = smoke.get();
  eng::ParticleSystem* dust = roadParticle.get();
  const bool fast = CurrentSpeed >= smokeSpeedLimit;
  if (exhaust) exhaust->setEmissionEnabled(!fast && motorInput > 0);
  if (dust) dust->setEmissionEnabled(fast);
}

void TruckController::takeThrottle(float throttle) {
  // At or above the top speed only braking or reversing is taken.
  motorInput = CurrentSpeed < MaxSpeed ? throttle : std::min(throttle, 0.0f);
}

// Steering and throttle are clamped here, but the brake is stored as given. Without control the
// steering input keeps its last value.
void TruckController::Move(float steer, float throttle, float brake) {
  if (!canControl) {
    brakeInput = brakePower;
    motorInput = 0;
    return;
  }
  steerInput = std::clamp(steer, -1.0f, 1.0f);
  takeThrottle(std::clamp(throttle, -1.0f, 1.0f));
  brakeInput = brake;
}

// Replaces all three inputs, as Move does, so the later of the two calls decides.
void TruckController::InputKeyboard() {
  if (!canControl) {
    brakeInput = brakePower;
    motorInput = 0;
    return;
  }
  steerInput = std::clamp(eng::Input::getAxis("Horizontal"), -1.0f, 1.0f);
  takeThrottle(std::clamp(eng::Input::getAxis("Vertical"), -1.0f, 1.0f));
  brakeInput = eng::Input::getKey(eng::KeyCode::Space) ? brakePower : 0.0f;
}

void TruckController::setEngineVolume(float volume) {
  if (TruckAudio* a = audioTruck.get())
    if (eng::AudioSource* s = a->audioSource.get()) s->volume = volume;
}

// Runs for as long as the sequence lives and moves one band per shift. No other decision is made
// during a shift, so climbing five bands at a delay of 0.3 s takes at least 1.5 s.
eng::Sequence TruckController::gearSequence() {
  for (;;) {
    if (Reversng) {
      // Reversing drops straight to the first band, with no shift sound, delay or count.
      if (isGrounded) currentGear = 0;
    } else if (isGrounded) {
      const float f = truck::speedFraction(CurrentSpeed, MaxSpeed);
      const truck::ShiftDecision d = truck::shiftFor(f, currentGear, numberOfGears);
      if (d.down) {
        setEngineVolume(kDownshiftVolume);
        if (TruckAudio* a = audioTruck.get()) a->ChangeGear();
        co_await eng::nextFrame();
        setEngineVolume(1);
        // The limits are applied again after the wait, since currentGear is public and may have
        // changed meanwhile.
        currentGear = std::max(0, currentGear - 1);
        ++downshifts_;
        ++TruckStats::of(*gameObject()->scene()).downshifts;
      }
      if (d.up && currentGear < numberOfGears - 1) {
        setEngineVolume(kUpshiftVolume);
        if (TruckAudio* a = audioTruck.get()) a->ChangeGear();
        co_await eng::wait(GearShiftDelay);
        setEngineVolume(1);
        currentGear = std::min(numberOfGears - 1, currentGear + 1);
        // Each shift is counted twice, once for this truck and once in the scene's total.
        ++upshifts_;
        ++TruckStats::of(*gameObject()->scene()).upshifts;
      }
    }
    co_await eng::wait(kGearTick);
  }
}

}  // namespace game
