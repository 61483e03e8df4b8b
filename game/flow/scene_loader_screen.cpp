// Loading screens and the scene-start fade (see header).
#include "game/flow/scene_loader_screen.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/sequence.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/image_fill.h"
#include "engine/ui/text.h"

namespace game {

using eng::field;

namespace {

// The scene name is taken by value so that the suspended sequence owns its copy; a reference could
// dangle by the time the wait ends.
eng::Sequence fixedWait(std::string scene, float seconds) {
  co_await eng::wait(seconds);
  eng::Engine::instance().loadScene(scene);
}

// Speed is per frame, not per second: from alpha 1 at 0.05 the fade takes about 20 frames, so a
// higher frame rate shortens it. The image is tested again after each wait because it may have
// been destroyed meanwhile.
eng::Sequence fade(TransitionImage* self) {
  while (self->_image && self->_image->color.a > 0) {
    co_await eng::endOfFrame();
    if (!self->_image) break;
    self->_image->color.a = std::max(0.0f, self->_image->color.a - self->_fadeSpeed);
  }
}

}  // namespace

void LOAD::visit(eng::FieldVisitor& v) {
  field(v, "cenaACarregar", cenaACarregar);
  field(v, "TempoFixoSeg", TempoFixoSeg);
  field(v, "TipoDeCarregamento", TipoDeCarregamento);
  field(v, "barraDeCarregamento", barraDeCarregamento);
  field(v, "TextoProgresso", TextoProgresso);
}

void LOAD::start() {
  // With no name load_ stays empty, so in background mode update() leaves the progress at 0.
  if (cenaACarregar.empty()) {
    eng::Log::warning("Loader on \"" + gameObject()->path() + "\" names no scene to load");
  } else if (TipoDeCarregamento == TipoCarreg::TempoFixo) {
    startSequence(fixedWait(cenaACarregar, TempoFixoSeg));
  } else {
    // The engine builds the scene over the next frames; update() shows how far it is.
    load_ = eng::Engine::instance().loadSceneAsync(cenaACarregar);
  }
  // update() rebuilds the label from this copy every frame; appending to the live text would pile
  // up percentages.
  if (TextoProgresso) textoOriginal_ = TextoProgresso->text;
  if (eng::Image* bar = barraDeCarregamento.get()) {
    bar->imageType = static_cast<int>(eng::ImageType::Filled);
    bar->fillMethod = static_cast<int>(eng::FillMethod::Horizontal);
    bar->fillOrigin = 0;  // from the left
  }
}

void LOAD::update() {
  if (TipoDeCarregamento == TipoCarreg::TempoFixo) {
    // The ratio uses the application's running time: with TempoFixoSeg 5, 2 s gives 40 and
    // anything from 5 s on gives 100. A zero or negative wait counts as complete, which avoids the
    // division.
    const double t = TempoFixoSeg > 0 ? eng::Time::realtimeSinceStartup() / TempoFixoSeg : 1.0;
    progresso_ = static_cast<int>(std::clamp(t, 0.0, 1.0) * 100.0);
  } else if (load_) {
    const int before = progresso_;
    // The cast truncates, so 0.456 becomes 45, and 100 appears only when the load reports full
    // progress.
    progresso_ = static_cast<int>(std::clamp(load_->progress(), 0.0f, 1.0f) * 100.0f);
    // The log shows how the load went (each new percentage once).
    if (progresso_ != before || !loggedStart_)
      eng::Log::info("Loading \"" + cenaACarregar + "\": " + std::to_string(progresso_) + "%");
    // Lets the initial 0% be logged once, although it equals the starting value of progresso_.
    loggedStart_ = true;
    if (load_->isDone()) {
      // A load replaced by another one was not a failure; a failed one is said once.
      if (!load_->succeeded() && !load_->isCancelled())
        eng::Log::error("The scene \"" + cenaACarregar + "\" could not be loaded");
      // With load_ empty, later frames skip this branch and progresso_ keeps its last value.
      load_.reset();
    }
  }
  if (eng::Text* t = TextoProgresso.get())
    t->setText(textoOriginal_ + " " + std::to_string(progresso_) + "%");
  if (eng::Image* bar = barraDeCarregamento.get()) bar->fillAmount = progresso_ / 100.0f;
}

void TransitionImage::visit(eng::FieldVisitor& v) {
  field(v, "_image", _image);
  field(v, "_fadeSpeed", _fadeSpeed);
}

void TransitionImage::start() {
  startSequence(fade(this));
}

}  // namespace game
