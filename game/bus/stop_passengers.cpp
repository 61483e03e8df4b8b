// Stops, walkers and seats (see header).
#include "game/bus/stop_passengers.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "game/bus/passenger_stats.h"

namespace game {

using eng::field;

namespace {
constexpr const char* kBusTag = "Player";
constexpr const char* kWalkerTag = "Passageiro";
constexpr const char* kDoorTag = "Teleporte";

// Gives false for a null collider, so the trigger callbacks can pass their argument on unchecked.
bool tagged(const eng::Collider* other, const char* tag) {
  return other && other->gameObject()->compareTag(tag);
}

// Shows `object` exactly when `shown`; an unset reference is skipped.
void showWhen(eng::Handle<eng::GameObject>& object, bool shown) {
  if (eng::GameObject* o = object.get(); o && o->activeSelf() != shown) o->setActive(shown);
}
}  // namespace

void DestroyPedParado::visit(eng::FieldVisitor& v) {
  field(v, "ToDentro", ToDentro);
  field(v, "PassageiroParado", PassageiroParado);
}

void DestroyPedParado::start() {
  // Gives the scene's stats a raw pointer to this stop; onDestroy() takes it back.
  PassengerStats::of(*gameObject()->scene()).addStop(this);
}

void DestroyPedParado::update() {
  showWhen(PassageiroParado, ToDentro);
}

void DestroyPedParado::onTriggerEnter(eng::Collider* other) {
  // Nothing in this class sets the flag to true again, so the standing passenger stays hidden
  // after the first bus.
  if (tagged(other, kBusTag)) ToDentro = false;
}

void DestroyPedParado::onDestroy() {
  // Tests both the scene and the stats for null, unlike start(), and then withdraws the pointer so
  // that the stats do not keep a destroyed stop.
  if (eng::Scene* scene = gameObject()->scene())
    if (PassengerStats* stats = scene->service<PassengerStats>()) stats->removeStop(this);
}

void AtivarPassageiro::visit(eng::FieldVisitor& v) {
  field(v, "ToDentro", ToDentro);
  field(v, "Passageiro", Passageiro);
}

void AtivarPassageiro::update() {
  showWhen(Passageiro, ToDentro);
}

void AtivarPassageiro::onTriggerEnter(eng::Collider* other) {
  if (tagged(other, kBusTag)) ToDentro = true;
}

void AtivarPassageiro::onTriggerExit(eng::Collider* other) {
  // The object lives on until the end of the frame, so a second bus collider leaving in the same
  // step could arrive here again; removed_ keeps the stop from being counted and destroyed twice.
  if (removed_ || !tagged(other, kBusTag)) return;
  removed_ = true;
  eng::Scene& scene = *gameObject()->scene();
  // Read while ToDentro still tells whether the walker was switched on; a stop that was left
  // without that is destroyed but not counted as served.
  if (ToDentro) ++PassengerStats::of(scene).stopsServed;
  scene.destroy(gameObject());
}

void DestroyPed::onTriggerEnter(eng::Collider* other) {
  if (boarded_ || !tagged(other, kDoorTag)) return;
  // Set before the count and the destroy request, because the walker still receives contacts until
  // it is really removed.
  boarded_ = true;
  eng::Log::info("Item piked up");
  eng::Scene& scene = *gameObject()->scene();
  ++PassengerStats::of(scene).boarded;
  scene.destroy(gameObject());
}

void PassageiroSentado::visit(eng::FieldVisitor& v) {
  field(v, "ToDentro", ToDentro);
  field(v, "Passageiro", Passageiro);
}

void PassageiroSentado::start() {
  PassengerStats::of(*gameObject()->scene());
}

void PassageiroSentado::update() {
  showWhen(Passageiro, ToDentro);
}

void PassageiroSentado::onTriggerEnter(eng::Collider* other) {
  // ToDentro doubles as the latch: there is no exit handler, so a taken seat ignores later walkers
  // and adds to seated at most once. A seat whose flag is already true counts nobody.
  if (ToDentro || !tagged(other, kWalkerTag)) return;
  ToDentro = true;
  ++PassengerStats::of(*gameObject()->scene()).seated;
}

}  // namespace game
