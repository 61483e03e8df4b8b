#pragma once
// The bus's destination sign and the line choice:
//
// - `TrocaItinerario` shows its textures in turn on the sign's renderer, each for
//   `changeInterval` seconds of the application's clock, as the colour and as the glow, so
//   every timed sign changes in step.
// - `TrocaTexto` steps the sign through its materials on each press of P: 1, 2, ..., last, 0.
// - `BotaoLinha` is a line button: the first press closes the line-choice panel and shows the
//   line's end marker and arrows; the choice is one flag for the whole process (`gearBox`), so
//   the next press on any line button, in any scene, only clears it.
// - `OffCanvas` and `OffCanvasBusao` show a panel while something is inside their volume: a
//   "Player" collider, or an untagged one.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/material.h"
#include "engine/render/texture.h"
#include "engine/ui/pointer_event.h"

namespace eng {
class MeshRenderer;
}

namespace game {

class TrocaItinerario : public eng::Component {
  ENG_COMPONENT(TrocaItinerario, eng::Component)

 public:
  std::vector<eng::AssetRef<eng::Texture>> textures;
  float changeInterval = 2.33f;  // s
  bool Acender = true;

  // The texture shown at `seconds` of the application's clock: 0 when the interval is not
  // positive (it would divide by zero), -1 with no textures.
  static int indexAt(double seconds, float interval, int count);

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;

 private:
  eng::Handle<eng::MeshRenderer> rend_;
  int shown_ = -1;
};

class TrocaTexto : public eng::Component {
  ENG_COMPONENT(TrocaTexto, eng::Component)

 public:
  std::vector<eng::AssetRef<eng::Material>> Texto;

  void visit(eng::FieldVisitor& v) override;
  void update() override;
  int indice() const { return Indice_; }

 private:
  int Indice_ = 1;
};

class BotaoLinha : public eng::Component, public eng::PointerHandler {
  ENG_COMPONENT(BotaoLinha, eng::Component)

 public:
  static float gearBox;  // 0: no line chosen since the last reset; 1: a line chosen

  eng::Handle<eng::GameObject> ImagemFundo, Botoes, Texto1, CuboFinalLinha, SetasIndicandooLocal;

  void visit(eng::FieldVisitor& v) override;
  bool handles(eng::PointerEventType type) const override;
  void onPointerDown(eng::PointerEventData&) override { press(); }
  void press();
};

class OffCanvas : public eng::Component {
  ENG_COMPONENT(OffCanvas, eng::Component)

 public:
  bool ToDentro = false;
  eng::Handle<eng::GameObject> Canvas1;

  void visit(eng::FieldVisitor& v) override;
  void update() override;
  void onTriggerEnter(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;

 protected:
  virtual const char* tag() const { return "Player"; }
};

class OffCanvasBusao : public OffCanvas {
  ENG_COMPONENT(OffCanvasBusao, OffCanvas)

 protected:
  const char* tag() const override { return "Untagged"; }
};

}  // namespace game
