#pragma once
// What a vehicle needs of the scene it drives in, and nothing more: a registry it joins when
// enabled and leaves when destroyed, the question whether it is the registry's current vehicle
// (the one the player's inputs go to), and the kind of input device its inputs come from.
//
// The scene controller (game/scene) implements the registry; the vehicle only knows this
// interface, so game/vehicle never depends on game/scene.
#include "engine/core/component.h"

namespace eng {
class GameObject;
class Scene;
class Template;
}  // namespace eng

namespace game {

// The device the driving inputs come from. The values are those of the scene controller's
// `selectControls`, so a scene file's number means the same on both sides.
enum class InputDevice {
  Keyboard = 0,        // keyboard and mouse through named axes and keys
  TouchJoysticks = 1,  // two on-screen joysticks
  TouchButtons = 2,    // on-screen arrow buttons
  TouchWheel = 3,      // on-screen steering wheel plus pedal buttons
  Tilt = 4,            // device tilt plus pedal buttons
};

class VehicleRegistry : public eng::Component {
  ENG_COMPONENT(VehicleRegistry, eng::Component)

 public:
  // Adds the vehicle object unless it is there already.
  virtual void joinVehicle(eng::GameObject* vehicle) = 0;
  // Removes a destroyed vehicle; a vehicle that never joined changes nothing.
  virtual void leaveVehicle(eng::GameObject* vehicle) = 0;
  // The vehicle component is the one the player's inputs go to.
  virtual bool isCurrentVehicle(const eng::Component* vehicle) const = 0;

  // The scene's active registry, or null.
  static VehicleRegistry* find(eng::Scene& scene);
  // A registry made from a vehicle's controller template, its object named "MainControl"; null
  // (with a message) when the template carries none.
  static VehicleRegistry* createFromTemplate(const eng::Template& controllerTemplate);
};

}  // namespace game
