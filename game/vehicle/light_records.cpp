// Field lists of the vehicle's lamp records.
#include "game/vehicle/light_records.h"

#include "engine/core/game_object.h"
#include "game/vehicle/component_refs.h"

namespace game {

using eng::field;
using refs::references;

// Passes the lamp settings to a field visitor, each member under its own name. VehicleLightsClass
// lists the six groups; a group's visit sends the shared head through visitHead first, then its
// own members. Lists of light handles go through references, single mesh objects through field.
void LampHead::visitHead(eng::FieldVisitor& v) {
  field(v, "renderMode", renderMode);
  field(v, "shadow", shadow);
  field(v, "color", color);
  field(v, "intensity", intensity);
}

// The brake, reverse and auxiliary headlight records inherit this visit and differ only in
// constructor defaults, so a member added to one of them needs a visit of its own.
void LampGroup::visit(eng::FieldVisitor& v) {
  visitHead(v);
  references(v, "lights", lights);
  field(v, "meshesLightOn", meshesLightOn);
  field(v, "meshesLightOff", meshesLightOff);
}

void MainLightClass::visit(eng::FieldVisitor& v) {
  visitHead(v);
  references(v, "lights", lights);
  field(v, "meshesLightOn_low", meshesLightOn_low);
  field(v, "meshesLightOn_high", meshesLightOn_high);
  field(v, "meshesLightOff", meshesLightOff);
}

// One side carries no head, since both sides share the colour, intensity and speed of the
// FlashingLightClass that holds them.
void FlashingLightTypeClass::visit(eng::FieldVisitor& v) {
  references(v, "light", light);
  field(v, "meshesLightOn", meshesLightOn);
  field(v, "meshesLightOff", meshesLightOff);
}

void FlashingLightClass::visit(eng::FieldVisitor& v) {
  visitHead(v);
  field(v, "speed", speed);
  field(v, "rightFlashingLight", rightFlashingLight);
  field(v, "leftFlashingLight", leftFlashingLight);
}

void ExtraLightsClass::visit(eng::FieldVisitor& v) {
  visitHead(v);
  field(v, "speed", speed);
  field(v, "lightType", lightType);
  field(v, "lightEffect", lightEffect);
  references(v, "lights", lights);
  field(v, "meshesLightOn", meshesLightOn);
  field(v, "meshesLightOff", meshesLightOff);
}

void VehicleLightsClass::visit(eng::FieldVisitor& v) {
  field(v, "enableLights", enableLights);
  field(v, "mainLights", mainLights);
  field(v, "brakeLights", brakeLights);
  field(v, "reverseGearLights", reverseGearLights);
  field(v, "flashingLights", flashingLights);
  field(v, "headlights", headlights);
  field(v, "extraLights", extraLights);
}

}  // namespace game
