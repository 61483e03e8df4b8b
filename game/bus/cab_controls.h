#pragma once
// The cab's simple lights and one-shot sounds, driven by keys read through the on-screen
// control package (on-screen buttons emulate them).
//
// `Luzes`: Q and E toggle the left and right indicator (each switches the other off and starts
// a fresh blink cycle); an indicator that is on blinks over `Tempo` frames, lit from count
// Tempo / 2 + 1 to Tempo - 1. S held shows the brake lights; L toggles the normal lights.
//
// `Sons`: one audio source per sound, played once on a key edge: the horn on H going down, the
// door opening and closing on 1 and 2 going down, the brake on S coming up, the hatch on 3 and
// 4, the lift on 7 and 8 and the four switch clicks on J, H, Q and E coming up. The number keys
// are those that move the doors, hatch and lift, so one press moves a door and plays its sound.
#include "engine/core/component.h"

namespace eng {
class AudioSource;
}

namespace game {

class Luzes : public eng::Component {
  ENG_COMPONENT(Luzes, eng::Component)

 public:
  int Tempo = 50;  // frames of one blink cycle
  eng::Handle<eng::GameObject> LuzPiscaEsq, LuzPiscaDir, LuzFreio, LuzesNormais;
  bool EstaNoCarro = false;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;

  bool leftOn() const { return LigDeslPiscaEsq_; }
  bool rightOn() const { return LigDeslPiscaDir_; }
  bool normalLightsOn() const { return LigDeslLuzes_; }
  float count() const { return Contagem_; }

 private:
  void indicatorStep();
  void lightStep();

  bool LigDeslPiscaDir_ = false, LigDeslPiscaEsq_ = false, LigDeslLuzes_ = false;
  float Contagem_ = 0;
};

class Sons : public eng::Component {
  ENG_COMPONENT(Sons, eng::Component)

 public:
  eng::Handle<eng::AudioSource> Buzina, PortaAbrindo, PortaFechando, SomFreio, BagageiroAbre,
      BagageiroFecha, ElevadoAbre, ElevadoFecha, Botao1, Botao2, Botao3, Botao4;

  void visit(eng::FieldVisitor& v) override;
  void update() override;

  int played() const { return played_; }  // one-shots started since the scene began

 private:
  void play(eng::Handle<eng::AudioSource>& source);
  int played_ = 0;
};

}  // namespace game
