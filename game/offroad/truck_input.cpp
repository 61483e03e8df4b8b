/*
 * Connects the player's input to the truck. A sequence begun in start finds the truck, and update
 * does nothing until that has finished and a truck is there. After that, each frame hands the
 * values to the truck, then handles the space key, whose press and release also switch the rear
 * lights.
 */
#include "game/offroad/truck_input.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/scene.h"
#include "engine/core/sequence.h"
#include "engine/input/input.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "game/offroad/truck_controller.h"

namespace game {

void TruckInput::visit(eng::FieldVisitor& v) {
  eng::field(v, "truckController", truckController);
  eng::field(v, "SteerInput", SteerInput);
  eng::field(v, "ThrottleInput", ThrottleInput);
  eng::field(v, "BrakeInput", BrakeInput);
  eng::field(v, "started", started);
  eng::field(v, "helperArrow", helperArrow);
  eng::field(v, "reverseAlarm", reverseAlarm);
  eng::field(v, "ReverseGear", ReverseGear);
}

// Makes both brake actions callable by name, through the same methods the space key uses.
void TruckInput::operations(eng::OperationList& ops) {
  ops.add("Brake", this, &TruckInput::Brake);
  ops.add("BrakeRelease", this, &TruckInput::BrakeRelease);
}

void TruckInput::start() {
  startSequence(findTruck());
}

eng::Sequence TruckInput::findTruck() {
  // At the end of the first frame, so that a truck spawned during it is found too.
  co_await eng::endOfFrame();
  // With no tagged object, a truck that was already assigned is kept.
  if (eng::GameObject* player = gameObject()->scene()->findWithTag("Player"))
    truckController = player->getComponent<TruckController>();
  if (TruckController* truck = truckController.get()) reverseAlarm = truck->reverseAlram;
  // Set even when no truck was found, so update tests the handle as well.
  started = true;
}

void TruckInput::update() {
  TruckController* truck = truckController.get();
  if (!started || !truck) return;
  SteerInput = eng::Input::getAxis("Horizontal");
  truck->Move(SteerInput, ThrottleInput, BrakeInput);
  truck->InputKeyboard();
  // Brake repeats on each frame the key is held, while BrakeRelease runs only when it goes up.
  if (eng::Input::getKey(eng::KeyCode::Space))
    Brake();
  else if (eng::Input::getKeyUp(eng::KeyCode::Space))
    BrakeRelease();
}

void TruckInput::setBrakeLights(float lightIntensity, float glow) {
  TruckController* truck = truckController.get();
  if (!truck) return;
  // Only the first two lights are switched; further entries stay as TruckController::start left
  // them, at 0.
  for (size_t i = 0; i < truck->backLights.size() && i < 2; ++i)
    if (eng::Light* l = truck->backLights[i].get()) l->intensity = lightIntensity;
  if (eng::Material* m = truck->backLightMaterial.get()) m->setFloat("_Intensity", glow);
}

void TruckInput::Brake() {
  ThrottleInput = -1;
  setBrakeLights(1, kBrakeGlow);
}

void TruckInput::BrakeRelease() {
  ThrottleInput = 0;
  setBrakeLights(0, 0);
}

}  // namespace game
