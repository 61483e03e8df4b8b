// Headless driving throughput: simulated seconds per wall-clock second for 1, 10 and 50 test
// vehicles driving circles (AI-driven, about 60 km/h, steady steering) on one flat ground.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/rotation.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/support/engine_world.h"

namespace {

void BM_DrivingVehicles(benchmark::State& state) {
  eng::Log::setPrintLevel(eng::LogLevel::Error);
  const int count = static_cast<int>(state.range(0));
  // Physics only: no input pass, no audio.
  support::EngineWorld world("Bench", support::WorldModules{.input = false, .audio = false});
  eng::Engine& engine = world.engine;
  eng::Scene& scene = world.scene();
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
        v->setPedal(v->KMh < 60 ? 1.0f : 0.0f);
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
}
BENCHMARK(BM_DrivingVehicles)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);

}  // namespace
