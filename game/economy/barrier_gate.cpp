// Barrier gates and their volumes (see header).
#include "game/economy/barrier_gate.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/rotation.h"
#include "engine/physics/box_collider.h"
#include "game/economy/game_data.h"

namespace game {

using eng::field;

// The three state flags are visited along with the settings.
void BarrierGate::visit(eng::FieldVisitor& v) {
  field(v, "tempoAnimacao", tempoAnimacao);
  field(v, "grausGirar", grausGirar);
  field(v, "objBloqueio", objBloqueio);
  field(v, "objetoPraRotacionar", objetoPraRotacionar);
  field(v, "temVeiculoEsperando", temVeiculoEsperando);
  field(v, "veiculoAcabouDeSair", veiculoAcabouDeSair);
  field(v, "ehPraLiberar", ehPraLiberar);
}

void BarrierGate::start() {
  if (eng::GameObject* b = objBloqueio.get()) b->setActive(false);
}

// Only sets flags, always as a pair, so the two are not both true after either call; update() acts
// on them.
void BarrierGate::vehicleEntered() {
  temVeiculoEsperando = true;
  veiculoAcabouDeSair = false;
}

void BarrierGate::vehicleLeft() {
  temVeiculoEsperando = false;
  veiculoAcabouDeSair = true;
}

// A vehicle in the lane takes precedence over one that has just left.
BarrierGate::State BarrierGate::state() const {
  if (temVeiculoEsperando) return State::InLane;
  return veiculoAcabouDeSair ? State::Left : State::Idle;
}

void BarrierGate::update() {
  if (temVeiculoEsperando) {
    if (eng::GameObject* b = objBloqueio.get()) b->setActive(true);
    ehPraLiberar = true;
  }
  // Runs after the waiting case, so a departure has the last word on the block and the arm. It
  // holds on every frame until the next entry clears the flag.
  if (veiculoAcabouDeSair) {
    if (eng::GameObject* b = objBloqueio.get()) b->setActive(false);
    ehPraLiberar = false;
    targetAngle_ = 0;
  } else {
    targetAngle_ = ehPraLiberar ? grausGirar : 0.0f;
  }
  eng::GameObject* arm = objetoPraRotacionar.get();
  if (!arm) return;
  // The target has x rotation only, so the arm's local y and z angles ease to 0.
  const eng::Quat target = eng::math::fromEuler({targetAngle_, 0, 0});
  // `tempoAnimacao` acts as a rate, not a duration: at 2 and 0.02 s the arm covers 4% of the
  // remaining turn. The cap at 1 prevents overshoot.
  const float t = std::min(1.0f, tempoAnimacao * eng::Time::deltaTime());
  arm->transform().setLocalRotation(eng::math::slerp(arm->transform().localRotation(), target, t));
}

void GateVolume::awake() {
  if (auto* box = getComponent<eng::BoxCollider>()) box->setIsTrigger(true);
}

// Looks at the tags of the collider's own object and skips empty entries in the list.
bool GateVolume::reactsTo(const eng::Collider& c) const {
  for (std::string_view tag : tags())
    if (!tag.empty() && c.gameObject()->compareTag(tag)) return true;
  return false;
}

// Occupancy is updated before the entry test, so exit volumes track their visitors too. Without a
// gate nothing is signalled or charged, and an AIBus tag on either the touching object or its
// vehicle prevents the charge.
void GateVolume::onTriggerEnter(eng::Collider* other) {
  if (!other || !reactsTo(*other)) return;
  // A vehicle counts once per visit, however many of its colliders carry the tags.
  if (!occupancy_.enter(*other) || !isEntry()) return;
  BarrierGate* g = gate();
  if (!g) return;
  g->vehicleEntered();
  // AI buses open the barrier; only the player's own vehicles pay.
  if (!other->gameObject()->compareTag("AIBus") &&
      !VehicleOccupancy::vehicleOf(*other)->compareTag("AIBus"))
    DataGame::changeMoney(-kCharge, chargeKind());
}

void GateVolume::onTriggerExit(eng::Collider* other) {
  if (!other || !reactsTo(*other)) return;
  // exit() comes first in the condition so that entry volumes also release the vehicle; only the
  // others signal the gate.
  if (!occupancy_.exit(*other) || isEntry()) return;
  if (BarrierGate* g = gate()) g->vehicleLeft();
}

}  // namespace game

namespace game {

// Visits the same field name as GaragemAbre below.
void MepPedagioEntrada::visit(eng::FieldVisitor& v) {
  eng::field(v, "scriptPedagio", scriptPedagio);
}

void GaragemAbre::visit(eng::FieldVisitor& v) {
  eng::field(v, "scriptPedagio", scriptPedagio);
}

}  // namespace game
