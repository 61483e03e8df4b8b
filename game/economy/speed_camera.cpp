// Speed cameras and the debug speed readout (see header).
#include "game/economy/speed_camera.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/immediate_gui.h"
#include "game/economy/game_data.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::field;

namespace {
// The handle is taken by value because the sequence outlives the call that started it. It is
// resolved again after the wait, since the notice may have been destroyed meanwhile.
eng::Sequence showNotice(eng::Handle<eng::GameObject> notice) {
  if (eng::GameObject* n = notice.get()) n->setActive(true);
  co_await eng::wait(Radar2::kNoticeSeconds);
  // Each fine runs its own notice; an earlier one may hide a later fine's notice early.
  if (eng::GameObject* n = notice.get()) n->setActive(false);
}
}  // namespace

void Radar2::visit(eng::FieldVisitor& v) {
  field(v, "Tag", Tag);
  field(v, "Limite", Limite);
  field(v, "Vel", Vel);
  field(v, "Multaa", Multaa);
}

void Radar2::operations(eng::OperationList& ops) {
  ops.add("Radair", this, &Radar2::Radair);
  ops.add("Multa", this, &Radar2::Multa);
  ops.add("Rad", this, &Radar2::Rad);
}

void Radar2::start() {
  keptVehicle();
}

// Searches the scene only while the handle is empty, so a vehicle that appears after start(), or
// replaces a destroyed one, is still found.
KoVehicleController* Radar2::keptVehicle() {
  if (!Bus_.get())
    Bus_ = eng::Handle<KoVehicleController>(
        gameObject()->scene()->findObjectOfType<KoVehicleController>());
  return Bus_.get();
}

void Radar2::onTriggerEnter(eng::Collider* other) {
  if (!other || !other->gameObject()->compareTag(Tag)) return;
  // The collider may sit on a child object, so the controller is searched for up the hierarchy
  // before falling back to the kept vehicle.
  KoVehicleController* vehicle = other->gameObject()->getComponentInParent<KoVehicleController>();
  if (!vehicle) vehicle = keptVehicle();
  if (!vehicle) return;  // no vehicle, no measurement and no fine
  Vel = vehicle->KMh;
  Multa();
}

void Radar2::Radair() {
  if (KoVehicleController* vehicle = keptVehicle()) Vel = vehicle->KMh;
}

void Radar2::Multa() {
  // Driving exactly at the limit is not fined: with Limite 80, 80 passes and 80.1 pays. The
  // negated form also lets a NaN speed through without a fine. Vel is not reset, so another call
  // on the same reading fines again.
  if (!(Vel > Limite)) return;
  eng::Log::info("Multado");
  ++fines_;
  Rad();
  DataGame::changeMoney(-kFine, MoneyKind::Fine);
}

void Radar2::Rad() {
  startSequence(showNotice(Multaa));
}

void Codigo::start() {
  rb_ = eng::Handle<eng::Rigidbody>(getComponent<eng::Rigidbody>());
}

void Codigo::update() {
  // Converts metres per second to km/h: 20 m/s reads as 72. Without a body the last value stays.
  if (eng::Rigidbody* rb = rb_.get()) velocidade = glm::length(rb->velocity()) * 3.6f;
}

void Codigo::onGui() {
  eng::ImmediateGui* gui = eng::ImmediateGui::current();
  if (!gui) return;
  label_ = "Km/h: ";
  // Drops the fraction instead of rounding, so 59.9 is shown as 59.
  label_ += std::to_string(static_cast<long long>(std::trunc(velocidade)));
  gui->label({20, 20, 200, 50}, label_);
}

}  // namespace game
