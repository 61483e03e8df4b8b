// Trip-payment points (see header).
#include "game/economy/trip_payment.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "game/economy/game_data.h"

namespace game {

void PontoViagem::visit(eng::FieldVisitor& v) {
  eng::field(v, "valor", valor);
  eng::field(v, "Tag", Tag);
  eng::field(v, "intervalo", intervalo);
}

void PontoViagem::awake() {
  if (auto* box = getComponent<eng::BoxCollider>()) box->setIsTrigger(true);
}

void PontoViagem::onTriggerEnter(eng::Collider* other) {
  // enter() comes last so that colliders with another tag are never counted. It is true only for a
  // vehicle's first collider.
  if (!other || !other->gameObject()->compareTag(Tag) || !occupancy_.enter(*other)) return;
  const double now = eng::Time::time();
  // A refused arrival does not restart the interval: with 60 s, arrivals at 0, 50 and 70 pay at 0
  // and 70.
  if (now - lastPaid_ < intervalo) return;
  lastPaid_ = now;
  DataGame::changeMoney(valor, MoneyKind::Trip);
}

void PontoViagem::onTriggerExit(eng::Collider* other) {
  // Uses the same tag test as the entry, which keeps the counts balanced.
  if (other && other->gameObject()->compareTag(Tag)) occupancy_.exit(*other);
}

}  // namespace game
