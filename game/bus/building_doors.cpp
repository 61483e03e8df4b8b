// Building doors and the boot lid (see header).
#include "game/bus/building_doors.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/input/onscreen_controls.h"
#include "engine/physics/collider.h"
#include "engine/ui/button.h"

namespace game {

using eng::field;

// fmod keeps the sign of its input, hence the shift: -90 becomes 270. Rounding can reach 360
// again, so 359.6 becomes 360 and then 0.
float doorControl::roundedYaw(float degrees) {
  float a = std::fmod(degrees, 360.0f);
  if (a < 0) a += 360.0f;
  // nearbyint rounds halves to the even neighbour in the default rounding mode.
  a = std::nearbyint(a);
  return a >= 360.0f ? a - 360.0f : a;
}

void doorControl::visit(eng::FieldVisitor& v) {
  field(v, "speed", speed);
  field(v, "angle", angle);
  field(v, "direction", direction);
  field(v, "openKey", openKey);
  field(v, "closeKey", closeKey);
}

void doorControl::start() {
  // The door's own yaw replaces any target set before the start.
  angle = gameObject()->transform().eulerAngles().y;
}

void doorControl::update() {
  eng::Transform& t = gameObject()->transform();
  // Exact comparison works for the key targets because both sides are whole degrees. Turning stops
  // at the first yaw that rounds to the target: from 0 with a speed of 0.4, that is 89.6, not
  // exactly 90.
  if (roundedYaw(t.eulerAngles().y) != angle) t.rotate(direction * speed);
  // Keys are read after the turn, so a press moves the door from the next frame on. If both keys
  // go down together, the close key wins because it is tested last.
  if (eng::OnScreenControls::getKeyboardKeyDown(openKey)) {
    angle = 90;
    direction = {0, 1, 0};
  }
  if (eng::OnScreenControls::getKeyboardKeyDown(closeKey)) {
    angle = 0;
    direction = {0, -1, 0};
  }
}

void openDoors::visit(eng::FieldVisitor& v) {
  field(v, "PortaMalas", PortaMalas);
  field(v, "PortaAberta", PortaAberta);
  field(v, "PortaFechada", PortaFechada);
}

void openDoors::start() {
  if (!myButton_.get())
    myButton_ = eng::Handle<eng::GameObject>(gameObject()->scene()->find(kButtonName));
  eng::GameObject* button = myButton_.get();
  eng::Button* b = button ? button->getComponent<eng::Button>() : nullptr;
  if (!b) return;  // no button: the lid stays in its pose
  // The listener stays with the button, so it holds a handle and checks it on each click rather
  // than keeping a raw pointer to this component.
  eng::Handle<openDoors> self(this);
  b->onClick.addListener([self] {
    if (openDoors* d = self.get()) d->toggle();
  });
}

// The rotation is copied on every frame, so the lid follows markers that turn with the vehicle. If
// the lid or the wanted marker is missing, nothing is changed.
void openDoors::update() {
  eng::GameObject* lid = PortaMalas.get();
  eng::GameObject* pose = (isOpened_ ? PortaAberta : PortaFechada).get();
  if (lid && pose) lid->transform().setRotation(pose->transform().rotation());
}

void PortaAuto::visit(eng::FieldVisitor& v) {
  field(v, "porta1", porta1);
  field(v, "porta2", porta2);
  field(v, "posAberto1", posAberto1);
  field(v, "posAberto2", posAberto2);
  field(v, "velocidade", velocidade);
}

// The closed positions are read from the leaves themselves, so both must stand closed when this
// runs. They are local, and the open markers' local positions are compared with them directly, so
// a leaf and its marker need matching parent spaces.
void PortaAuto::start() {
  numObjDentro_ = 0;
  if (eng::GameObject* p = porta1.get()) posicInicP1_ = p->transform().localPosition();
  if (eng::GameObject* p = porta2.get()) posicInicP2_ = p->transform().localPosition();
}

void PortaAuto::update() {
  // At velocidade 2 a frame of 0.02 s covers 4% of the remaining way. The upper clamp keeps a
  // frame longer than 0.5 s from carrying a leaf past its target.
  const float t = std::clamp(velocidade * eng::Time::deltaTime(), 0.0f, 1.0f);
  auto approach = [&](eng::Handle<eng::GameObject>& leaf, eng::Handle<eng::GameObject>& open,
                      const eng::Vec3& closed) {
    eng::GameObject* l = leaf.get();
    if (!l) return;
    eng::GameObject* o = open.get();
    if (numObjDentro_ > 0 && !o) return;  // no open marker: the leaf stays
    const eng::Vec3 target = numObjDentro_ > 0 ? o->transform().localPosition() : closed;
    const eng::Vec3 here = l->transform().localPosition();
    l->transform().setLocalPosition(here + (target - here) * t);
  };
  approach(porta1, posAberto1, posicInicP1_);
  approach(porta2, posAberto2, posicInicP2_);
}

void PortaAuto::onTriggerEnter(eng::Collider*) {
  ++numObjDentro_;
}

void PortaAuto::onTriggerExit(eng::Collider*) {
  // An exit without a counted entry, possible after start has reset the count, must not make it
  // negative: from -1 the next entry would only reach 0 and the leaves would stay closed.
  numObjDentro_ = std::max(0, numObjDentro_ - 1);
}

void PortaSimples::visit(eng::FieldVisitor& v) {
  field(v, "_animator", _animator);
}

void PortaSimples::update() {
  if (!colidindo_ || !eng::OnScreenControls::getKeyboardKeyDown("E")) return;
  if (eng::Animator* a = _animator.get()) a->setTrigger("Abrir");
  portaAberta_ = true;
}

void PortaSimples::onTriggerEnter(eng::Collider* other) {
  if (other && other->gameObject()->compareTag("Player")) colidindo_ = true;
}

void PortaSimples::onTriggerExit(eng::Collider* other) {
  if (!other || !other->gameObject()->compareTag("Player")) return;
  if (portaAberta_)
    if (eng::Animator* a = _animator.get()) a->setTrigger("Fechar");
  colidindo_ = false;
}

}  // namespace game
