/*
 * Tries at a fixed interval to place one AI vehicle at the spawner's own position and rotation.
 * The timer started in awake calls Spawn, which hands over to trySpawn; that checks the player's
 * distance, the vehicle budget and CarInPosition before it instantiates a random template. A new
 * vehicle gets the spawner's path and is appended to the Cars list in Options, whose length is the
 * count the budget is checked against.
 */
#include "game/traffic/spawn_cars.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/physics/box_collider.h"
#include "game/traffic/ai_car_controller.h"
#include "game/traffic/options.h"
#include "game/traffic/traffic_stats.h"
#include "game/traffic/trx_path.h"

namespace game {

void SpawnCars::awake() {
  eng::Scene* scene = gameObject()->scene();
  if (eng::GameObject* player = scene->findWithTag(PlayerTag)) playerT = player;
  op = scene->findObjectOfType<Options>();
  eng::BoxCollider* box = getComponent<eng::BoxCollider>();
  collider = box;
  if (box) box->setIsTrigger(true);
  invokeRepeating([this] { Spawn(); }, 0, kInterval);
}

void SpawnCars::visit(eng::FieldVisitor& v) {
  eng::field(v, "Cars", Cars);
  eng::field(v, "Path", Path);
  eng::field(v, "op", op);
  eng::field(v, "collider", collider);
  eng::field(v, "CarInPosition", CarInPosition);
  eng::field(v, "renderer", renderer);
  eng::field(v, "PlayerTag", PlayerTag);
  eng::field(v, "min_distance", min_distance);
  eng::field(v, "max_distance", max_distance);
  eng::field(v, "playerT", playerT);
}

void SpawnCars::operations(eng::OperationList& ops) {
  ops.add("Spawn", this, &SpawnCars::Spawn);
}

void SpawnCars::warnOnce(const std::string& message) {
  // One flag covers all messages, so after the first warning a different problem is not logged
  // either.
  if (warned_) return;
  warned_ = true;
  eng::Log::warning("SpawnCars " + gameObject()->path() + ": " + message);
}

void SpawnCars::Spawn() {
  trySpawn();
}

eng::GameObject* SpawnCars::trySpawn() {
  const float k = kBandFactors[eng::Random::range(0, 6)];
  eng::Scene* scene = gameObject()->scene();
  // The player may not have been active when the spawner was created (a walker tags itself
  // late, a deactivated walker is not found): look again.
  if (!playerT || !playerT->activeInHierarchy())
    if (eng::GameObject* player = scene->findWithTag(PlayerTag)) playerT = player;
  eng::GameObject* player = playerT.get();
  if (!player) return nullptr;
  const float d = glm::length(player->transform().position() - transform().position());
  // One factor scales both limits: with limits 50 and 100, a factor of 2 accepts 100 to 200. Each
  // attempt draws anew, so a distance refused now may pass later.
  if (d < min_distance * k || d > k * max_distance) return nullptr;
  if (!op) op = scene->findObjectOfType<Options>();
  Options* options = op.get();
  if (!options) {
    warnOnce("the scene has no Options object; nothing is spawned");
    return nullptr;
  }
  // With MaxCars 20, a list of 19 still allows a vehicle and a list of 20 does not.
  if (!(options->MaxCars >= static_cast<float>(options->Cars.size()) + 1) || CarInPosition)
    return nullptr;
  if (Cars.empty()) {
    warnOnce("no vehicle templates in Cars; nothing is spawned");
    return nullptr;
  }
  // The draw starts at -1, which is clamped to 0, so the first template comes up twice as often:
  // with three templates, -1, 0, 1, 2 become 0, 0, 1, 2.
  const int index = std::max(0, eng::Random::range(-1, static_cast<int>(Cars.size())));
  const eng::Template* t = Cars[size_t(index)].get();
  if (!t) {
    warnOnce("vehicle template " + std::to_string(index) + " is not set");
    return nullptr;
  }
  eng::GameObject* car = eng::instantiate(*t, transform().position(), transform().rotation());
  if (!car) return nullptr;
  AICarController* ai = car->getComponent<AICarController>();
  if (!ai) {
    // A template without an AI controller would be a parked object nobody drives.
    warnOnce("vehicle template " + t->path() + " has no AICarController; it is not spawned");
    // Destroyed before it is listed, so it uses up none of the budget.
    scene->destroy(car);
    return nullptr;
  }
  ai->path = Path.get();
  options->Cars.push_back(car);
  ++TrafficStats::of(*scene).spawned;
  return car;
}

}  // namespace game
