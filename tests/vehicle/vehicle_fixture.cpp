// Shared set-up of the vehicle tests (see header).
#include "tests/vehicle/vehicle_fixture.h"

#include <cmath>
#include <vector>

#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/math/rotation.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/support/game_types.h"

namespace vehicletest {

// Builds and drives a small simulated world for the vehicle tests. World wraps the shared
// EngineWorld, adds ground and vehicles to the active scene, feeds input through the scripted
// keyboard or a timeline, and advances time only when run is called. The free functions then read
// the vehicle's body, wheels and controller, or move it. Inputs set between calls take part in the
// simulation from the next run onwards.
void registerAll() {
  support::registerGameTypes();
}

// Defined here so that the header needs no input backend type. The script lives as long as the
// World because playInput hands the input system a pointer to it.
struct World::Modules {
  eng::ScriptedInputBackend script;
};

// engine is a reference into base_, so base_ has to stay declared before it in the class. The
// fixed seed makes random draws repeat from run to run.
World::World(const char* sceneName)
    : base_(sceneName, support::WorldModules{.input = true, .audio = true, .randomSeed = 7}),
      engine(base_.engine),
      modules_(std::make_unique<Modules>()) {}

// Defaulted here and not in the header, because unique_ptr can only delete Modules where the type
// is complete.
World::~World() = default;

bool World::load(const std::string& sceneName) {
  return engine.loadSceneNow(sceneName);
}

eng::GameObject* World::addGround(const std::string& name, eng::Vec3 center, eng::Vec3 size,
                                  const std::string& tag, eng::Vec3 euler) {
  eng::GameObject* g = scene().createObject(name);
  g->setTag(tag);
  g->transform().setPosition(center);
  g->transform().setRotation(eng::math::fromEuler(euler));
  // The size is applied as scale, so it equals the box's dimensions only while a new BoxCollider
  // is one unit wide. The collider is added last, when tag, pose and scale are already set.
  g->transform().setLocalScale(size);
  g->addComponent("BoxCollider");
  return g;
}

// Returns null when the template cannot be loaded, the instance cannot be made or it has no
// controller, so callers should check. The name is set afterwards, which lets findVehicle find the
// vehicle by it.
game::KoVehicleController* World::spawnVehicle(eng::Vec3 position, float yawDegrees,
                                               const std::string& name) {
  auto tmpl = eng::Resources::load<eng::Template>("Templates/TestVehicle");
  if (!tmpl) return nullptr;
  eng::GameObject* o = eng::instantiate(*tmpl, position, eng::math::fromEuler({0, yawDegrees, 0}));
  if (!o) return nullptr;
  o->setName(name);
  return o->getComponent<game::KoVehicleController>();
}

game::KoVehicleController* World::findVehicle(const std::string& name) {
  eng::GameObject* o = scene().findByPath(name);
  return o ? o->getComponent<game::KoVehicleController>() : nullptr;
}

double World::run(double seconds, const std::function<bool()>& each) {
  const float frame = 1.0f / 60.0f;
  // Rounded, not truncated: 1/60 as a float is slightly too large, so 1 second divided by it is
  // about 59.999997 and truncation would run 59 frames.
  const int frames = static_cast<int>(std::lround(seconds / frame));
  double t = 0;
  for (int i = 0; i < frames; ++i) {
    engine.frame(frame);
    t += frame;
    // The time is added before this check, so an early stop still counts the frame just run. An
    // empty function must be skipped, since calling it would throw.
    if (each && !each()) break;
  }
  return t;
}

bool World::playInput(const std::string& timelineFile) {
  // A failed load returns before the switch, so the previous input backend stays in use.
  if (!modules_->script.loadFile(timelineFile)) return false;
  eng::Input::setBackend(&modules_->script);
  return true;
}

void World::throttle(float vertical) {
  base_.keyboard.setAxis("Vertical", vertical);
}
void World::steer(float horizontal) {
  base_.keyboard.setAxis("Horizontal", horizontal);
}

void World::holdKey(const char* keyName, bool down) {
  eng::KeyCode k;
  // An unknown key name changes nothing and reports nothing.
  if (!eng::keyCodeFromName(keyName, k)) return;
  base_.keyboard.hold(k, down);
}

void World::releaseInputs() {
  base_.keyboard.releaseAll();
}

float speedKmh(const game::KoVehicleController& v) {
  const eng::Rigidbody* rb = v.ko_Rigidbody.get();
  // Converts m/s to km/h, so 10 m/s reads 36. The whole velocity vector counts, including falling.
  // Without a body the result is 0.
  return rb ? glm::length(rb->velocity()) * 3.6f : 0.0f;
}

float headingDegrees(const game::KoVehicleController& v) {
  return v.gameObject()->transform().eulerAngles().y;
}

// The cosine of the tilt: 1 when level, 0.5 at 60 degrees, 0 on its side and -1 on its roof.
float upright(const game::KoVehicleController& v) {
  return glm::dot(v.gameObject()->transform().up(), eng::Vec3(0, 1, 0));
}

void teleport(game::KoVehicleController& v, eng::Vec3 position, eng::Quat rotation) {
  v.gameObject()->transform().setPositionAndRotation(position, rotation);
  // The body gets the same pose as the transform so the two agree at once, and loses its
  // velocities so it does not carry on with its old motion. The controller's own state, such as
  // gear and RPM, is left alone.
  if (eng::Rigidbody* rb = v.ko_Rigidbody.get()) {
    rb->setPosition(position);
    rb->setRotation(rotation);
    rb->setVelocity({0, 0, 0});
    rb->setAngularVelocity({0, 0, 0});
  }
}

bool allFinite(const game::KoVehicleController& v) {
  auto finite3 = [](eng::Vec3 p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
  };
  const eng::Rigidbody* rb = v.ko_Rigidbody.get();
  if (rb &&
      (!finite3(rb->velocity()) || !finite3(rb->angularVelocity()) || !finite3(rb->position())))
    return false;
  // Listed by hand, so a new float that the simulation carries from frame to frame is only checked
  // once it is added here.
  const float values[] = {v.KMh,
                          v.mediumRPM,
                          v.lastKnownTorque,
                          v.pitchAUDforRPM,
                          v._vehicleSettings.vehicleRPMValue,
                          v.finalAngleDegress,
                          v.angleSteeringClamp,
                          v.volantDir_horizontalInput,
                          v.currentEngineBrakeLerpValue,
                          v.downForceFixedUpdateRef,
                          v.absLerpFactor,
                          v.rpmTorqueFactor,
                          v.tireFO.x,
                          v.tireFO.y,
                          v.tireSL.x,
                          v.tireSL.y,
                          v.currentFuelLiters,
                          v.vehicleLife};
  for (float f : values)
    if (!std::isfinite(f)) return false;
  for (const auto& h : v.wheelColliderList) {
    const eng::WheelCollider* wc = h.get();
    // An empty wheel handle is skipped and does not count as a failure, as with a missing body
    // above.
    if (!wc) continue;
    if (!std::isfinite(wc->rpm()) || !std::isfinite(wc->motorTorque) ||
        !std::isfinite(wc->brakeTorque))
      return false;
    eng::Vec3 p;
    eng::Quat q;
    wc->getWorldPose(p, q);
    if (!finite3(p)) return false;
  }
  return true;
}

}  // namespace vehicletest
