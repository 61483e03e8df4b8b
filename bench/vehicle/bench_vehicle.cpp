// Headless driving throughput: simulated seconds per wall-clock second for 1, 10 and 50 test
// vehicles driving circles (AI-driven, about 60 km/h, steady steering) on one flat ground.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/app/input_module.h"
#include "engine/audio/register_audio.h"
#include "engine/core/core.h"
#include "engine/math/rotation.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/register_physics.h"
#include "engine/render/register_render.h"
#include "game/scene/register_scene.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/register_vehicle.h"

namespace {

void registerOnce() {
  static bool done = false;
  if (done) return;
  done = true;
  eng::SceneLoader::registerResourceLoaders();
  eng::registerPhysicsTypes();
  eng::registerRenderTypes();
  eng::registerAudioTypes();
  game::registerVehicleTypes();
  game::registerSceneTypes();
  eng::Log::setPrintLevel(eng::LogLevel::Error);
}

void BM_DrivingVehicles(benchmark::State& state) {
  registerOnce();
  eng::Resources::setAssetRoot(std::string(BUS_SOURCE_DIR) + "/assets");
  const int count = static_cast<int>(state.range(0));
  eng::PhysicsModule physics;
  eng::Engine engine;
  engine.addModule(&physics);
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
  double simulated = 0;
  for (auto _ : state) {
    for (int f = 0; f < 60; ++f) {
      for (auto* v : vehicles) {
        v->verticalInput = v->KMh < 60 ? 1.0f : 0.0f;
        v->horizontalInput = 0.6f;
      }
      engine.frame(1.0f / 60);
      simulated += 1.0 / 60;
    }
  }
  state.counters["sim_s_per_wall_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["vehicles"] = count;
  double kmh = 0;
  for (auto* v : vehicles) kmh += v->KMh;
  state.counters["mean_kmh"] = kmh / count;
  engine.newScene("Empty");
  engine.removeModule(&physics);
}
BENCHMARK(BM_DrivingVehicles)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
