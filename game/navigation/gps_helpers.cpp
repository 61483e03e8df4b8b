// GPS companions (see header).
#include "game/navigation/gps_helpers.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "game/navigation/gps.h"

namespace game {

using eng::field;

void AtivarGPS::visit(eng::FieldVisitor& v) {
  field(v, "player", player);
  field(v, "gps", gps);
}

void AtivarGPS::operations(eng::OperationList& ops) {
  ops.add("LigarGPS", this, &AtivarGPS::LigarGPS);
  ops.add("DesligarGPS", this, &AtivarGPS::DesligarGPS);
}

void AtivarGPS::LigarGPS(eng::GameObject* destination) {
  if (!gps) {
    eng::Log::warning("AtivarGPS: no GPS is set on \"" + gameObject()->path() + "\"");
    return;
  }
  // An unset player or destination makes GPS::LigarGPS log a warning and leave guidance as it was.
  gps->LigarGPS(player.get(), destination);
}

void AtivarGPS::DesligarGPS() {
  if (gps) gps->DesligarGPS();
}

void ExemploGPS::visit(eng::FieldVisitor& v) {
  field(v, "origem", origem);
  field(v, "destino", destino);
  field(v, "gps", gps);
}

void ExemploGPS::start() {
  invoke(
      [this] {
        // The handles are read when the delay ends, not when it is set, so a GPS that is gone by
        // then is skipped.
        if (gps) gps->LigarGPS(origem.get(), destino.get());
      },
      kDelay);
}

void BillBoardIcones::visit(eng::FieldVisitor& v) {
  field(v, "icones", icones);
  field(v, "cameraMinimapa", cameraMinimapa);
}

void BillBoardIcones::update() {
  eng::GameObject* camera = cameraMinimapa.get();
  if (!camera) return;
  for (const auto& icon : icones)
    if (eng::GameObject* o = icon.get()) o->transform().lookAt(camera->transform());
}

void FloatingOrigin::visit(eng::FieldVisitor& v) {
  field(v, "objects", objects);
  field(v, "threshold", threshold);
}

void FloatingOrigin::fixedUpdate() {
  const eng::Vec3 p = transform().position();
  // Height is ignored: at (6, 3, 8) the distance is 10, above a threshold of 5, so the shift is
  // (-6, 0, -8).
  if (std::sqrt(p.x * p.x + p.z * p.z) <= threshold) return;
  const eng::Vec3 shift{-p.x, 0, -p.z};
  // All objects get the same shift, computed before the loop, so their distances to each other
  // stay the same even if this object is in the list.
  for (const auto& h : objects)
    if (eng::GameObject* o = h.get()) o->transform().setPosition(o->transform().position() + shift);
}

}  // namespace game
