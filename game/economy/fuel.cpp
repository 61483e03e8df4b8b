// Fuel stations and fuel gauges (see header).
#include "game/economy/fuel.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/text_format.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/image.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/text_mesh.h"
#include "game/economy/game_data.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::field;

namespace {
// Whole litres or km/h as the panels show them ("0" format: rounded half away from zero).
int shownWhole(float v) {
  // 99.4 gives 99 and 99.5 gives 100, so the texts change at the half.
  return static_cast<int>(std::lround(v));
}
}  // namespace

void GasStation::visit(eng::FieldVisitor& v) {
  field(v, "fuel", fuel);
  field(v, "precoPorLitro", precoPorLitro);
}

void GasStation::awake() {
  // Filling hangs on the trigger callbacks, so the box is made a trigger whatever the scene has
  // set.
  if (auto* box = getComponent<eng::BoxCollider>()) box->setIsTrigger(true);
}

void GasStation::onTriggerEnter(eng::Collider* other) {
  if (!other) return;
  // The search through the parents lets a collider on a child object of the vehicle find the
  // controller.
  KoVehicleController* vehicle = other->gameObject()->getComponentInParent<KoVehicleController>();
  if (!vehicle) return;
  // A bus is several colliders: the station fills it once per visit.
  if (!occupancy_.enter(*other)) return;
  const float capacity = static_cast<float>(vehicle->_fuel.capacityInLiters);
  const float before = vehicle->currentFuelLiters;
  // With fuel at 20 and a capacity of 100, 90 litres become 100 and added is 10, so the driver
  // pays for 10 litres and not for 20.
  vehicle->currentFuelLiters = std::clamp(before + static_cast<float>(fuel), 0.0f, capacity);
  const float added = vehicle->currentFuelLiters - before;
  // The cost is rounded once to whole money: 10 litres at 5.5 book -55. The test on added means a
  // full tank costs nothing and the charge cannot turn into a credit.
  if (precoPorLitro > 0 && added > 0)
    DataGame::changeMoney(-std::llround(added * precoPorLitro), MoneyKind::Fuel);
}

void GasStation::onTriggerExit(eng::Collider* other) {
  if (other) occupancy_.exit(*other);
}

void UI_Elements::visit(eng::FieldVisitor& v) {
  field(v, "TextoVelocidade", TextoVelocidade);
  field(v, "Controlador", Controlador);
  field(v, "SliderSensibilidade", SliderSensibilidade);
  field(v, "Barra_Combustível", Barra_Combustivel);
  field(v, "TextoFuel", TextoFuel);
  field(v, "Multa1", Multa1);
  field(v, "Multa2", Multa2);
  field(v, "Multa3", Multa3);
  field(v, "Multa4", Multa4);
}

void UI_Elements::operations(eng::OperationList& ops) {
  ops.add("MAISGASOLINAMICRO", this, &UI_Elements::MAISGASOLINAMICRO);
  ops.add("MAISGASOLINACONVE", this, &UI_Elements::MAISGASOLINACONVE);
}

void UI_Elements::start() {
  // Replaces whatever the scene put in Controlador with the controller on this same object;
  // update() and setFuel() do nothing without one.
  Controlador = eng::Handle<KoVehicleController>(getComponent<KoVehicleController>());
  if (eng::Slider* s = SliderSensibilidade.get()) {
    // 1.5 is the middle of the range. update() copies the slider into numberOfTurns every frame,
    // so this start value replaces the controller's own setting.
    s->minValue = 0.5f;
    s->maxValue = 2.5f;
    s->setValue(1.5f);
  }
}

void UI_Elements::setFuel(float litres) {
  // The refills fill to a fixed amount, as the scenes' buttons promise, whatever the tank.
  if (KoVehicleController* c = Controlador.get()) {
    c->currentFuelLiters = litres;
    // Copied here as well so that currentFuel() is right before the next update().
    CurrentFuel_ = litres;
  }
}
void UI_Elements::MAISGASOLINAMICRO() {
  setFuel(370);
}
void UI_Elements::MAISGASOLINACONVE() {
  setFuel(500);
}

void UI_Elements::update() {
  KoVehicleController* c = Controlador.get();
  if (!c) return;
  if (eng::Slider* s = SliderSensibilidade.get()) c->_steeringWheel.numberOfTurns = s->value();
  CurrentFuel_ = c->currentFuelLiters;
  // Texts are rebuilt only when the whole number shown changes.
  if (const int f = shownWhole(CurrentFuel_); f != shownFuel_) {
    // The shown values start at -1, so the first frame writes the text even for an empty tank or a
    // standing bus.
    shownFuel_ = f;
    if (eng::Text* t = TextoFuel.get()) t->setText(std::to_string(f) + " %");
  }
  // The bar takes 100 litres as full, whatever the tank's capacity: 50 litres give 0.5. It is set
  // every frame, so it also follows changes too small for the text.
  if (eng::Image* bar = Barra_Combustivel.get()) bar->setFillAmount(CurrentFuel_ / 100.0f);
  if (const int k = shownWhole(c->KMh); k != shownSpeed_) {
    shownSpeed_ = k;
    // text_ keeps the bare number because the four Multa texts show it without the unit.
    text_ = std::to_string(k);
    if (eng::Text* t = TextoVelocidade.get()) t->setText(text_ + " Km/h");
    for (auto* h : {&Multa1, &Multa2, &Multa3, &Multa4})
      if (eng::TextMesh* m = h->get()) m->text = text_;
  }
}

void GasolinaKo::visit(eng::FieldVisitor& v) {
  field(v, "Barra_Combustivel", Barra_Combustivel);
  field(v, "TextoFuel", TextoFuel);
}

void GasolinaKo::start() {
  Controlador_ = eng::Handle<KoVehicleController>(getComponent<KoVehicleController>());
}

// Only reads the tank, with the same scheme as UI_Elements::update(): the text on a change of the
// whole number, the bar every frame.
void GasolinaKo::update() {
  KoVehicleController* c = Controlador_.get();
  if (!c) return;
  currentFuel_ = c->currentFuelLiters;
  if (const int f = shownWhole(currentFuel_); f != shown_) {
    shown_ = f;
    if (eng::Text* t = TextoFuel.get()) t->setText(std::to_string(f) + "%");
  }
  if (eng::Image* bar = Barra_Combustivel.get()) bar->setFillAmount(currentFuel_ / 100.0f);
}

void SistemaDeGasolinaESono::visit(eng::FieldVisitor& v) {
  field(v, "UPGasolina", UPGasolina);
  field(v, "DOWNGasolina", DOWNGasolina);
  field(v, "controleDeGasolina", controleDeGasolina);
  field(v, "verde", verde);
  field(v, "amarelo", amarelo);
  field(v, "vermelho", vermelho);
  field(v, "variaçaoDeConsumo", variacaoDeConsumo);
}

void SistemaDeGasolinaESono::start() {
  if (eng::Image* up = UPGasolina.get()) {
    // A horizontal fill makes the amount set in update() appear as the length of the bar.
    up->imageType = static_cast<int>(eng::ImageType::Filled);
    up->fillMethod = static_cast<int>(eng::FillMethod::Horizontal);
    up->fillOrigin = 0;
  }
}

eng::Color SistemaDeGasolinaESono::colourFor(float level) const {
  eng::Color c = verde;
  // The order matters, as a later match overrides an earlier one: 0.4 stays yellow, while 0.2
  // passes both tests and ends red.
  if (level <= 0.5f) c = amarelo;
  if (level <= 0.3f) c = vermelho;
  return c;
}

void SistemaDeGasolinaESono::update() {
  eng::Slider* s = controleDeGasolina.get();
  if (!s) return;
  eng::Image* up = UPGasolina.get();
  if (up) up->setFillAmount(s->value());
  // Scaling by the frame time makes the drain independent of the frame rate: at 0.01 per second, a
  // level of 1 lasts 100 seconds. The bar above still shows the level before this step, the colour
  // below the one after it.
  s->setValue(s->value() - variacaoDeConsumo * eng::Time::deltaTime());
  if (up) up->color = colourFor(s->value());
}

}  // namespace game
