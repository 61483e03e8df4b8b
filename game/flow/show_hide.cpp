// Showing, hiding and random scenery (see header).
#include "game/flow/show_hide.h"

#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/input/onscreen_controls.h"
#include "engine/physics/collider.h"
#include "engine/physics/collider_2d.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace game {

using eng::field;

bool Aleatorio::JaMostrouBusaoQuebradoHj = false;

void Acidente::visit(eng::FieldVisitor& v) {
  field(v, "chanceDeAparecerEm100", chanceDeAparecerEm100);
}

void Acidente::awake() {
  // The draw gives 0 to 99. With the default 10, draws 0 to 10 keep the object and 11 to 99 remove
  // it; a setting of 99 or more keeps it every time, and a negative one removes it every time.
  if (eng::Random::range(0, 100) > chanceDeAparecerEm100)
    gameObject()->scene()->destroy(gameObject());
}

void Aleatorio::visit(eng::FieldVisitor& v) {
  field(v, "chanceDeAparecerEm100", chanceDeAparecerEm100);
  field(v, "objPraAtivar", objPraAtivar);
}

void Aleatorio::awake() {
  // The flag is read only here, so changing it later affects only components that awake
  // afterwards.
  if (eng::GameObject* o = objPraAtivar.get()) o->setActive(JaMostrouBusaoQuebradoHj);
}

void ActiveObjects::visit(eng::FieldVisitor& v) {
  field(v, "objectToActivate", objectToActivate);
}

namespace {
// The target is not hidden at the start, so one that is already visible stays so until the 15 s
// mark. The handle is tested after each wait because the object may be destroyed in between.
eng::Sequence showForASecond(eng::Handle<eng::GameObject> target) {
  co_await eng::wait(14.0f);
  if (target) target->setActive(true);
  co_await eng::wait(1.0f);
  if (target) target->setActive(false);
}

eng::Sequence hideLater(eng::Handle<eng::Image> image, float seconds) {
  co_await eng::wait(seconds);
  if (image) image->gameObject()->setActive(false);
}
}  // namespace

void ActiveObjects::start() {
  startSequence(showForASecond(objectToActivate));
}

void DesativaSeg::visit(eng::FieldVisitor& v) {
  field(v, "sec", sec);
}

void DesativaSeg::start() {
  gameObject()->setActive(false);
}

void Ativar::start() {
  gameObject()->setActive(enabled());
}

void Exemplo::visit(eng::FieldVisitor& v) {
  field(v, "Objeto", Objeto);
}

void Exemplo::update() {
  // Reacts to the press, not to holding the key, so one press toggles once. The virtual
  // toggleKey() lets ExemploO reuse this method.
  if (!eng::OnScreenControls::getKeyDown(toggleKey())) return;
  if (eng::GameObject* o = Objeto.get()) o->setActive(!o->activeSelf());
}

void MG_Sujeira::visit(eng::FieldVisitor& v) {
  field(v, "ToDentro", ToDentro);
  field(v, "Sujeira", Sujeira);
}

void MG_Sujeira::onTriggerEnter(eng::Collider* other) {
  // The flag latches: leaving the volume does not clear it. It is also a scene field, so a scene
  // can start with it set.
  if (other && other->gameObject()->compareTag("Player")) ToDentro = true;
}

void MG_Sujeira::update() {
  // Checked every frame, so Sujeira is hidden until the entry, and a change made to it elsewhere
  // is put back.
  if (eng::GameObject* o = Sujeira.get())
    if (o->activeSelf() != ToDentro) o->setActive(ToDentro);
}

void EnableCanvas::visit(eng::FieldVisitor& v) {
  field(v, "canvas", canvas);
}

void EnableCanvas::onTriggerEnter2D(eng::Collider2D* other) {
  if (other && other->gameObject()->compareTag("Player") && canvas) canvas->setActive(true);
}

void Mensagem::visit(eng::FieldVisitor& v) {
  field(v, "texto", texto);
  field(v, "distancia", distancia);
}

void Mensagem::start() {
  if (texto) texto->gameObject()->setActive(false);
  // The player is looked up once. If none exists at this moment, update() returns early each time
  // and the text stays hidden.
  Jogador_ = gameObject()->scene()->findWithTag("Player");
}

void Mensagem::update() {
  eng::GameObject* player = Jogador_.get();
  if (!player || !texto) return;
  // The distance is three-dimensional, so height counts, and the limit itself is outside: at
  // exactly 3 m with the default the text is hidden.
  const bool near =
      glm::length(player->transform().position() - transform().position()) < distancia;
  if (texto->gameObject()->activeSelf() != near) texto->gameObject()->setActive(near);
}

void Imagem::visit(eng::FieldVisitor& v) {
  field(v, "TempoDaImagem", TempoDaImagem);
  field(v, "AudioImagem", AudioImagem);
  field(v, "_Imagem", _Imagem);
}

void Imagem::start() {
  if (_Imagem) _Imagem->gameObject()->setActive(false);
  std::vector<eng::Collider*> colliders;
  gameObject()->getComponentsInChildren(colliders, true);
  // Kept as handles so that a collider destroyed before the entry can be skipped later. Colliders
  // added after this point are not in the list.
  Colisores_.assign(colliders.begin(), colliders.end());
}

// No tag is tested here, so whatever enters first uses up the one showing, not just the player.
// Switching the colliders off prevents a second entry from starting another timer.
void Imagem::onTriggerEnter(eng::Collider*) {
  if (_Imagem) _Imagem->gameObject()->setActive(true);
  for (auto& c : Colisores_)
    if (c) c->setEnabled(false);
  startSequence(hideLater(_Imagem, TempoDaImagem));
}

void dontCache::visit(eng::FieldVisitor& v) {
  field(v, "thissprite", thissprite);
}

void dontCache::operations(eng::OperationList& ops) {
  ops.add("DontDoThis", this, &dontCache::DontDoThis);
}

void dontCache::DontDoThis() {
  // Only the renderer is switched off; the object stays active and its other components go on
  // working. Without a sprite renderer the call does nothing.
  if (auto* sprite = getComponent<eng::SpriteRenderer>()) sprite->setEnabled(false);
}

}  // namespace game
