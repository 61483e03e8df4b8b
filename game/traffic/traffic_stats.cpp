#include "game/traffic/traffic_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/traffic/trx_path.h"
#include "game/traffic/trx_traffic_lights.h"

namespace game {

TrafficStats& TrafficStats::of(eng::Scene& scene) {
  if (TrafficStats* s = scene.service<TrafficStats>()) return *s;
  return scene.addService(std::make_unique<TrafficStats>());
}

void TrafficStats::forEachKey(const std::function<void(const char*, double)>& fn) const {
  fn("spawned", spawned);
  fn("activeMax", activeMax);
  fn("aiAiCollisions", aiAiCollisions);
  fn("aiPlayerCollisions", aiPlayerCollisions);
  fn("redLightRuns", redLightRuns);
  fn("stuckOver60s", stuckOver60s);
  fn("meanSpeedKmh", meanSpeedKmh());
  fn("pointsSkipped", pointsSkipped);
}

std::string TrafficStats::json() const {
  std::string out = "{";
  bool first = true;
  forEachKey([&](const char* key, double value) {
    char buf[96];
    if (value == std::floor(value))
      std::snprintf(buf, sizeof buf, "%s\"%s\": %lld", first ? "" : ", ", key,
                    static_cast<long long>(value));
    else
      std::snprintf(buf, sizeof buf, "%s\"%s\": %.2f", first ? "" : ", ", key, value);
    out += buf;
    first = false;
  });
  return out + "}";
}

void TrafficStats::addLight(TRX_TrafficLights* light) {
  if (std::find(lights_.begin(), lights_.end(), light) == lights_.end()) lights_.push_back(light);
}

void TrafficStats::removeLight(TRX_TrafficLights* light) {
  lights_.erase(std::remove(lights_.begin(), lights_.end(), light), lights_.end());
}

TRX_TrafficLights* TrafficStats::lightFor(const TRX_Path* path) const {
  if (!path) return nullptr;
  for (TRX_TrafficLights* l : lights_)
    if (l->OnlyFor_NotNecessary.get() == path) return l;
  return nullptr;
}

void TrafficStats::addCar(AICarController* car) {
  if (std::find(cars_.begin(), cars_.end(), car) == cars_.end()) cars_.push_back(car);
  activeMax = std::max(activeMax, activeCars());
}

void TrafficStats::removeCar(AICarController* car) {
  cars_.erase(std::remove(cars_.begin(), cars_.end(), car), cars_.end());
}

}  // namespace game
