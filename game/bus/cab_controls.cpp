// The cab's lights and one-shot sounds (see header).
#include "game/bus/cab_controls.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/input/onscreen_controls.h"

namespace game {

using eng::field;
using Keys = eng::OnScreenControls;

namespace {
// Called on every frame, so it touches the object only when its active flag really changes; an
// empty handle is ignored.
void show(eng::Handle<eng::GameObject>& object, bool shown) {
  if (eng::GameObject* o = object.get(); o && o->activeSelf() != shown) o->setActive(shown);
}
}  // namespace

void Luzes::visit(eng::FieldVisitor& v) {
  field(v, "Tempo", Tempo);
  field(v, "LuzPiscaEsq", LuzPiscaEsq);
  field(v, "LuzPiscaDir", LuzPiscaDir);
  field(v, "LuzFreio", LuzFreio);
  field(v, "LuzesNormais", LuzesNormais);
  field(v, "EstaNoCarro", EstaNoCarro);
}

// Overrides any value EstaNoCarro was given before the start.
void Luzes::start() {
  LigDeslPiscaDir_ = LigDeslPiscaEsq_ = LigDeslLuzes_ = false;
  EstaNoCarro = true;
}

void Luzes::update() {
  // Applied before the EstaNoCarro test, so the normal lights keep their state while it is false.
  // As L is read later in the frame, a toggle shows on the next update. The indicators and the
  // brake light are simply left as they were.
  show(LuzesNormais, LigDeslLuzes_);
  if (!EstaNoCarro) return;
  indicatorStep();
  lightStep();
}

void Luzes::indicatorStep() {
  // The wrap must come before blink counts on, so that the frame after a full cycle starts again
  // at 1.
  if (Contagem_ >= static_cast<float>(Tempo)) Contagem_ = 0;
  if (Keys::getKeyDown("Q")) {
    Contagem_ = 0;
    LigDeslPiscaDir_ = false;
    LigDeslPiscaEsq_ = !LigDeslPiscaEsq_;
  }
  if (Keys::getKeyDown("E")) {
    Contagem_ = 0;
    LigDeslPiscaDir_ = !LigDeslPiscaDir_;
    LigDeslPiscaEsq_ = false;
  }
  auto blink = [this](bool on, eng::Handle<eng::GameObject>& light) {
    // An indicator that is off is hidden on every pass, so switching sides in mid-flash puts the
    // old light out in the same frame.
    if (!on) {
      show(light, false);
      return;
    }
    // With Tempo 50, counts 1 to 25 are dark and 26 to 49 lit. At 50 the first test would show the
    // light, but the second hides it in the same call, so the order of the two matters.
    Contagem_ += 1;
    if (Contagem_ > static_cast<float>(Tempo / 2)) show(light, true);
    if (Contagem_ >= static_cast<float>(Tempo)) show(light, false);
  };
  // At most one indicator is on at a time, so the counter advances once per frame.
  blink(LigDeslPiscaEsq_, LuzPiscaEsq);
  blink(LigDeslPiscaDir_, LuzPiscaDir);
}

void Luzes::lightStep() {
  show(LuzFreio, Keys::getKey("S"));
  if (Keys::getKeyDown("L")) LigDeslLuzes_ = !LigDeslLuzes_;
}

void Sons::visit(eng::FieldVisitor& v) {
  field(v, "Buzina", Buzina);
  field(v, "PortaAbrindo", PortaAbrindo);
  field(v, "PortaFechando", PortaFechando);
  field(v, "SomFreio", SomFreio);
  field(v, "BagageiroAbre", BagageiroAbre);
  field(v, "BagageiroFecha", BagageiroFecha);
  field(v, "ElevadoAbre", ElevadoAbre);
  field(v, "ElevadoFecha", ElevadoFecha);
  field(v, "Botao1", Botao1);
  field(v, "Botao2", Botao2);
  field(v, "Botao3", Botao3);
  field(v, "Botao4", Botao4);
}

// Only sounds that have a source are counted.
void Sons::play(eng::Handle<eng::AudioSource>& source) {
  if (eng::AudioSource* s = source.get()) {
    s->playOneShot();
    ++played_;
  }
}

// H serves two sources: Buzina when it goes down and Botao2 when it comes up. The clicks for Q and
// E follow on release, while Luzes toggles its indicators on the press.
void Sons::update() {
  if (Keys::getKeyDown("H")) play(Buzina);
  if (Keys::getKeyDown("Alpha1")) play(PortaAbrindo);
  if (Keys::getKeyDown("Alpha2")) play(PortaFechando);
  if (Keys::getKeyUp("S")) play(SomFreio);
  if (Keys::getKeyUp("Alpha3")) play(BagageiroAbre);
  if (Keys::getKeyUp("Alpha4")) play(BagageiroFecha);
  if (Keys::getKeyUp("Alpha7")) play(ElevadoAbre);
  if (Keys::getKeyUp("Alpha8")) play(ElevadoFecha);
  if (Keys::getKeyUp("J")) play(Botao1);
  if (Keys::getKeyUp("H")) play(Botao2);
  if (Keys::getKeyUp("Q")) play(Botao3);
  if (Keys::getKeyUp("E")) play(Botao4);
}

}  // namespace game
