/*
 * Turns values that other code writes into public fields into a visible gauge panel. awake()
 * resolves the parts by path and keeps the needles' rest angles, on which every later turn is
 * based. update() then runs in a fixed order: visibility, scale and place, clamping, texts, lamps,
 * needles. The clamping has to come before refreshTexts() and turnNeedles(), because both use the
 * fields without checking them. While the panel is disabled, update() stops after hiding it, so
 * neither the text timer nor the needles advance.
 */
#include "game/dashboard/ko_vs_gauges.h"

#include <algorithm>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {
namespace {

template <class T>
eng::Handle<T> partOf(eng::GameObject* root, const char* path) {
  // Both a missing object and an object without the wanted component end as an empty handle, which
  // the later get() tests skip.
  eng::GameObject* o = root->find(path);
  return eng::Handle<T>(o ? o->getComponent<T>() : nullptr);
}

eng::Handle<eng::GameObject> objectOf(eng::GameObject* root, const char* path) {
  return eng::Handle<eng::GameObject>(root->find(path));
}

// "R" for reverse. With the automatic gearbox "D" and the gear ("D0" in neutral); in manual
// mode the gear the driver chose, as a number ("N" in neutral): "D2" would read as automatic.
std::string gearLabel(int gear, bool automatic) {
  if (gear < 0) return "R";
  if (automatic) return "D" + std::to_string(gear);
  return gear == 0 ? "N" : std::to_string(gear);
}

}  // namespace

void KoVSGauges::visit(eng::FieldVisitor& v) {
  field(v, "vehicleKmh", vehicleKmh);
  field(v, "vehiclePercentkmh", vehiclePercentkmh);
  field(v, "vehiclePercentrpm", vehiclePercentrpm);
  field(v, "vehicleCurrentRpm", vehicleCurrentRpm);
  field(v, "vehicleCurrentGear", vehicleCurrentGear);
  field(v, "vehiclePercentDamage", vehiclePercentDamage);
  field(v, "vehiclePercentFuel", vehiclePercentFuel);
  field(v, "handBrakeTrue", handBrakeTrue);
  field(v, "enabledGauge", enabledGauge);
  field(v, "uiScaler", uiScaler);
  field(v, "uiOffset", uiOffset);
  field(v, "enableDamageText", enableDamageText);
  field(v, "autoGears", autoGears);
}

void KoVSGauges::awake() {
  eng::GameObject* self = gameObject();
  background_ = objectOf(self, "background");
  speedPointer_ = objectOf(self, "background/speed/pointer");
  rpmPointer_ = objectOf(self, "background/rpm/pointer");
  fuelPointer_ = objectOf(self, "background/fuel/pointer");
  kmhText_ = partOf<eng::Text>(self, "background/kmhText");
  mphText_ = partOf<eng::Text>(self, "background/speed/mphText");
  rpmText_ = partOf<eng::Text>(self, "background/rpmText");
  gearText_ = partOf<eng::Text>(self, "background/rpm/gearText");
  damageText_ = partOf<eng::Text>(self, "background/damageText");
  autoGearsText_ = partOf<eng::Text>(self, "background/rpm/autoGearsText");
  handBrakeUI_ = partOf<eng::Image>(self, "background/handBrake");
  engineUI_ = partOf<eng::Image>(self, "background/engine");
  backgroundRect_ = partOf<eng::RectTransform>(self, "background");
  // Rest angles have to be read before turnNeedles() first runs; read later, they would already
  // contain a needle's deflection.
  if (speedPointer_) speedStart_ = speedPointer_->transform().localEulerAngles();
  if (rpmPointer_) rpmStart_ = rpmPointer_->transform().localEulerAngles();
  if (fuelPointer_) fuelStart_ = fuelPointer_->transform().localEulerAngles();
}

void KoVSGauges::update() {
  eng::GameObject* bg = background_.get();
  if (!enabledGauge) {
    // Switches off the background child and not the panel's own object, so this component can show
    // it again once enabledGauge is set.
    if (bg && bg->activeSelf()) bg->setActive(false);
    return;
  }
  if (bg && !bg->activeSelf()) bg->setActive(true);

  // The limited value is written back to the public field, and both the scale and the lift below
  // use it.
  uiScaler = std::clamp(uiScaler, 0.5f, 1.5f);
  if (bg) {
    eng::Vec3 scale = bg->transform().localScale();
    // Exact comparison is enough, as the scale was set from this same value; it only saves setting
    // an unchanged scale.
    if (scale.x != uiScaler || scale.y != uiScaler)
      bg->transform().setLocalScale(eng::Vec3(uiScaler, uiScaler, 1));
  }
  if (eng::RectTransform* rect = backgroundRect_.get()) {
    // Bottom of the screen, centred `uiOffset` of the width right of the middle, lifted in
    // proportion to the scale.
    rect->anchorMin = rect->anchorMax = eng::Vec2(uiOffset + 0.5f, 0);
    // A scale of 0.9 lifts the panel by 72, a scale of 1.5 by 120.
    rect->anchoredPosition = eng::Vec2(0, 80 * uiScaler);
  }

  // Limits every displayed number in place. A speed fraction of 1.2 becomes 1, so the needle stops
  // at the end of its sweep.
  vehicleKmh = std::clamp(vehicleKmh, 0, 420);
  vehiclePercentkmh = std::clamp(vehiclePercentkmh, 0.0f, 1.0f);
  vehiclePercentrpm = std::clamp(vehiclePercentrpm, 0.0f, 1.0f);
  vehicleCurrentRpm = std::clamp(vehicleCurrentRpm, 0, 9000);
  vehicleCurrentGear = std::clamp(vehicleCurrentGear, -1, 12);
  vehiclePercentDamage = std::clamp(vehiclePercentDamage, 0.0f, 1.0f);
  vehiclePercentFuel = std::clamp(vehiclePercentFuel, 0.0f, 1.0f);

  // Texts are the costly part: rebuilt at most every 0.1 s (and on the first shown frame).
  timer += eng::Time::deltaTime();
  // textsPending_ starts true, so the first shown frame does not display placeholder texts until
  // the timer runs out. With frames of 0.04 s the timer then goes 0.04, 0.08, 0.12 and the texts
  // are rebuilt on every third frame.
  if (timer > 0.1f || textsPending_) {
    timer = 0;
    textsPending_ = false;
    refreshTexts();
  }
  // Lamps and needles are outside the text timer and follow their values on each shown frame.
  if (eng::Image* hb = handBrakeUI_.get()) hb->gameObject()->setActive(handBrakeTrue);
  // The engine lamp lights above half damage; at exactly 0.5 it stays off.
  if (eng::Image* lamp = engineUI_.get())
    lamp->gameObject()->setActive(vehiclePercentDamage > 0.5f);
  turnNeedles();
}

void KoVSGauges::refreshTexts() {
  if (eng::Text* t = kmhText_.get()) t->setText(std::to_string(vehicleKmh) + " km/h");
  // Converts the already clamped whole km/h and cuts off the fraction: 100 km/h gives 62.1 and
  // shows 62.
  if (eng::Text* t = mphText_.get())
    t->setText(std::to_string(static_cast<int>(vehicleKmh * 0.621371f)));
  if (eng::Text* t = rpmText_.get()) t->setText(std::to_string(vehicleCurrentRpm) + " rpm");
  if (eng::Text* t = gearText_.get()) t->setText(gearLabel(vehicleCurrentGear, autoGears));
  // The flag is applied at each rebuild, so the damage line can be switched while the panel runs.
  // The percentage is cut, not rounded: 0.456 reads 45%.
  if (eng::Text* t = damageText_.get()) {
    t->gameObject()->setActive(enableDamageText);
    if (enableDamageText)
      t->setText("Damage: " + std::to_string(static_cast<int>(vehiclePercentDamage * 100)) + "%");
  }
  if (eng::Text* t = autoGearsText_.get()) t->gameObject()->setActive(autoGears);
}

// Each angle is computed from the stored rest pose and not from the current one, so nothing
// accumulates from frame to frame.
void KoVSGauges::turnNeedles() {
  // Speed and engine needles sweep 270 degrees clockwise from rest; the fuel needle rests at a
  // full tank and sweeps 135 degrees counter-clockwise as the tank empties.
  if (eng::GameObject* p = speedPointer_.get())
    p->transform().setLocalEulerAngles(speedStart_ - eng::Vec3(0, 0, 270 * vehiclePercentkmh));
  // Uses the smoothed fraction, not vehicleCurrentRpm, which only feeds the text. A fraction of
  // 0.5 turns the needle 135 degrees.
  if (eng::GameObject* p = rpmPointer_.get())
    p->transform().setLocalEulerAngles(rpmStart_ - eng::Vec3(0, 0, 270 * vehiclePercentrpm));
  // vehiclePercentFuel is the empty share, so a tank that is a quarter empty adds 33.75 degrees.
  if (eng::GameObject* p = fuelPointer_.get())
    p->transform().setLocalEulerAngles(fuelStart_ + eng::Vec3(0, 0, 135 * vehiclePercentFuel));
}

}  // namespace game
