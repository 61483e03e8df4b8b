// Headless driving throughput: 1, 10, 50 and 100 test vehicles driving circles (AI-driven,
// about 60 km/h, steady steering) on one flat ground, frames of 1/60 s.
//
// Two module layers:
// - PhysicsOnly: the engine and the physics module alone (the vehicles' components run, but
//   no sound, interface, animation or renderer module);
// - GameModules: the module layer a headless game run uses (physics, interface, animation,
//   null-backend sound, physics debug view, null renderer), so that what the bench reports is
//   what the game pays. The difference between the two rows is the cost of that layer.
//
// Counters: sim_s_per_wall_s (simulated seconds per second of one core), and
// vehicles_in_16.7ms: how many vehicles one core keeps at real time, that is vehicles times
// the real-time factor (the cost grows about linearly with the count).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/register_app.h"
#include "engine/core/core.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics_module.h"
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
  game::registerSceneTypes();
  eng::Log::setPrintLevel(eng::LogLevel::Error);
}

enum class Layer { PhysicsOnly, GameModules };

void driveVehicles(benchmark::State& state, Layer layer) {
  registerOnce();
  eng::Resources::setAssetRoot(std::string(BUS_SOURCE_DIR) + "/assets");
  const int count = static_cast<int>(state.range(0));
  std::unique_ptr<eng::PhysicsModule> physics;
  std::unique_ptr<eng::EngineModules> modules;
  if (layer == Layer::GameModules) modules = std::make_unique<eng::EngineModules>(true, "", false);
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

}  // namespace
