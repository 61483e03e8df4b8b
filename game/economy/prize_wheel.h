#pragma once
// The prize wheel (`Roleta`): an on-screen wheel of equal sectors on a 2D body with angular
// drag. A spin sets a random whole start angle and one push of torque; a tick sounds each time
// the sector under the pointer (at 0°) changes; when the wheel has stopped, the sector's prize
// is paid once, the message "VOCÊ GANHOU:<prize>R$" and the menu button are shown and the
// prize sound plays. One spin per visit of the scene.
//
// Sector k spans k × width ± width / 2 (width = 360 / sectors in whole degrees), so sector 0 is
// centred on 0° and a stop on a border takes the higher sector. No sectors: nothing is paid;
// a sector without a listed prize pays 0 (and says so in the log).
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace eng {
class AudioSource;
class Rigidbody2D;
class Text;
}  // namespace eng

namespace game {

class Roleta : public eng::Component {
  ENG_COMPONENT(Roleta, eng::Component)

 public:
  static constexpr float kTorque = 500;
  static constexpr float kAngularDrag = 0.5f;
  static constexpr float kStopSpeed = 1;  // deg/s

  int numeroItensRoleta = 8;
  std::vector<int> premios;
  int resultadoFinal = 0;
  eng::Handle<eng::Text> textoResultado;
  eng::Handle<eng::Text> textoDinheiro;  // kept for the scenes; not used
  eng::Handle<eng::GameObject> girarRoletaBtn;
  eng::Handle<eng::GameObject> VaiproMenu;
  eng::Handle<eng::AudioSource> Ganhoumoney;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void awake() override;
  void update() override;

  void GirarRoleta();
  void PagarPremio();
  void MostrarResultado();
  void GanharDinheiro();
  void TocarSom();

  // The sector under the pointer for a wheel angle in degrees (any value; wrapped to 0 … 360).
  int sectorAt(float degrees) const;
  int prizeOf(int sector) const;
  float sectorWidth() const { return angulomax_; }
  bool paid() const { return resultadoObtido_; }
  int ticks() const { return ticks_; }

 private:
  eng::Handle<eng::Rigidbody2D> rb_;
  eng::Handle<eng::AudioSource> som_;
  int resultadoTemporario_ = 0;
  float angulomax_ = 0;
  bool resultadoObtido_ = true;
  int ticks_ = 0;
};

}  // namespace game
