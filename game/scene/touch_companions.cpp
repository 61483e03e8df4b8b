/*
 * Connects menu widgets to the control settings, the steering and the device tilt. The operations
 * of TipoInput write the controller's selectControls directly, while ControlTypeChoice writes only
 * the stored preference, so the two act at different times. The slider and the tilt display work
 * by polling: each update copies the current reading to its target. Empty handles are skipped, so
 * a partly wired menu does nothing for the missing part.
 */
#include "game/scene/touch_companions.h"

#include "engine/core/operations.h"
#include "engine/core/reflection.h"
#include "engine/core/text_format.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

void TipoInput::visit(eng::FieldVisitor& v) {
  eng::field(v, "Controles", Controles);
}

void TipoInput::operations(eng::OperationList& ops) {
  ops.add("Acelerometro", this, &TipoInput::Acelerometro);
  ops.add("Setas", this, &TipoInput::Setas);
  ops.add("Joystick", this, &TipoInput::Joystick);
}

void TipoInput::Acelerometro() {
  if (KoSceneController* c = Controles.get())
    c->selectControls = KoSceneController::mobileAcelerometer;
}

void TipoInput::Setas() {
  if (KoSceneController* c = Controles.get()) c->selectControls = KoSceneController::mobileButton;
}

void TipoInput::Joystick() {
  if (KoSceneController* c = Controles.get()) c->selectControls = KoSceneController::mobileJoystick;
}

void SensibilidadeC::visit(eng::FieldVisitor& v) {
  eng::field(v, "SliderSensibilidade", SliderSensibilidade);
  eng::field(v, "Controlador", Controlador);
}

// The limits are set before the value, so the starting 1.5 is applied within 0.5 to 2.5 and not
// within the range the scene gave the slider.
void SensibilidadeC::start() {
  if (eng::Slider* s = SliderSensibilidade.get()) {
    s->minValue = kMin;
    s->maxValue = kMax;
    s->setValue(kStart);
  }
}

void SensibilidadeC::update() {
  eng::Slider* s = SliderSensibilidade.get();
  KoVehicleController* v = Controlador.get();
  // Written every frame, so a value set elsewhere lasts only until the next update while both
  // handles are filled.
  if (s && v) v->_steeringWheel.numberOfTurns = s->value();
}

void Acelerometro::visit(eng::FieldVisitor& v) {
  eng::field(v, "DebugText", DebugText);
  eng::field(v, "Sensibility", Sensibility);
}

void Acelerometro::update() {
  // With Sensibility 2, a reading of 0.3 gives 0.6, and 0.7 gives 1.4, which is cut to 1.
  Out = eng::math::clamp(eng::Input::acceleration().x * Sensibility, -1, 1);
  if (eng::Text* t = DebugText.get()) t->setText(eng::formatNumber(Out, ""));
}

void ControlTypeChoice::visit(eng::FieldVisitor& v) {
  eng::field(v, "dropdown", dropdown);
}

void ControlTypeChoice::start() {
  eng::Dropdown* d = dropdown.get();
  if (!d) return;
  // In the order of the control types (0 keyboard … 4 tilt).
  d->clearOptions();
  d->addOptions({"Teclado", "Joysticks na tela", "Setas na tela", "Volante na tela", "Inclinação"});
  const int stored = eng::PreferenceStore::instance().getInt(KoSceneController::kControlTypeKey, 0);
  // A stored number outside 0 to 4, such as 7, shows entry 0; the preference itself is left as it
  // is.
  d->setValueWithoutNotify(stored >= 0 && stored <= 4 ? stored : 0);
  // The entry's index is stored as the control type's number, so the option order must not change.
  // The running controller is not touched.
  d->onValueChanged.addListener([d] {
    eng::PreferenceStore::instance().setInt(KoSceneController::kControlTypeKey, d->value());
  });
}

}  // namespace game
