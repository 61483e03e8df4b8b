#pragma once
// The seat and mirror adjustment panels of the cab. Two buttons open and close the panels; the
// panels' held buttons (engine HoldButton bindings) call the operations below once per frame:
// they move or turn the driver camera at `SensibilidadeRegulagemCamera` units and
// `VelocidadeRotação` degrees per second, or aim the selected mirror(s). Adjustments last for
// the scene.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class WES_Regulagem : public eng::Component {
  ENG_COMPONENT(WES_Regulagem, eng::Component)

 public:
  eng::Handle<eng::GameObject> EspelhoEsquerdo, EspelhoDireito;  // the mirrors
  eng::Handle<eng::GameObject> InterfaceReguladoraDeEspelhos;    // mirror panel
  float VelocidadeRotacao = 150;                                 // degrees per second
  eng::Handle<eng::GameObject> AtivaRegulagemEspelhos;           // opens the mirror panel
  bool RegularEspelhosBool = false;
  bool RegularEspelhoEsquerdo = false, RegularEspelhoDireito = false;
  eng::Handle<eng::GameObject> AtivaRegulagemBanco;        // opens the seat panel
  eng::Handle<eng::GameObject> InterfaceRegulagemDeBanco;  // seat panel
  eng::Handle<eng::GameObject> CameraMotorista;            // the driver camera
  float SensibilidadeRegulagemCamera = 100;                // units per second
  bool RegularBanco = false;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void start() override;
  void update() override;

  void VoidSelecionarEspelhoEsquerdo();
  void VoidSelecionarEspelhoDireito();
  void RegularEspelhos();
  void DefineRegularBanco();
  void BancoFoward();
  void BancoBk();
  void BancoUP();
  void BancoDN();
  void BancoLF();
  void BancoRG();
  void BancoRotateUP();
  void BancoRotateDN();
  void BancoRotateRG();
  void BancoRotateLF();
  void RegularRetrovisorUP();
  void RegularRetrovisorDN();
  void RegularRetrovisorLeft();
  void RegularRetrovisorRight();

 private:
  void moveSeat(float x, float y, float z);
  void turnSeat(float yaw, float pitch);
  void aimMirrors(float yaw, float pitch);
};

}  // namespace game
