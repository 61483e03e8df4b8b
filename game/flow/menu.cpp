// Title menu and scene-change buttons (see header).
#include "game/flow/menu.h"

#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"

namespace game {

using eng::field;

namespace {
// Runs a title menu whose choices live in three places: the widgets, the members and the
// preference store. On start the stored values, or defaults, are loaded into the members, applied
// to screen and quality and shown in the widgets; saving carries the widget values back to the
// store and applies them. The menu object outlives its scene, and update() watches the active
// scene name to hand over the volume and destroy itself. A second, separate component only loads a
// scene by name.
constexpr const char* kVolumeKey = "VOLUME";
constexpr const char* kWindowModeKey = "modoJanela";
constexpr const char* kResolutionKey = "RESOLUCAO";
constexpr const char* kQualityKey = "qualidadeGrafica";
// Any other stored window mode is read as full screen.
constexpr int kWindowed = 1;

eng::PreferenceStore& store() {
  return eng::PreferenceStore::instance();
}

void setShown(eng::Component* c, bool shown) {
  // Acts on the widget's whole object; an unset widget is skipped, so a scene may leave some out.
  if (c) c->gameObject()->setActive(shown);
}
}  // namespace

void MENU::visit(eng::FieldVisitor& v) {
  field(v, "BotaoJogar", BotaoJogar);
  field(v, "BotaoOpcoes", BotaoOpcoes);
  field(v, "BotaoSair", BotaoSair);
  field(v, "BarraVolume", BarraVolume);
  field(v, "CaixaModoJanela", CaixaModoJanela);
  field(v, "Resolucoes", Resolucoes);
  field(v, "Qualidades", Qualidades);
  field(v, "BotaoVoltar", BotaoVoltar);
  field(v, "BotaoSalvarPref", BotaoSalvarPref);
  field(v, "textoVol", textoVol);
  field(v, "nomeCenaJogo", nomeCenaJogo);
  field(v, "maisOpcoes", maisOpcoes);
}

void MENU::operations(eng::OperationList& ops) {
  ops.add("Jogar", this, &MENU::Jogar);
  ops.add("MostrarOpcoes", this, &MENU::MostrarOpcoes);
  ops.add("EsconderOpcoes", this, &MENU::EsconderOpcoes);
  ops.add("SalvarPreferencias", this, &MENU::SalvarPreferencias);
  ops.add("Sair", this, &MENU::Sair);
}

void MENU::awake() {
  // Without this the menu would go with its scene, before update() could pass the volume on. The
  // root is marked here, and update() destroys that same root.
  gameObject()->root()->setKeepAlive(true);
  // Dropdown positions, the stored index and applyResolution() all refer to the order of this one
  // list, so it must be filled before start().
  resolucoesSuportadas_ = eng::Screen::resolutions();
}

// Returns -1 both for a missing key and for an index out of range. With 5 choices a stored 7 is
// reported, deleted and answered with -1, while 4 is returned as it is.
int MENU::storedIndex(const char* key, int count) {
  if (!store().hasKey(key)) return -1;
  const int index = store().getInt(key);
  if (index >= 0 && index < count) return index;
  // A store from another machine or version: the index means nothing here.
  eng::Log::warning(std::string("Menu: the stored \"") + key + "\" " + std::to_string(index) +
                    " is not one of the " + std::to_string(count) +
                    " choices; the default is used");
  store().deleteKey(key);
  return -1;
}

void MENU::start() {
  showOptions(false);
  const int resolutionCount = static_cast<int>(resolucoesSuportadas_.size());
  if (eng::Dropdown* d = Resolucoes.get()) {
    // Cleared first, so that each option's position equals its index in resolucoesSuportadas_.
    d->clearOptions();
    for (const eng::DisplayMode& m : resolucoesSuportadas_)
      d->addOption(std::to_string(m.width) + "x" + std::to_string(m.height));
    if (d->captionText) d->captionText->setText("Resolucao");
  }
  const std::vector<std::string>& qualityNames = eng::QualitySettings::names();
  const int qualityCount = static_cast<int>(qualityNames.size());
  if (eng::Dropdown* d = Qualidades.get()) {
    d->clearOptions();
    d->addOptions(qualityNames);
    if (d->captionText) d->captionText->setText("Qualidade");
  }

  // The reference that update() compares with to notice a scene change.
  nomeDaCena_ = eng::Engine::instance().activeSceneName();
  eng::Screen::setCursorVisible(true);
  eng::Time::setTimeScale(1);
  // The range is set before the stored volume is put into the slider further down.
  if (eng::Slider* s = BarraVolume.get()) {
    s->minValue = 0;
    s->maxValue = 1;
  }

  if (store().hasKey(kVolumeKey)) {
    VOLUME_ = store().getFloat(kVolumeKey);
  } else {
    VOLUME_ = 1;
    store().setFloat(kVolumeKey, 1);
  }
  if (eng::Slider* s = BarraVolume.get()) s->setValue(VOLUME_, false);

  if (store().hasKey(kWindowModeKey)) {
    modoJanelaAtivo_ = store().getInt(kWindowModeKey);
  } else {
    modoJanelaAtivo_ = 0;
    store().setInt(kWindowModeKey, 0);
  }
  // Must be settled before applyResolution() below, which passes it on to the screen.
  telaCheiaAtivada_ = modoJanelaAtivo_ != kWindowed;
  if (eng::Toggle* t = CaixaModoJanela.get()) t->setIsOn(!telaCheiaAtivada_, false);

  // Resolution: a stored index outside the list is dropped; an empty list skips the step.
  if (resolutionCount > 0) {
    const int stored = storedIndex(kResolutionKey, resolutionCount);
    if (stored >= 0) {
      resolucaoSalveIndex_ = stored;
    } else {
      // The default is the last entry: with 12 modes, index 11. It is stored at once, so the next
      // start finds a valid index.
      resolucaoSalveIndex_ = resolutionCount - 1;
      store().setInt(kResolutionKey, resolucaoSalveIndex_);
    }
    applyResolution();
    // Set without notifying, so that showing the stored choice does not count as a choice by the
    // player.
    if (eng::Dropdown* d = Resolucoes.get()) d->setValueWithoutNotify(resolucaoSalveIndex_);
  }

  if (qualityCount > 0) {
    const int stored = storedIndex(kQualityKey, qualityCount);
    if (stored >= 0) {
      qualidadeGrafica_ = stored;
    } else {
      // Same rule as for the resolution: with 6 levels the default is index 5.
      qualidadeGrafica_ = qualityCount - 1;
      store().setInt(kQualityKey, qualidadeGrafica_);
    }
    eng::QualitySettings::setQualityLevel(qualidadeGrafica_);
    if (eng::Dropdown* d = Qualidades.get()) d->setValueWithoutNotify(qualidadeGrafica_);
  }

  // Fresh handlers: whatever the scene bound to these buttons is replaced.
  eng::Handle<MENU> self(this);
  // The handler holds a handle instead of a bare pointer, so a click that comes after the menu is
  // destroyed finds null and does nothing.
  auto bind = [&self](eng::Handle<eng::Button>& button, void (MENU::*op)()) {
    if (eng::Button* b = button.get()) {
      b->onClick.replaceWith([self, op] {
        if (MENU* m = self.get()) (m->*op)();
      });
    }
  };
  bind(BotaoJogar, &MENU::Jogar);
  bind(BotaoOpcoes, &MENU::MostrarOpcoes);
  bind(BotaoSair, &MENU::Sair);
  bind(BotaoVoltar, &MENU::EsconderOpcoes);
  bind(BotaoSalvarPref, &MENU::SalvarPreferencias);
}

void MENU::update() {
  // A new scene has been entered: its listener gets the chosen volume, and the menu goes.
  if (eng::Engine::instance().activeSceneName() != nomeDaCena_) {
    // VOLUME_ holds the value loaded at start or last saved; a slider moved without saving has no
    // effect here.
    eng::AudioListener::setVolume(VOLUME_);
    gameObject()->scene()->destroy(gameObject()->root());
  }
}

// The three main buttons and the option widgets are always switched in opposite directions, so one
// group replaces the other.
void MENU::showOptions(bool shown) {
  optionsShown_ = shown;
  setShown(BotaoJogar.get(), !shown);
  setShown(BotaoOpcoes.get(), !shown);
  setShown(BotaoSair.get(), !shown);
  setShown(textoVol.get(), shown);
  setShown(BarraVolume.get(), shown);
  setShown(CaixaModoJanela.get(), shown);
  setShown(Resolucoes.get(), shown);
  setShown(Qualidades.get(), shown);
  setShown(BotaoVoltar.get(), shown);
  setShown(BotaoSalvarPref.get(), shown);
  for (auto& o : maisOpcoes)
    if (eng::GameObject* g = o.get()) g->setActive(shown);
}

void MENU::Jogar() {
  // This object stays alive through the load; update() then sees the new scene name and finishes
  // the menu.
  eng::Engine::instance().loadScene(nomeCenaJogo);
}
void MENU::MostrarOpcoes() {
  showOptions(true);
}
void MENU::EsconderOpcoes() {
  showOptions(false);
}
void MENU::Sair() {
  eng::Application::quit();
}

void MENU::applyResolution() {
  // The index may come straight from the dropdown, so it is checked here. With an empty list it
  // stays 0, and 0 >= 0 returns before the access.
  if (resolucaoSalveIndex_ < 0 ||
      resolucaoSalveIndex_ >= static_cast<int>(resolucoesSuportadas_.size()))
    return;
  const eng::DisplayMode& m = resolucoesSuportadas_[static_cast<size_t>(resolucaoSalveIndex_)];
  eng::Screen::setResolution(m.width, m.height, telaCheiaAtivada_);
}

void MENU::SalvarPreferencias() {
  // A missing toggle counts as not windowed, so full screen is stored.
  const bool windowed = CaixaModoJanela && CaixaModoJanela->isOn();
  modoJanelaAtivo_ = windowed ? kWindowed : 0;
  telaCheiaAtivada_ = !windowed;
  if (BarraVolume) store().setFloat(kVolumeKey, BarraVolume->value());
  if (Qualidades) store().setInt(kQualityKey, Qualidades->value());
  store().setInt(kWindowModeKey, modoJanelaAtivo_);
  if (Resolucoes) {
    store().setInt(kResolutionKey, Resolucoes->value());
    resolucaoSalveIndex_ = Resolucoes->value();
  }
  // Read back from the store, so without a slider the earlier saved volume stays in force, or 1 if
  // there is none.
  VOLUME_ = store().getFloat(kVolumeKey, 1);
  // The value just stored goes through the same range check as at start; if it fails, the current
  // quality level is kept.
  const int quality =
      storedIndex(kQualityKey, static_cast<int>(eng::QualitySettings::names().size()));
  if (quality >= 0) eng::QualitySettings::setQualityLevel(quality);
  // Comes last because it uses both the index and the full-screen flag set above.
  applyResolution();
}

void Menu::operations(eng::OperationList& ops) {
  ops.add("ChangeScene", this, &Menu::ChangeScene);
}

void Menu::ChangeScene(const std::string& name) {
  eng::Engine::instance().loadScene(name);
}

}  // namespace game
