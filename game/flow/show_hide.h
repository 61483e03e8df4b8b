#pragma once
// Small components that show, hide or remove objects: random scenery (`Acidente`,
// `CarroAcidente`, `RandomTest`, `Aleatorio`), timed and key toggles (`ActiveObjects`,
// `DesativaSeg`, `Ativar`, `Exemplo`, `ExemploO`), and volumes and distances that show things
// (`MG_Sujeira`, `EnableCanvas`, `Mensagem`, `Imagem`, `dontCache`).
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/component.h"

namespace eng {
class Collider;
class Image;
class SpriteRenderer;
class Text;
}  // namespace eng

namespace game {

// Keeps its object with a chance of (chanceDeAparecerEm100 + 1) in 100, decided when created.
class Acidente : public eng::Component {
  ENG_COMPONENT(Acidente, eng::Component)

 public:
  int chanceDeAparecerEm100 = 10;
  void visit(eng::FieldVisitor& v) override;
  void awake() override;
};
class CarroAcidente : public Acidente {
  ENG_COMPONENT(CarroAcidente, Acidente)
};
class RandomTest : public Acidente {
  ENG_COMPONENT(RandomTest, Acidente)
};

// Shows `objPraAtivar` only once the day's broken-down bus has been shown (nothing sets that
// yet), so the object starts hidden.
class Aleatorio : public eng::Component {
  ENG_COMPONENT(Aleatorio, eng::Component)

 public:
  int chanceDeAparecerEm100 = 1;
  eng::Handle<eng::GameObject> objPraAtivar;
  static bool JaMostrouBusaoQuebradoHj;
  void visit(eng::FieldVisitor& v) override;
  void awake() override;
};

// 14 s after it starts shows `objectToActivate` for one second.
class ActiveObjects : public eng::Component {
  ENG_COMPONENT(ActiveObjects, eng::Component)

 public:
  eng::Handle<eng::GameObject> objectToActivate;
  void visit(eng::FieldVisitor& v) override;
  void start() override;
};

// Hides its own object when it starts.
class DesativaSeg : public eng::Component {
  ENG_COMPONENT(DesativaSeg, eng::Component)

 public:
  float sec = 5;  // s; kept for content
  void visit(eng::FieldVisitor& v) override;
  void start() override;
};

// Sets its object active exactly when the component itself is enabled.
class Ativar : public eng::Component {
  ENG_COMPONENT(Ativar, eng::Component)

 public:
  void start() override;
};

// Key 1 (`Exemplo`) or key 2 (`ExemploO`) toggles `Objeto`.
class Exemplo : public eng::Component {
  ENG_COMPONENT(Exemplo, eng::Component)

 public:
  eng::Handle<eng::GameObject> Objeto;
  void visit(eng::FieldVisitor& v) override;
  void update() override;

 protected:
  virtual const char* toggleKey() const { return "Alpha1"; }
};
class ExemploO : public Exemplo {
  ENG_COMPONENT(ExemploO, Exemplo)

 protected:
  const char* toggleKey() const override { return "Alpha2"; }
};

// Shows `Sujeira` once something tagged "Player" has entered.
class MG_Sujeira : public eng::Component {
  ENG_COMPONENT(MG_Sujeira, eng::Component)

 public:
  bool ToDentro = false;
  eng::Handle<eng::GameObject> Sujeira;
  void visit(eng::FieldVisitor& v) override;
  void onTriggerEnter(eng::Collider* other) override;
  void update() override;
};

// Shows `canvas` when a 2D body tagged "Player" enters its 2D trigger.
class EnableCanvas : public eng::Component {
  ENG_COMPONENT(EnableCanvas, eng::Component)

 public:
  eng::Handle<eng::GameObject> canvas;
  void visit(eng::FieldVisitor& v) override;
  void onTriggerEnter2D(eng::Collider2D* other) override;
};

// Shows `texto` while the object tagged "Player" is within `distancia`.
class Mensagem : public eng::Component {
  ENG_COMPONENT(Mensagem, eng::Component)

 public:
  eng::Handle<eng::Text> texto;
  float distancia = 3;  // m
  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;

 private:
  eng::Handle<eng::GameObject> Jogador_;
};

// The first entry into its volume shows `_Imagem` for `TempoDaImagem` seconds; its colliders
// then switch off, so it happens once.
class Imagem : public eng::Component {
  ENG_COMPONENT(Imagem, eng::Component)

 public:
  float TempoDaImagem = 1;                    // s
  eng::AssetRef<eng::AudioClip> AudioImagem;  // kept for content; nothing plays it
  eng::Handle<eng::Image> _Imagem;
  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void onTriggerEnter(eng::Collider* other) override;

 private:
  std::vector<eng::Handle<eng::Collider>> Colisores_;
};

// Operation `DontDoThis` hides the sprite of its own object.
class dontCache : public eng::Component {
  ENG_COMPONENT(dontCache, eng::Component)

 public:
  eng::Handle<eng::SpriteRenderer> thissprite;
  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void DontDoThis();
};

}  // namespace game
