/*
 * Switches a signal between red and green by toggling its lamp objects and its stop box, and
 * remembers when it turned red. It is listed in the scene's traffic statistics only while enabled,
 * which is how the signal for a path is found there.
 */
#include "game/traffic/trx_traffic_lights.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "game/traffic/traffic_stats.h"
#include "game/traffic/trx_path.h"

namespace game {

void TRX_TrafficLights::awake() {
  // The stop box is the signal's own box collider; it never blocks physically, it only
  // stops sensor-equipped cars.
  eng::BoxCollider* box = getComponent<eng::BoxCollider>();
  // Replaces whatever reference the scene data held, even with null when the object has no box.
  TrafficCollider = box;
  if (box) box->setIsTrigger(true);
  // A signal that starts red has made no switch from green, so its red time counts from waking.
  if (!isGreen) redSince_ = eng::Time::time();
}

void TRX_TrafficLights::onEnable() {
  TrafficStats::of(*gameObject()->scene()).addLight(this);
}

void TRX_TrafficLights::onDisable() {
  TrafficStats::of(*gameObject()->scene()).removeLight(this);
}

void TRX_TrafficLights::visit(eng::FieldVisitor& v) {
  eng::field(v, "isGreen", isGreen);
  eng::field(v, "Light_Green", Light_Green);
  eng::field(v, "Light_Red", Light_Red);
  eng::field(v, "TrafficCollider", TrafficCollider);
  eng::field(v, "SameLights", SameLights);
  eng::field(v, "ReverseLights", ReverseLights);
  eng::field(v, "OnlyFor_NotNecessary", OnlyFor_NotNecessary);
}

void TRX_TrafficLights::operations(eng::OperationList& ops) {
  ops.add("Light", this, &TRX_TrafficLights::Light);
}

void TRX_TrafficLights::Light(bool act) {
  // Only a change from green stamps the time; showing red again while already red keeps the
  // original moment. This test must run before isGreen is overwritten.
  if (isGreen && !act) redSince_ = eng::Time::time();
  isGreen = act;
  if (eng::GameObject* g = Light_Green.get()) g->setActive(act);
  if (eng::GameObject* r = Light_Red.get()) r->setActive(!act);
  if (eng::Collider* c = TrafficCollider.get()) c->setEnabled(!act);
}

}  // namespace game
