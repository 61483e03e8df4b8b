#pragma once
// Small components that create or move things in a scene: a copy of a template at a place
// (`Instancia`, `Instanciador`), a stream of falling cubes (`Criar`), a follower (`CameraFix`),
// a spinner (`Rotacao`) and two buttons that move a third (`MoveButton`).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/scene_loader.h"
#include "engine/math/types.h"

namespace eng {
class Button;
}

namespace game {

// Creates a copy of `objeto` at `pos`, unrotated, when it starts.
class Instancia : public eng::Component {
  ENG_COMPONENT(Instancia, eng::Component)

 public:
  eng::AssetRef<eng::Template> objeto;  // the template
  eng::Vec3 pos{0, 0, 0};

  void visit(eng::FieldVisitor& v) override;
  void start() override;
};

// Creates a copy of the chosen character's template (the first: character choice is not
// offered) at a position with three rotation angles, when it starts.
class Instanciador : public eng::Component {
  ENG_COMPONENT(Instanciador, eng::Component)

 public:
  eng::Vec3 PosicaoParaInstanciar{0, 0, 0};
  float RotacaoEmX = 0, RotacaoEmY = 0, RotacaoEmZ = 0;  // degrees
  std::vector<eng::AssetRef<eng::Template>> Players;
  static int PersonagemAInstanciar;  // the chosen character; nothing changes it

  void visit(eng::FieldVisitor& v) override;
  void start() override;
};

// One falling cube every `tempoPorInstancia` seconds, each living `vidaDoObjeto` seconds.
class Criar : public eng::Component {
  ENG_COMPONENT(Criar, eng::Component)

 public:
  float tempoPorInstancia = 0.5f;  // s
  float vidaDoObjeto = 5;          // s

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void onDestroy() override;

 private:
  eng::Handle<eng::GameObject> objetoInst_;  // the hidden cube that is copied
};

// After all per-frame work, copies `target`'s position and rotation.
class CameraFix : public eng::Component {
  ENG_COMPONENT(CameraFix, eng::Component)

 public:
  eng::Handle<eng::GameObject> target;
  void visit(eng::FieldVisitor& v) override;
  void lateUpdate() override;
};

// Turns its object about its local Z axis at 10 × `velocidade` degrees per second.
class Rotacao : public eng::Component {
  ENG_COMPONENT(Rotacao, eng::Component)

 public:
  float velocidade = 20;
  void visit(eng::FieldVisitor& v) override;
  void update() override;
};

// A click on `INI` moves `BotaoMove` to `PosINI`, a click on `FIM` to `PosFIM` (world).
class MoveButton : public eng::Component {
  ENG_COMPONENT(MoveButton, eng::Component)

 public:
  eng::Handle<eng::Button> INI, FIM;
  eng::Handle<eng::GameObject> BotaoMove;
  eng::Vec3 PosINI{0, 0, 0}, PosFIM{0, 0, 0};
  void visit(eng::FieldVisitor& v) override;
  void start() override;
};

}  // namespace game
