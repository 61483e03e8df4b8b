/*
 * Derives an engine speed from an AI vehicle's road speed and hands it to the sound mixer. Waking
 * looks up the vehicle and the mixer where they are unset; each update then overwrites the mixer's
 * inputs, or does nothing while either is missing.
 */
#include "game/traffic/traffic_engine_sound.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/type_info.h"
#include "engine/physics/wheel_collider.h"
#include "game/enginesound/som_motor_novo.h"
#include "game/traffic/ai_car_controller.h"

namespace game {

void TrafficEngineSound::visit(eng::FieldVisitor& v) {
  eng::field(v, "car", car);
  eng::field(v, "mixer", mixer);
  eng::field(v, "idleRPM", idleRPM);
  eng::field(v, "shiftRPM", shiftRPM);
  eng::field(v, "gearSpanKmh", gearSpanKmh);
  eng::field(v, "gears", gears);
}

void TrafficEngineSound::awake() {
  if (!car) car = gameObject()->getComponentInParent<AICarController>();
  if (!mixer) mixer = getComponent<SomMotorNovo>();
}

float TrafficEngineSound::engineRPM(float speedKmh) const {
  // The negated test also catches a NaN span, which would otherwise reach the division and the
  // cast below.
  if (!(gearSpanKmh > 0) || gears < 1) return idleRPM;
  const float s = std::max(0.0f, speedKmh);
  const int gear = std::min(gears - 1, static_cast<int>(s / gearSpanKmh));
  // With the defaults, 30 km/h is gear 1 at 0.2 of its span: 2475 + 2025 * 0.2 = 2880 rpm. At 150
  // km/h, past the last gear, the clamp holds shiftRPM.
  const float within = std::clamp((s - gear * gearSpanKmh) / gearSpanKmh, 0.0f, 1.0f);
  // The first gear pulls away from idle; after an upshift the engine drops to about half
  // way and climbs again.
  const float from = gear == 0 ? idleRPM : std::max(idleRPM, 0.55f * shiftRPM);
  return from + (shiftRPM - from) * within;
}

void TrafficEngineSound::update() {
  AICarController* c = car.get();
  SomMotorNovo* m = mixer.get();
  if (!c || !m) return;
  bool pulling = false;
  // One motor wheel with positive torque is enough to count as pulling.
  for (const AICarController::Wheel& w : c->wheels)
    if (const eng::WheelCollider* wc = w.WCollider.get(); wc && w.Motor && wc->motorTorque > 0)
      pulling = true;
  m->engineCurrentRPM = engineRPM(static_cast<float>(c->Speed));
  m->gasPedalPressing = pulling;
  m->isReversing = c->backingOff();
  m->carCurrentSpeed = static_cast<float>(c->Speed);
  m->carMaxSpeed = c->MaxSpeed;
}

void registerTrafficSoundTypes() {
  eng::ComponentRegistry::add<TrafficEngineSound>();
}

}  // namespace game
