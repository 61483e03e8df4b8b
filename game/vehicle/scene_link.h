#pragma once
// The vehicle's few dealings with the scene controller, kept in one place: finding or creating
// the controller, the registry of vehicles, and the values of the controller the vehicle reads.
namespace eng {
class GameObject;
class Scene;
class Template;
}  // namespace eng

namespace game {

class KoSceneController;
class KoVehicleController;

namespace scene_link {

// The scene's active controller, or null.
KoSceneController* findController(eng::Scene& scene);
// A controller made from the vehicle's template, its object named "MainControl"; null (with a
// message) when the template carries no controller.
KoSceneController* createFromTemplate(const eng::Template& controllerTemplate);
// Adds the vehicle object to the registry unless it is there already.
void addVehicle(KoSceneController& controller, eng::GameObject* vehicle);
// Removes a destroyed vehicle and keeps the controller's current index on the same vehicle.
void removeVehicle(KoSceneController& controller, eng::GameObject* vehicle);
// The vehicle is the controller's current one (`vehicleCode`).
bool isCurrentVehicle(const KoSceneController& controller, const KoVehicleController* vehicle);
// The controller reads the keyboard (`selectControls` is `windows`); true without a controller.
bool keyboardControls(const KoSceneController* controller);

}  // namespace scene_link
}  // namespace game
