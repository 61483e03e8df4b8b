// The collision penalty (see header).
#include "game/economy/collision_penalty.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "game/economy/game_data.h"

namespace game {

// Charges the player for contact with traffic: onTriggerEnter() filters by tag, registers the
// collider in occupancy_ and books the charge through DataGame, and onTriggerExit() releases the
// collider again.
const eng::TypeInfo& DescontaColisao::sceneType() {
  static const eng::TypeInfo info{"DescontaColisão", &staticType(),
                                  &eng::detail::createComponent<DescontaColisao>,
                                  eng::detail::callbackMask<DescontaColisao>()};
  return info;
}

void DescontaColisao::visit(eng::FieldVisitor& v) {
  eng::field(v, "Ônibus", Onibus);
}

void DescontaColisao::onTriggerEnter(eng::Collider* other) {
  if (!other) return;
  // The tag may sit on the collider's own object or on the vehicle it belongs to.
  const bool traffic = other->gameObject()->compareTag("Traffic") ||
                       VehicleOccupancy::vehicleOf(*other)->compareTag("Traffic");
  // The tag is tested first, so colliders of other objects are not registered in occupancy_.
  if (!traffic || !occupancy_.enter(*other)) return;
  DataGame::changeMoney(-kCharge, MoneyKind::Collision);
}

void DescontaColisao::onTriggerExit(eng::Collider* other) {
  if (other) occupancy_.exit(*other);
}

}  // namespace game
