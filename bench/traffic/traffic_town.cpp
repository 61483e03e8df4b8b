/*
 * Runs a scene headless in fixed steps and fills it with AI vehicles set directly on its paths.
 * The constructor prepares the engine and its modules, and load must succeed before the calls that
 * reach into the active scene. Vehicle placement runs a frame of its own, switches the spawners
 * off, then gathers slots from the paths and instantiates one car per usable slot.
 */
#include "bench/traffic/traffic_town.h"

#include <cstdio>
#include <vector>

#include "engine/app/register_app.h"
#include "engine/core/core.h"
#include "engine/core/scene_loader.h"
#include "engine/math/rotation.h"
#include "game/traffic/ai_car_controller.h"
#include "game/traffic/options.h"
#include "game/traffic/spawn_cars.h"
#include "game/traffic/trx_path.h"
#include "game/traffic/trx_path_point.h"
#include "tests/support/game_types.h"

namespace traffictown {

// Members are destroyed in reverse order, so the modules go before the engine they were added to.
// The destructor shuts the engine down first, while both still exist.
struct TrafficTown::Impl {
  eng::Engine engine;
  eng::EngineModules modules{true, "traffic", false};
};

TrafficTown::TrafficTown() {
  support::registerGameTypes();
  impl_ = std::make_unique<Impl>();
  impl_->modules.addTo(impl_->engine);
}

TrafficTown::~TrafficTown() {
  if (impl_) impl_->engine.shutdown();
}

bool TrafficTown::load(const std::string& sceneName, unsigned seed) {
  // Seeding comes before loading so that random draws made during the load already follow the
  // given seed.
  eng::Random::seed(seed);
  if (!impl_->engine.loadSceneNow(sceneName)) {
    std::fprintf(stderr, "traffic: the scene \"%s\" could not be loaded\n", sceneName.c_str());
    return false;
  }
  return true;
}

eng::Scene& TrafficTown::scene() {
  return *impl_->engine.activeScene();
}
eng::Engine& TrafficTown::engine() {
  return impl_->engine;
}

void TrafficTown::frame() {
  impl_->engine.frame(kFrameTime);
}

void TrafficTown::setMaxCars(float maxCars) {
  // A scene without an Options object is left as it is.
  if (game::Options* o = scene().findObjectOfType<game::Options>()) o->MaxCars = maxCars;
}

int TrafficTown::placeVehicles(int count) {
  frame();  // the paths collect their points once the whole scene stands
  std::vector<game::SpawnCars*> spawners;
  scene().findObjectsOfType(spawners);
  for (game::SpawnCars* s : spawners) s->gameObject()->setActive(false);
  std::vector<game::TRX_Path*> paths;
  scene().findObjectsOfType(paths);
  // Every chain point but the last two (the slow-down and crossing points), round-robin over
  // the chains so that the vehicles spread over the whole town.
  struct Slot {
    game::TRX_Path* path;
    int index;
  };
  std::vector<Slot> slots;
  // Round r takes point r + 1 of each path before any path gives its next one. A path of 8 points
  // passes the test for rounds 0 to 4, giving indices 1 to 5, so index + 1 below is always a valid
  // point.
  for (int round = 0; round < 64; ++round)
    for (game::TRX_Path* p : paths)
      if (p->gameObject()->name().rfind("L_", 0) == 0 && round + 2 < p->pointCount() - 1)
        slots.push_back({p, round + 1});
  auto tmpl = eng::Resources::load<eng::Template>("Templates/TrafficCar");
  if (!tmpl) return 0;
  int placed = 0;
  for (const Slot& s : slots) {
    // Slots may run out before this is reached, so the returned number can be lower than count.
    if (placed == count) break;
    const eng::Vec3 a = s.path->pointAt(s.index)->transform().position();
    const eng::Vec3 b = s.path->pointAt(s.index + 1)->transform().position();
    const eng::Vec3 d = b - a;
    // Points less than one unit apart are skipped, which also keeps normalize from dividing by
    // zero when two coincide.
    if (glm::dot(d, d) < 1) continue;
    const eng::Quat rot = eng::math::lookRotation(glm::normalize(d), {0, 1, 0});
    eng::GameObject* car = eng::instantiate(*tmpl, a + eng::Vec3(0, 0.75f, 0), rot);
    if (!car) continue;
    if (auto* ai = car->getComponent<game::AICarController>()) ai->path = s.path;
    ++placed;
  }
  return placed;
}

}  // namespace traffictown
