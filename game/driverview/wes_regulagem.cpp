/*
 * Lets interface buttons open two adjustment panels and adjust the driver camera and the mirrors.
 * The toggles and selectors only change flags; update() carries the panel flags over to the panel
 * objects, and aimMirrors() consults the selection flags. The named operations funnel into
 * moveSeat(), turnSeat() and aimMirrors(), which scale a unit direction by a speed and the frame
 * time, so they suit calls repeated every frame.
 */
#include "game/driverview/wes_regulagem.h"

#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/math/rotation.h"
#include "engine/ui/button.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

void WES_Regulagem::visit(eng::FieldVisitor& v) {
  eng::field(v, "EspelhoEsquerdo", EspelhoEsquerdo);
  eng::field(v, "EspelhoDireito", EspelhoDireito);
  eng::field(v, "InterfaceReguladoraDeEspelhos", InterfaceReguladoraDeEspelhos);
  // The visited name carries accents that the member's name lacks, so renaming one does not rename
  // the other.
  eng::field(v, "VelocidadeRotação", VelocidadeRotacao);
  eng::field(v, "AtivaRegulagemEspelhos", AtivaRegulagemEspelhos);
  eng::field(v, "AtivaRegulagemBanco", AtivaRegulagemBanco);
  eng::field(v, "InterfaceRegulagemDeBanco", InterfaceRegulagemDeBanco);
  eng::field(v, "CameraMotorista", CameraMotorista);
  eng::field(v, "SensibilidadeRegulagemCamera", SensibilidadeRegulagemCamera);
}

// Binds each method to a text name. The names are separate strings: renaming a method leaves its
// string, and whatever refers to it, unchanged.
void WES_Regulagem::operations(eng::OperationList& ops) {
  using W = WES_Regulagem;
  ops.add("VoidSelecionarEspelhoEsquerdo", this, &W::VoidSelecionarEspelhoEsquerdo);
  ops.add("VoidSelecionarEspelhoDireito", this, &W::VoidSelecionarEspelhoDireito);
  ops.add("RegularEspelhos", this, &W::RegularEspelhos);
  ops.add("DefineRegularBanco", this, &W::DefineRegularBanco);
  ops.add("BancoFoward", this, &W::BancoFoward);
  ops.add("BancoBk", this, &W::BancoBk);
  ops.add("BancoUP", this, &W::BancoUP);
  ops.add("BancoDN", this, &W::BancoDN);
  ops.add("BancoLF", this, &W::BancoLF);
  ops.add("BancoRG", this, &W::BancoRG);
  ops.add("BancoRotateUP", this, &W::BancoRotateUP);
  ops.add("BancoRotateDN", this, &W::BancoRotateDN);
  ops.add("BancoRotateRG", this, &W::BancoRotateRG);
  ops.add("BancoRotateLF", this, &W::BancoRotateLF);
  ops.add("RegularRetrovisorUP", this, &W::RegularRetrovisorUP);
  ops.add("RegularRetrovisorDN", this, &W::RegularRetrovisorDN);
  ops.add("RegularRetrovisorLeft", this, &W::RegularRetrovisorLeft);
  ops.add("RegularRetrovisorRight", this, &W::RegularRetrovisorRight);
}

// Either button may be missing; its panel then changes only through the operation of the same
// toggle.
void WES_Regulagem::start() {
  if (eng::Button* b =
          AtivaRegulagemEspelhos ? AtivaRegulagemEspelhos->getComponent<eng::Button>() : nullptr)
    b->onClick.replaceWith([this] { RegularEspelhos(); });
  if (eng::Button* b =
          AtivaRegulagemBanco ? AtivaRegulagemBanco->getComponent<eng::Button>() : nullptr)
    b->onClick.replaceWith([this] { DefineRegularBanco(); });
}

// The flags decide, so a panel left active in the scene is closed on the first update. Comparing
// with the object's own state avoids a setActive() call when nothing changed.
void WES_Regulagem::update() {
  if (eng::GameObject* p = InterfaceReguladoraDeEspelhos.get())
    if (p->activeSelf() != RegularEspelhosBool) p->setActive(RegularEspelhosBool);
  if (eng::GameObject* p = InterfaceRegulagemDeBanco.get())
    if (p->activeSelf() != RegularBanco) p->setActive(RegularBanco);
}

// Selecting one mirror deselects the other. Both flags start false, so aiming does nothing until a
// selection is made.
void WES_Regulagem::VoidSelecionarEspelhoEsquerdo() {
  RegularEspelhoEsquerdo = true;
  RegularEspelhoDireito = false;
}

void WES_Regulagem::VoidSelecionarEspelhoDireito() {
  RegularEspelhoEsquerdo = false;
  RegularEspelhoDireito = true;
}

// Independent of the seat panel's flag: both panels can be open together.
void WES_Regulagem::RegularEspelhos() {
  RegularEspelhosBool = !RegularEspelhosBool;
}

void WES_Regulagem::DefineRegularBanco() {
  RegularBanco = !RegularBanco;
}

// Takes a direction in the camera's frame and does nothing without a camera. At 100 units per
// second, a 0.02 s frame moves it 2 units. No limit is applied to the resulting position.
void WES_Regulagem::moveSeat(float x, float y, float z) {
  eng::GameObject* cam = CameraMotorista.get();
  if (!cam) return;
  const float step = SensibilidadeRegulagemCamera * eng::Time::deltaTime();
  eng::Transform& t = cam->transform();
  // Along the camera's own axes.
  t.setPosition(t.position() + t.transformDirection(Vec3(x, y, z) * step));
}

void WES_Regulagem::turnSeat(float yaw, float pitch) {
  eng::GameObject* cam = CameraMotorista.get();
  if (!cam) return;
  const float step = VelocidadeRotacao * eng::Time::deltaTime();
  eng::Transform& t = cam->transform();
  // Multiplying on the right applies the turn about the camera's own axes, on top of its present
  // rotation; 150 degrees per second gives 3 degrees in 0.02 s.
  t.setLocalRotation(t.localRotation() * math::fromEuler(Vec3(pitch * step, yaw * step, 0)));
}

// Computes one small turn and applies it to each mirror that is both present and selected, about
// that mirror's own axes.
void WES_Regulagem::aimMirrors(float yaw, float pitch) {
  const float step = VelocidadeRotacao * eng::Time::deltaTime();
  const eng::Quat turn = math::fromEuler(Vec3(pitch * step, yaw * step, 0));
  auto aim = [&](eng::Handle<eng::GameObject>& mirror, bool selected) {
    if (eng::GameObject* m = mirror.get(); m && selected)
      m->transform().setLocalRotation(m->transform().localRotation() * turn);
  };
  aim(EspelhoEsquerdo, RegularEspelhoEsquerdo);
  aim(EspelhoDireito, RegularEspelhoDireito);
}

// The six seat moves pass unit directions: x for right, y for up, z for forward, with the sign
// reversed for the opposite move.
void WES_Regulagem::BancoFoward() {
  moveSeat(0, 0, 1);
}
void WES_Regulagem::BancoBk() {
  moveSeat(0, 0, -1);
}
void WES_Regulagem::BancoUP() {
  moveSeat(0, 1, 0);
}
void WES_Regulagem::BancoDN() {
  moveSeat(0, -1, 0);
}
void WES_Regulagem::BancoLF() {
  moveSeat(-1, 0, 0);
}
void WES_Regulagem::BancoRG() {
  moveSeat(1, 0, 0);
}
void WES_Regulagem::BancoRotateUP() {
  turnSeat(1, 0);
}
void WES_Regulagem::BancoRotateDN() {
  turnSeat(-1, 0);
}
void WES_Regulagem::BancoRotateRG() {
  turnSeat(0, 1);
}
void WES_Regulagem::BancoRotateLF() {
  turnSeat(0, -1);
}
// Up is negative pitch and down is positive; left and right use yaw in the same way.
void WES_Regulagem::RegularRetrovisorUP() {
  aimMirrors(0, -1);
}
void WES_Regulagem::RegularRetrovisorDN() {
  aimMirrors(0, 1);
}
void WES_Regulagem::RegularRetrovisorLeft() {
  aimMirrors(-1, 0);
}
void WES_Regulagem::RegularRetrovisorRight() {
  aimMirrors(1, 0);
}

}  // namespace game
