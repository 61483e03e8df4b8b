#pragma once
// Shared set-up of the vehicle tests on the common test support (tests/support): ground boxes,
// the test vehicle from its template, and driving by the named input axes the scene
// controller reads.
#include <functional>
#include <memory>
#include <string>

#include "engine/core/core.h"
#include "engine/math/types.h"
#include "tests/support/engine_world.h"

namespace eng {
class PhysicsModule;
class GameObject;
}  // namespace eng

namespace game {
class KoVehicleController;
class KoSceneController;
}  // namespace game

namespace vehicletest {

// Registers every engine and game type and points resources at assets/.
void registerAll();

class World {
 public:
  explicit World(const char* sceneName = "VehicleTest");
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  eng::Scene& scene() { return *engine.activeScene(); }
  // Loads assets/scenes/<name>.json as the active scene.
  bool load(const std::string& sceneName);
  // A static box; `top` is the height of its upper face when not rotated.
  eng::GameObject* addGround(const std::string& name, eng::Vec3 center, eng::Vec3 size,
                             const std::string& tag = "Asphalt", eng::Vec3 euler = {0, 0, 0});
  // The test vehicle from Templates/TestVehicle.
  game::KoVehicleController* spawnVehicle(eng::Vec3 position, float yawDegrees = 0,
                                          const std::string& name = "TestVehicle");
  // The vehicle named "TestVehicle" of a loaded scene.
  game::KoVehicleController* findVehicle(const std::string& name = "TestVehicle");

  // Frames of 1/60 s for `seconds`; `each` runs after every frame and may stop early by
  // returning false. Returns the simulated time.
  double run(double seconds, const std::function<bool()>& each = {});

  // Player inputs through the named axes (what the keyboard would give).
  void throttle(float vertical);
  void steer(float horizontal);
  void holdKey(const char* keyName, bool down);
  void releaseInputs();
  // Plays an input timeline file (keys and axes by game time) instead of the test keyboard.
  bool playInput(const std::string& timelineFile);

  // The world's keyboard (the default input backend).
  support::ScriptedKeyboard& keyboard() { return base_.keyboard; }

 private:
  support::EngineWorld base_;

 public:
  eng::Engine& engine;

 private:
  struct Modules;
  std::unique_ptr<Modules> modules_;
};

// Body speed in km/h, heading in degrees, levelness (vehicle up · world up).
float speedKmh(const game::KoVehicleController& v);
float headingDegrees(const game::KoVehicleController& v);
float upright(const game::KoVehicleController& v);
// Moves the vehicle's body (at rest) to a pose at once.
void teleport(game::KoVehicleController& v, eng::Vec3 position, eng::Quat rotation);
// Every body, wheel and vehicle value the simulation carries is finite.
bool allFinite(const game::KoVehicleController& v);

}  // namespace vehicletest
