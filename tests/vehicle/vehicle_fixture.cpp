// Shared set-up of the vehicle tests (see header).
#include "tests/vehicle/vehicle_fixture.h"

#include <bitset>
#include <cmath>
#include <vector>

#include "engine/app/input_module.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/register_audio.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/register_physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/register_render.h"
#include "game/scene/register_scene.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/register_vehicle.h"

namespace vehicletest {

namespace {

// The keyboard of the tests: keys held by name, named axes forced to values.
class TestKeyboard : public eng::InputBackend {
 public:
  void sample(double, float, eng::InputSample& out) override {
    out = eng::InputSample{};
    out.keysHeld = held;
    out.keysPressed = held & ~previous;
    previous = held;
    out.axisOverrides = overrides;
  }
  void setAxis(const std::string& axis, float value) {
    for (auto& o : overrides)
      if (o.axis == axis) {
        o.value = value;
        return;
      }
    overrides.push_back({axis, value});
  }
  std::bitset<eng::kKeyCodeCount> held, previous;
  std::vector<eng::AxisOverride> overrides;
};

TestKeyboard& keyboard() {
  static TestKeyboard k;
  return k;
}

}  // namespace

void registerAll() {
  static bool done = false;
  if (!done) {
    done = true;
    eng::SceneLoader::registerResourceLoaders();
    eng::registerPhysicsTypes();
    eng::registerRenderTypes();
    eng::registerAudioTypes();
    game::registerVehicleTypes();
    game::registerSceneTypes();
  }
  eng::Resources::setAssetRoot(std::string(BUS_SOURCE_DIR) + "/assets");
}

struct World::Modules {
  eng::InputModule input;
  eng::PhysicsModule physics;
  eng::ScriptedInputBackend script;
  eng::AudioModule audio{std::make_unique<eng::NullAudioBackend>()};
};

World::World(const char* sceneName) : modules_(std::make_unique<Modules>()) {
  registerAll();
  eng::Random::seed(7);
  eng::Input::reset();
  keyboard() = TestKeyboard{};
  eng::Input::setBackend(&keyboard());
  engine.addModule(&modules_->input);
  engine.addModule(&modules_->physics);
  engine.addModule(&modules_->audio);
  engine.newScene(sceneName);
}

World::~World() {
  engine.newScene("Empty");
  engine.removeModule(&modules_->audio);
  engine.removeModule(&modules_->physics);
  engine.removeModule(&modules_->input);
  eng::Input::reset();
  eng::AudioListener::resetGlobals();
}

bool World::load(const std::string& sceneName) {
  return engine.loadSceneNow(sceneName);
}

eng::GameObject* World::addGround(const std::string& name, eng::Vec3 center, eng::Vec3 size,
                                  const std::string& tag, eng::Vec3 euler) {
  eng::GameObject* g = scene().createObject(name);
  g->setTag(tag);
  g->transform().setPosition(center);
  g->transform().setRotation(eng::math::fromEuler(euler));
  g->transform().setLocalScale(size);
  g->addComponent("BoxCollider");
  return g;
}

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
  const int frames = static_cast<int>(std::lround(seconds / frame));
  double t = 0;
  for (int i = 0; i < frames; ++i) {
    engine.frame(frame);
    t += frame;
    if (each && !each()) break;
  }
  return t;
}

bool World::playInput(const std::string& timelineFile) {
  if (!modules_->script.loadFile(timelineFile)) return false;
  eng::Input::setBackend(&modules_->script);
  return true;
}

void World::throttle(float vertical) {
  keyboard().setAxis("Vertical", vertical);
}
void World::steer(float horizontal) {
  keyboard().setAxis("Horizontal", horizontal);
}

void World::holdKey(const char* keyName, bool down) {
  eng::KeyCode k;
  if (!eng::keyCodeFromName(keyName, k)) return;
  keyboard().held.set(eng::keyIndex(k), down);
}

void World::releaseInputs() {
  keyboard().overrides.clear();
  keyboard().held.reset();
}

float speedKmh(const game::KoVehicleController& v) {
  const eng::Rigidbody* rb = v.ko_Rigidbody.get();
  return rb ? glm::length(rb->velocity()) * 3.6f : 0.0f;
}

float headingDegrees(const game::KoVehicleController& v) {
  return v.gameObject()->transform().eulerAngles().y;
}

float upright(const game::KoVehicleController& v) {
  return glm::dot(v.gameObject()->transform().up(), eng::Vec3(0, 1, 0));
}

void teleport(game::KoVehicleController& v, eng::Vec3 position, eng::Quat rotation) {
  v.gameObject()->transform().setPositionAndRotation(position, rotation);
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
