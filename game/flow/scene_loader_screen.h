#pragma once
// Loading screens and the scene-start fade.
//
// `LOAD` loads a named scene either in the background, showing the load's real progress, or
// after a fixed wait whose progress follows the application's running time. `LOAD2`, `LOAD3`
// and `LOAD4` are the same component under other names, so that one scene can hold several.
// The progress text reads the scene's own text, a space and the percentage ("Carregando 45%");
// the bar is a filled image.
//
// `TransitionImage` fades a full-screen image out when a scene starts, by `_fadeSpeed` of
// alpha per frame.
#include <memory>
#include <string>

#include "engine/core/component.h"

namespace eng {
class AsyncOperation;
class Image;
class Text;
}  // namespace eng

namespace game {

class LOAD : public eng::Component {
  ENG_COMPONENT(LOAD, eng::Component)

 public:
  enum class TipoCarreg { Carregamento = 0, TempoFixo = 1 };

  std::string cenaACarregar;  // the scene to load
  float TempoFixoSeg = 5;     // s, the fixed wait
  TipoCarreg TipoDeCarregamento = TipoCarreg::Carregamento;
  eng::Handle<eng::Image> barraDeCarregamento;  // optional progress bar
  eng::Handle<eng::Text> TextoProgresso;        // optional progress text

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;

  int progresso() const { return progresso_; }

 private:
  int progresso_ = 0;
  std::string textoOriginal_;
  bool loggedStart_ = false;
  std::shared_ptr<eng::AsyncOperation> load_;
};

// The same loader under other names (a scene may hold several).
class LOAD2 : public LOAD {
  ENG_COMPONENT(LOAD2, LOAD)
};
class LOAD3 : public LOAD {
  ENG_COMPONENT(LOAD3, LOAD)
};
class LOAD4 : public LOAD {
  ENG_COMPONENT(LOAD4, LOAD)
};

class TransitionImage : public eng::Component {
  ENG_COMPONENT(TransitionImage, eng::Component)

 public:
  eng::Handle<eng::Image> _image;
  float _fadeSpeed = 0.05f;  // alpha removed per frame

  void visit(eng::FieldVisitor& v) override;
  void start() override;
};

}  // namespace game
