/*
 * Collision callbacks and the physics step of each vehicle's component add to one set of totals
 * shared by the whole program. A contact's start is counted at once, while touching time goes
 * through a per-component flag that the next fixedUpdate turns into one step of time. The report
 * section reads the totals only when its callback runs.
 */
#include "game/vehicle/body_contact_report.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/run_report.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

namespace {

BodyContactReport::Totals& mutableTotals() {
  static BodyContactReport::Totals t;
  return t;
}

eng::ReportRegistration& registration() {
  static eng::ReportRegistration r;
  return r;
}

}  // namespace

const BodyContactReport::Totals& BodyContactReport::totals() {
  return mutableTotals();
}

void BodyContactReport::awake() {
  vehicle_ = getComponent<KoVehicleController>();
  mutableTotals();  // made before the registration, so it outlives the last fill at exit
  // Several vehicles run awake, but the section is added once; its callback reads the shared
  // totals, so it serves them all.
  if (!eng::RunReport::hasSection("playerVehicle"))
    registration() = eng::RunReport::addSection("playerVehicle", [](eng::ReportSection& s) {
      const Totals& t = mutableTotals();
      s.set("bodyContacts", t.contacts);
      s.set("touchingSeconds", t.touchingSeconds);
      s.set("maxImpactSpeed", t.maxImpactSpeed);
    });
}

bool BodyContactReport::playerDriving() const {
  return vehicle_ && vehicle_->_vehicleState == KoVehicleController::isPlayer;
}

void BodyContactReport::onCollisionEnter(const eng::Collision& c) {
  if (!playerDriving()) return;
  Totals& t = mutableTotals();
  ++t.contacts;
  t.maxImpactSpeed =
      std::max(t.maxImpactSpeed, static_cast<double>(glm::length(c.relativeVelocity)));
  // Set here too, so a contact that begins and ends without a stay call still counts as one step.
  touchedThisStep_ = true;
}

void BodyContactReport::onCollisionStay(const eng::Collision& /*c*/) {
  touchedThisStep_ = true;
}

void BodyContactReport::fixedUpdate() {
  // The contacts of the previous step were delivered after it; count that step once.
  if (touchedThisStep_ && playerDriving())
    mutableTotals().touchingSeconds += eng::Time::fixedDeltaTime();
  // Cleared even when nobody drives, so an old touch is not charged to a player who gets in later.
  touchedThisStep_ = false;
}

}  // namespace game
