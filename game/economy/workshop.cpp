// The workshop's components and the stored choices (see header).
#include "game/economy/workshop.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/wheel_collider.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/ui/button.h"
#include "engine/ui/slider.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::field;

namespace {
eng::PreferenceStore& store() {
  return eng::PreferenceStore::instance();
}
int storedColour(const char* key) {
  // A missing key also gives -1, so callers cannot tell unset from out of range: a stored 7 reads
  // as -1. The upper bound matters because AplicarOficina indexes its four-entry kColours with the
  // result.
  const int i = store().getInt(key, -1);
  return i >= 0 && i < 4 ? i : -1;  // a value from elsewhere is ignored
}
}  // namespace

float WorkshopChoices::heightOffset() {
  const float v = store().getFloat("Suspension", 0);
  // The finite test comes first because NaN passes through std::clamp unchanged. An infinity
  // becomes 0 rather than the nearest limit, while a finite 12 becomes 10.
  return std::isfinite(v) ? std::clamp(v, -kMaxSuspension, kMaxSuspension) : 0.0f;
}
void WorkshopChoices::setHeightOffset(float offset) {
  // Written as given; the limits are applied on reading.
  store().setFloat("Suspension", offset);
}
int WorkshopChoices::interiorColour() {
  return storedColour("CorLuzInterna");
}
void WorkshopChoices::setInteriorColour(int index) {
  store().setInt("CorLuzInterna", index);
}
int WorkshopChoices::headlightColour() {
  return storedColour("CorFarol");
}
void WorkshopChoices::setHeadlightColour(int index) {
  store().setInt("CorFarol", index);
}

void SuspAr::visit(eng::FieldVisitor& v) {
  field(v, "rodas", rodas);
  field(v, "Alltura", Alltura);
  field(v, "max", max);
  field(v, "min", min);
}

// Takes the wheels' travel before update() overwrites it. The first wheel's value stands for all
// of them, and without a resolvable first wheel the base stays 0.
void SuspAr::start() {
  alturaInicial_ = 0;
  if (!rodas.empty())
    if (eng::WheelCollider* w = rodas.front().get()) alturaInicial_ = w->suspensionDistance;
  // The slider starts where the player left it last time.
  ALTURA_ = WorkshopChoices::heightOffset();
  if (eng::Slider* s = Alltura.get()) {
    // The range goes in before the value, otherwise the stored offset would be held to the
    // slider's former range.
    s->minValue = min;
    s->maxValue = max;
    s->setValue(ALTURA_);
  }
}

void SuspAr::update() {
  eng::Slider* s = Alltura.get();
  if (!s) return;
  // Read before the range is renewed, so a narrowed range reaches the wheels and the store one
  // frame later.
  ALTURA_ = s->value();
  s->minValue = min;
  s->maxValue = max;
  s->setValue(s->value(), false);  // re-clamped to a range that may have changed
  // Computed from the distance at start, not from the wheel's current one, so the offset does not
  // add up over the frames. With a start of 0.1 and an offset of -0.2, the sum of -0.1 is held at
  // 0.
  const float distance =
      std::clamp(alturaInicial_ + ALTURA_, 0.0f, WorkshopChoices::kMaxSuspension);
  for (auto& h : rodas)
    if (eng::WheelCollider* w = h.get()) w->suspensionDistance = distance;
  WorkshopChoices::setHeightOffset(ALTURA_);  // an unchanged value costs nothing
}

void SuspensionVehicle::visit(eng::FieldVisitor& v) {
  field(v, "wheelSuspension", wheelSuspension);
  field(v, "suspensionValue", suspensionValue);
}

// Unlike in SuspAr, the slider's value is the whole distance: no start distance is added and
// nothing is stored.
void SuspensionVehicle::update() {
  eng::Slider* s = suspensionValue.get();
  if (!s) return;
  // A negative travel has no meaning for a wheel: the slider's value is used down to 0.
  const float distance = std::max(0.0f, s->value());
  for (auto& h : wheelSuspension)
    if (eng::WheelCollider* w = h.get()) w->suspensionDistance = distance;
}

void SuspOficina::operations(eng::OperationList& ops) {
  ops.add("Baixar", this, &SuspOficina::Baixar);
  ops.add("Erguer", this, &SuspOficina::Erguer);
}
void SuspOficina::Baixar() {
  transform().setPosition(transform().position() - eng::Vec3(0, kStep, 0));
}
void SuspOficina::Erguer() {
  transform().setPosition(transform().position() + eng::Vec3(0, kStep, 0));
}

void RodasExtras::visit(eng::FieldVisitor& v) {
  field(v, "Rodas", Rodas);
  field(v, "Colisor", Colisor);
}

void RodasExtras::update() {
  // Wheels and colliders are paired by index, so the shorter list sets the count: four wheels with
  // three colliders move three wheels.
  const size_t n = std::min(Rodas.size(), Colisor.size());
  for (size_t i = 0; i < n; ++i) {
    eng::GameObject* wheel = Rodas[i].get();
    eng::WheelCollider* collider = Colisor[i].get();
    if (!wheel || !collider) continue;
    eng::Vec3 p;
    eng::Quat q;
    collider->getWorldPose(p, q);
    wheel->transform().setPositionAndRotation(p, q);
  }
  // One condition covers both keys, so pressing them in the same frame raises the object once.
  if (eng::Input::getKeyDown(eng::KeyCode::W) || eng::Input::getKeyDown(eng::KeyCode::S))
    transform().setPosition(transform().position() + eng::Vec3(0, 0.05f, 0));
}

void ConfigLuzes::visit(eng::FieldVisitor& v) {
  field(v, "LuzInterna", LuzInterna);
  field(v, "Projetor", Projetor);
  field(v, "Vermelhoo", Vermelhoo);
  field(v, "Azull", Azull);
  field(v, "Verdee", Verdee);
  field(v, "Brancoo", Brancoo);
  field(v, "Branco", Branco);
  field(v, "Vermelho", Vermelho);
  field(v, "Azul", Azul);
  field(v, "Verde", Verde);
  field(v, "Fa_Vermelho", Fa_Vermelho);
  field(v, "Fa_Azul", Fa_Azul);
  field(v, "Fa_Verde", Fa_Verde);
  field(v, "Fa_Branco", Fa_Branco);
}

void ConfigLuzes::operations(eng::OperationList& ops) {
  ops.add("CBranco", this, &ConfigLuzes::CBranco);
  ops.add("Cvermelho", this, &ConfigLuzes::Cvermelho);
  ops.add("CAzul", this, &ConfigLuzes::CAzul);
  ops.add("Cverde", this, &ConfigLuzes::Cverde);
  ops.add("FarolBranco", this, &ConfigLuzes::FarolBranco);
  ops.add("FarolVermelho", this, &ConfigLuzes::FarolVermelho);
  ops.add("FarolAzul", this, &ConfigLuzes::FarolAzul);
  ops.add("FarolVerde", this, &ConfigLuzes::FarolVerde);
}

void ConfigLuzes::start() {
  const std::pair<eng::Handle<eng::Button>*, void (ConfigLuzes::*)()> bindings[] = {
      {&Vermelhoo, &ConfigLuzes::Cvermelho},
      {&Azull, &ConfigLuzes::CAzul},
      {&Verdee, &ConfigLuzes::Cverde},
      {&Brancoo, &ConfigLuzes::CBranco},
      {&Fa_Vermelho, &ConfigLuzes::FarolVermelho},
      {&Fa_Azul, &ConfigLuzes::FarolAzul},
      {&Fa_Verde, &ConfigLuzes::FarolVerde},
      {&Fa_Branco, &ConfigLuzes::FarolBranco}};
  for (const auto& [button, op] : bindings) {
    if (eng::Button* b = button->get()) {
      // The listener keeps a handle instead of `this`, so a click that comes after this component
      // is gone finds null and does nothing.
      eng::Handle<ConfigLuzes> self(this);
      b->onClick.addListener([self, op] {
        if (ConfigLuzes* c = self.get()) (c->*op)();
      });
    }
  }
  // Show the stored choices on the bus on display.
  if (const int i = WorkshopChoices::interiorColour(); i >= 0)
    if (eng::Light* l = LuzInterna.get()) l->color = colour(i);
  if (const int i = WorkshopChoices::headlightColour(); i >= 0)
    if (eng::Material* m = Projetor.get()) m->setColor(colour(i));
}

// Index 0 and anything outside 1 to 3 give Branco. The order must match kColours, which
// AplicarOficina reads with the same stored index; changing a colour field here does not change
// the colour there.
eng::Color ConfigLuzes::colour(int index) const {
  switch (index) {
    case 1:
      return Vermelho;
    case 2:
      return Azul;
    case 3:
      return Verde;
    default:
      return Branco;
  }
}

// The choice is stored even when there is no light to show it on.
void ConfigLuzes::interior(int index) {
  if (eng::Light* l = LuzInterna.get()) l->color = colour(index);
  WorkshopChoices::setInteriorColour(index);
}

void ConfigLuzes::headlight(int index) {
  if (eng::Material* m = Projetor.get()) m->setColor(colour(index));
  WorkshopChoices::setHeadlightColour(index);
}

void AplicarOficina::visit(eng::FieldVisitor& v) {
  field(v, "veiculo", veiculo);
}

void AplicarOficina::start() {
  eng::GameObject* bus = gameObject()->scene()->find(veiculo);
  if (!bus) return;
  if (const float offset = WorkshopChoices::heightOffset(); offset != 0) {
    // The bus sets its wheels' travel from its start height when it sets itself up (after
    // this, being later in the scene); one that is set up already gets the travel at once.
    if (auto* vehicle = bus->getComponent<KoVehicleController>()) {
      // A reference to the vehicle's own field, so the sum stays there for its set-up to use. A
      // start height of 0.3 with an offset of -0.25 gives 0.05, which is raised to 0.1.
      float& height = vehicle->_suspension.vehicleStartHeight;
      height = std::clamp(height + offset, kMinStartHeight, kMaxStartHeight);
      std::vector<eng::WheelCollider*> wheels;
      bus->getComponentsInChildren(wheels);
      // A non-zero constVehicleHeightStart is taken as the sign that the set-up has run; before
      // that the wheels are left alone.
      for (eng::WheelCollider* w : wheels)
        if (vehicle->_suspension.constVehicleHeightStart != 0) w->suspensionDistance = height;
    }
  }
  // Interior lights are the lights under an object whose name begins with "Interior".
  if (const int i = WorkshopChoices::interiorColour(); i >= 0) {
    std::vector<eng::Light*> lights;
    bus->getComponentsInChildren(lights, true);
    // Climbs from the light's own object and stops before the bus, so the name of the bus itself
    // does not count. "Interior Teto" matches, "Luz Interior" does not.
    for (eng::Light* l : lights)
      for (const eng::GameObject* o = l->gameObject(); o && o != bus; o = o->parent())
        if (std::string_view(o->name()).starts_with("Interior")) {
          l->color = kColours[i];
          break;
        }
  }
}

}  // namespace game
