// Application buttons and keys (see header).
#include "game/flow/application_utilities.h"

#include <algorithm>
#include <cctype>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/time.h"
#include "engine/input/onscreen_controls.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/immediate_gui.h"

namespace game {

// Small components with no shared state, each attached and driven separately. Some act on engine
// callbacks: one sets a frame-rate target on waking, one counts a repeating timer, one polls the
// Escape key. The others wait to be called: their operations() publishes methods under text names,
// so a button in a scene can be bound to them. Those methods quit, open a web address or change
// render quality.
void ApllicationSet::awake() {
  eng::Time::setTargetFrameRate(kTargetFrameRate);
}

void GarbageCollect::operations(eng::OperationList& ops) {
  ops.add("RodaLimpeza", this, &GarbageCollect::RodaLimpeza);
}

void GarbageCollect::start() {
  invokeRepeating([this] { RodaLimpeza(); }, kInterval, kInterval);
}

void GarbageCollect::RodaLimpeza() {
  ++runs_;
}

void FecharJogo::update() {
  const double now = eng::Time::realtimeSinceStartup();
  // Expiry is tested before the key, and -1 means that no question is open. Asked at 10.0 s, a
  // press at 12.5 s quits, while one at 13.5 s finds the question gone and asks again.
  if (askedAt_ >= 0 && now - askedAt_ > kConfirmSeconds) askedAt_ = -1;
  if (!eng::OnScreenControls::getKeyboardKeyDown("Escape")) return;
  if (askedAt_ >= 0) {
    eng::Application::quit();
  } else {
    askedAt_ = now;  // a stray Escape does not end the game
  }
}

void FecharJogo::onGui() {
  // Shares askedAt_ with update(), so the prompt shows exactly as long as a second Escape would
  // quit.
  if (askedAt_ < 0) return;
  eng::ImmediateGui* gui = eng::ImmediateGui::current();
  if (!gui) return;
  gui->box({0, 0, 420, 44}, "");
  gui->label({12, 12, 400, 24}, "Pressione Esc de novo para sair do jogo");
}

void QuitAPP::operations(eng::OperationList& ops) {
  ops.add("doquit", this, &QuitAPP::doquit);
}

void QuitAPP::doquit() {
  eng::Log::info("HasQuitGame");
  eng::Application::quit();
}

void Close::operations(eng::OperationList& ops) {
  ops.add("quit", this, &Close::quit);
}

void Close::quit() {
  eng::Application::quit();
}

void OpenUrl::visit(eng::FieldVisitor& v) {
  eng::field(v, "Url", Url);
}

void OpenUrl::operations(eng::OperationList& ops) {
  ops.add("Open", this, &OpenUrl::Open);
}

void OpenUrl::Open() {
  // Without a colon find() gives npos and substr() returns the whole text, so a bare "http" would
  // pass as a scheme; the separate npos test below rejects it.
  std::string scheme = Url.substr(0, Url.find(':'));
  std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (Url.find(':') == std::string::npos || (scheme != "http" && scheme != "https")) {
    eng::Log::warning("OpenUrl: \"" + Url + "\" is not a web address; it is not opened");
    return;
  }
  eng::Application::openUrl(Url);
}

void ButtonController::operations(eng::OperationList& ops) {
  ops.add("VeryLow", this, &ButtonController::VeryLow);
  ops.add("Low", this, &ButtonController::Low);
  ops.add("Medium", this, &ButtonController::Medium);
  ops.add("High", this, &ButtonController::High);
  ops.add("Ultra", this, &ButtonController::Ultra);
  ops.add("SemSombras", this, &ButtonController::SemSombras);
}

void ButtonController::VeryLow() {
  eng::QualitySettings::setQualityLevel(0);
}
void ButtonController::Low() {
  eng::QualitySettings::setQualityLevel(1);
}
void ButtonController::Medium() {
  eng::QualitySettings::setQualityLevel(2);
}
void ButtonController::High() {
  eng::QualitySettings::setQualityLevel(3);
}
void ButtonController::Ultra() {
  // Index 5 follows 3 here; no method of this class selects 4.
  eng::QualitySettings::setQualityLevel(5);
}
void ButtonController::SemSombras() {
  // Edits the settings in force and leaves the quality level as it is.
  eng::QualitySettings::current().shadowDistance = 0;
}

}  // namespace game
