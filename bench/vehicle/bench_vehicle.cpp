// Headless driving throughput: 1, 10, 50 and 100 test vehicles driving circles (AI-driven,
// about 60 km/h, steady steering) on one flat ground, frames of 1/60 s.
//
// Three module layers:
// - PhysicsOnly: the engine and the physics module alone (the vehicles' components run, but
//   no sound, interface, animation or renderer module);
// - GameModules: the module layer a headless game run uses (physics, interface, animation,
//   null-backend sound, physics debug view, null renderer), so that what the bench reports is
//   what the game pays. The difference between the two rows is the cost of that layer.
// - GameModulesWithSounds: the same, with every vehicle sound of the city bus (engine loop,
//   horn, blinker, air brake, wind, hand brake, reverse beeper, wheel knocks, crashes, rolling
//   and skid loops per kind of ground) and its layered engine-sound mixer fed by the bridge;
//   against GameModules it is the cost of the sounds per vehicle-step.
//
// Counters: sim_s_per_wall_s (simulated seconds per second of one core), and
// vehicles_in_16.7ms: how many vehicles one core keeps at real time, that is vehicles times
// the real-time factor (the cost grows about linearly with the count).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/register_app.h"
#include "engine/core/core.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics_module.h"
#include "game/enginesound/register_enginesound.h"
#include "game/scene/register_scene.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/register_vehicle.h"

namespace {

void registerOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::SceneLoader::registerResourceLoaders();
  eng::registerEngineTypes();
  game::registerVehicleTypes();
  game::registerEngineSoundTypes();
  game::registerSceneTypes();
  eng::Log::setPrintLevel(eng::LogLevel::Error);
}

enum class Layer { PhysicsOnly, GameModules, GameModulesWithSounds };

// The test vehicle with the city bus's sounds and engine-sound mixer (@NAME@, @X@, @Z@ are
// filled in per vehicle).
constexpr const char* kSoundingVehicle =
    R"({"objects":[{"template":"Templates/TestVehicle","name":"@NAME@","position":[@X@,0.3,@Z@],")"
    R"(components":[{"type":"KoVehicleController","_sounds":{"engineSound":"sounds/engine_loop",")"
    R"(hornSound":"sounds/horn","blinkingSound":"sounds/blinker_tick","airBrakeSound":"sounds/air)"
    R"(_brake","windSound":"sounds/wind","handBrakeSound":"sounds/hand_brake","reverseSirenSound")"
    R"(:"sounds/reverse_beeper","wheelImpactSound":"sounds/wheel_knock","collisionSounds":["sound)"
    R"(s/crash_1","sounds/crash_2","sounds/crash_3"]},"_groundSounds":{"standardSkidSound":"sound)"
    R"(s/tyre_squeal","groundSounds":[{"name":"Asphalt","groundTag":"Asphalt","groundSound":"soun)"
    R"(ds/roll_asphalt","volumeSound":0.35,"skiddingSound":"sounds/tyre_squeal"},{"name":"Gravel")"
    R"(,"groundTag":"Gravel","groundSound":"sounds/roll_gravel","volumeSound":0.4,"skiddingSound")"
    R"(:"sounds/skid_gravel"},{"name":"Grass","groundTag":"Grass","groundSound":"sounds/roll_gras)"
    R"(s","volumeSound":0.4,"skiddingSound":"sounds/skid_grass"}]}}],"children":[{"name":"EngineS)"
    R"(ound","components":[{"type":"SomMotorNovo","maxRPMLimit":2400,"dopplerAmount":1,"minDistan)"
    R"(ce":10,"maxDistance":300,"idleClip":"sounds/engine_idle","idleVolCurve":[[0.04,0,0],[0.2,1)"
    R"(,0],[0.26,1,0],[0.34,0,0]],"idlePitchCurve":[[0.1,0.4187,4.1867],[0.4,1.6747,4.1867]],"low)"
    R"(OffClip":"sounds/engine_low_off","lowOnClip":"sounds/engine_low_on","lowVolCurve":[[0.24,0)"
    R"(,0],[0.35,1,0],[0.55,0,0]],"lowPitchCurve":[[0.2,0.4486,2.2429],[0.6,1.3457,2.2429]],"medO)"
    R"(ffClip":"sounds/engine_mid_off","medOnClip":"sounds/engine_mid_on","medVolCurve":[[0.45,0,)"
    R"(0],[0.6,1,0],[0.8,0,0]],"medPitchCurve":[[0.4,0.5233,1.3083],[0.85,1.1121,1.3083]],"highOf)"
    R"(fClip":"sounds/engine_high_off","highOnClip":"sounds/engine_high_on","highVolCurve":[[0.7,)"
    R"(0,0],[0.9,1,0],[1,1,0]],"highPitchCurve":[[0.65,0.5669,0.8722],[1.05,0.9158,0.8722]],"maxR)"
    R"(PMClip":"sounds/engine_limiter","maxRPMVolCurve":[[0.95,0,0],[1,1,0]],"reversingClip":"sou)"
    R"(nds/engine_reversing","reversingVolCurve":[[0,1,0],[1,1,0]],"reversingPitchCurve":[[0,1,0])"
    R"(,[1,1,0]]},{"type":"KoV_DGN"}]}]}]})";

std::string replaced(std::string text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at))
    text.replace(at, key.size(), value);
  return text;
}

void driveVehicles(benchmark::State& state, Layer layer) {
  registerOnce();
  eng::Resources::setAssetRoot(std::string(BUS_SOURCE_DIR) + "/assets");
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<eng::PhysicsModule> physics;
  std::unique_ptr<eng::EngineModules> modules;
  if (layer != Layer::PhysicsOnly) modules = std::make_unique<eng::EngineModules>(true, "", false);
  {
    eng::Engine engine;
    if (modules) {
      modules->addTo(engine);
    } else {
      physics = std::make_unique<eng::PhysicsModule>();
      engine.addModule(physics.get());
    }
    eng::Scene& scene = engine.newScene("Bench");
    eng::GameObject* ground = scene.createObject("Ground");
    ground->setTag("Asphalt");
    ground->transform().setPosition({0, -0.5f, 0});
    ground->transform().setLocalScale({4000, 1, 4000});
    ground->addComponent("BoxCollider");
    auto tmpl = eng::Resources::load<eng::Template>("Templates/TestVehicle");
    std::vector<game::KoVehicleController*> vehicles;
    for (int i = 0; i < count; ++i) {
      // 80 m apart: each circle stays clear of its neighbours.
      const float x = static_cast<float>(i % 10) * 80.0f - 360;
      const float z = static_cast<float>(i / 10) * 80.0f - 160;
      if (layer == Layer::GameModulesWithSounds) {
        const std::string name = "Vehicle" + std::to_string(i);
        std::string text = replaced(kSoundingVehicle, "@NAME@", name);
        text = replaced(replaced(text, "@X@", std::to_string(x)), "@Z@", std::to_string(z));
        eng::SceneLoader::loadString(scene, text, "sounding.json");
        vehicles.push_back(scene.findByPath(name)->getComponent<game::KoVehicleController>());
        continue;
      }
      eng::GameObject* o = eng::instantiate(*tmpl, {x, 0.3f, z}, eng::math::identity());
      vehicles.push_back(o->getComponent<game::KoVehicleController>());
    }
    engine.runFor(0.5f);
    for (auto* v : vehicles) {
      v->EnterInVehicle(false);
      v->theEngineIsRunning = true;
    }
    for (auto _ : state) {
      for (int f = 0; f < 60; ++f) {
        for (auto* v : vehicles) {
          v->verticalInput = v->KMh < 60 ? 1.0f : 0.0f;
          v->horizontalInput = 0.6f;
        }
        engine.frame(1.0f / 60);
      }
    }
    // One iteration is one simulated second.
    const double simulated = static_cast<double>(state.iterations());
    state.counters["sim_s_per_wall_s"] = benchmark::Counter(simulated, benchmark::Counter::kIsRate);
    state.counters["vehicles_in_16.7ms"] =
        benchmark::Counter(simulated * count, benchmark::Counter::kIsRate);
    state.counters["vehicles"] = count;
    double kmh = 0;
    for (auto* v : vehicles) kmh += v->KMh;
    state.counters["mean_kmh"] = kmh / count;
    engine.newScene("Empty");
    engine.shutdown();
  }
}

void BM_DrivingVehicles_PhysicsOnly(benchmark::State& state) {
  driveVehicles(state, Layer::PhysicsOnly);
}
void BM_DrivingVehicles_GameModules(benchmark::State& state) {
  driveVehicles(state, Layer::GameModules);
}
void BM_DrivingVehicles_GameModulesWithSounds(benchmark::State& state) {
  driveVehicles(state, Layer::GameModulesWithSounds);
}
BENCHMARK(BM_DrivingVehicles_PhysicsOnly)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrivingVehicles_GameModules)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrivingVehicles_GameModulesWithSounds)
    ->Arg(1)
    ->Arg(10)
    ->Arg(50)
    ->Arg(100)
    ->Unit(benchmark::kMillisecond);

}  // namespace
