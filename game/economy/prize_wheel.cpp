// The prize wheel (see header).
#include "game/economy/prize_wheel.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/ui/text.h"
#include "game/economy/game_data.h"

namespace game {

using eng::field;

void Roleta::visit(eng::FieldVisitor& v) {
  field(v, "numeroItensRoleta", numeroItensRoleta);
  field(v, "premios", premios);
  field(v, "resultadoFinal", resultadoFinal);
  field(v, "textoResultado", textoResultado);
  field(v, "textoDinheiro", textoDinheiro);
  field(v, "girarRoletaBtn", girarRoletaBtn);
  field(v, "VaiproMenu", VaiproMenu);
  field(v, "Ganhoumoney", Ganhoumoney);
}

void Roleta::operations(eng::OperationList& ops) {
  ops.add("GirarRoleta", this, &Roleta::GirarRoleta);
  ops.add("PagarPremio", this, &Roleta::PagarPremio);
  ops.add("MostrarResultado", this, &Roleta::MostrarResultado);
  ops.add("GanharDinheiro", this, &Roleta::GanharDinheiro);
  ops.add("TocarSom", this, &Roleta::TocarSom);
}

// The component handles are fetched once here. Drag is what ends a spin, while the frozen position
// and zero gravity leave the wheel only its rotation.
void Roleta::awake() {
  rb_ = eng::Handle<eng::Rigidbody2D>(getComponent<eng::Rigidbody2D>());
  som_ = eng::Handle<eng::AudioSource>(getComponent<eng::AudioSource>());
  if (eng::Rigidbody2D* rb = rb_.get()) {
    rb->angularDrag = kAngularDrag;
    rb->constraints = eng::FreezePosition2D;
    rb->gravityScale = 0;
  }
  // Whole degrees, as the wheel art is drawn.
  angulomax_ = numeroItensRoleta > 0 ? static_cast<float>(360 / numeroItensRoleta) : 0.0f;
}

// Adding half a width before dividing centres each sector. With 8 sectors of 45°, 22.5° gives 1,
// and 350° gives 372.5 / 45 = 8.3, which is past the last sector and so returns 0. When 360 does
// not divide evenly, sector 0 takes the spare degrees: 7 sectors are 51° wide, and angles from
// 331.5° up belong to it.
int Roleta::sectorAt(float degrees) const {
  if (numeroItensRoleta <= 0 || angulomax_ <= 0) return 0;
  float z = std::fmod(degrees, 360.0f);
  // fmod keeps the sign of its argument, so −10° has to be lifted to 350°.
  if (z < 0) z += 360.0f;
  const float q = (z + angulomax_ / 2) / angulomax_;
  if (q >= static_cast<float>(numeroItensRoleta)) return 0;
  return static_cast<int>(q);
}

int Roleta::prizeOf(int sector) const {
  // The sign is tested before the cast, since a negative sector would turn into a huge unsigned
  // index.
  if (sector < 0 || static_cast<size_t>(sector) >= premios.size()) {
    eng::Log::warning("Prize wheel: sector " + std::to_string(sector) +
                      " has no prize in the list; it pays 0");
    return 0;
  }
  return premios[static_cast<size_t>(sector)];
}

void Roleta::GirarRoleta() {
  if (eng::GameObject* b = girarRoletaBtn.get()) b->setActive(false);
  if (eng::Text* t = textoResultado.get()) t->gameObject()->setActive(false);
  eng::Vec3 e = transform().localEulerAngles();
  // The torque is the same for each spin, so the variety in results comes from this start angle.
  e.z = static_cast<float>(eng::Random::range(0, 360));
  transform().setLocalEulerAngles(e);
  if (eng::Rigidbody2D* rb = rb_.get()) rb->addTorque(kTorque);
}

// Pays whatever sector resultadoFinal holds at the moment. It has no guard against a second call;
// the once-only rule is kept by update().
void Roleta::PagarPremio() {
  if (numeroItensRoleta <= 0) return;  // a wheel without sectors has nothing to give
  DataGame::changeMoney(prizeOf(resultadoFinal), MoneyKind::Prize);
  DataGame::commitNow();
}

// Looks the prize up again instead of receiving it, so it must run before resultadoFinal changes
// if the message is to agree with the payment.
void Roleta::MostrarResultado() {
  const int prize = numeroItensRoleta > 0 ? prizeOf(resultadoFinal) : 0;
  if (eng::Text* t = textoResultado.get()) {
    t->setText("VOCÊ GANHOU:" + std::to_string(prize) + "R$");
    t->gameObject()->setActive(true);
  }
  if (eng::GameObject* b = girarRoletaBtn.get()) b->setActive(false);
  if (eng::GameObject* b = VaiproMenu.get()) b->setActive(true);
}

void Roleta::GanharDinheiro() {
  if (eng::AudioSource* s = Ganhoumoney.get()) s->play();
}

void Roleta::TocarSom() {
  // Counts the sector change even when there is no audio source to play it.
  ++ticks_;
  if (eng::AudioSource* s = som_.get()) s->playOneShot();
}

void Roleta::update() {
  // The sector is refreshed before the stop test, so the prize paid below belongs to the angle the
  // wheel has now.
  resultadoTemporario_ = sectorAt(transform().localEulerAngles().z);
  if (resultadoTemporario_ != resultadoFinal) {
    resultadoFinal = resultadoTemporario_;
    TocarSom();
  }
  eng::Rigidbody2D* rb = rb_.get();
  if (!rb) return;
  // Drag slows the wheel ever more gently, so a low speed is cut to exactly 0: 0.8 deg/s stops, 1
  // deg/s still counts as spinning. The absolute value covers both directions.
  if (std::fabs(rb->angularVelocity()) < kStopSpeed)
    rb->setAngularVelocity(0);
  else
    resultadoObtido_ = false;  // a spin is under way
  // resultadoObtido_ starts true, so a wheel at rest when the scene opens pays nothing. Only a
  // speed of at least kStopSpeed clears it, and setting it here limits each spin to one payment.
  if (rb->angularVelocity() == 0 && !resultadoObtido_) {
    resultadoObtido_ = true;
    PagarPremio();
    MostrarResultado();
    GanharDinheiro();
  }
}

}  // namespace game
