/*
 * Keeps a scene's traffic counters and its lists of signals and AI cars, and writes the counters
 * out as a report section or as JSON text. Both outputs go through one key walk, so they share
 * names and order. Signals and cars are added and removed as plain pointers, and the signal that
 * governs a path is looked up once and then cached.
 */
#include "game/traffic/traffic_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>

#include "engine/core/game_object.h"
#include "game/traffic/trx_path.h"
#include "game/traffic/trx_path_point.h"
#include "game/traffic/trx_traffic_lights.h"

namespace game {

TrafficStats& TrafficStats::of(eng::Scene& scene) {
  if (TrafficStats* s = scene.service<TrafficStats>()) return *s;
  TrafficStats& stats = scene.addService(std::make_unique<TrafficStats>());
  stats.report_ = eng::RunReport::addSection("traffic", [&stats](eng::ReportSection& section) {
    stats.forEachKey([&section](const char* key, double value) {
      // The mean is the one fractional value; the others are whole counts that pass through double
      // and go back to integers here.
      if (std::string_view(key) == "meanSpeedKmh")
        section.set(key, value);
      else
        section.set(key, static_cast<int64_t>(value));
    });
  });
  return stats;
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
    // Whole values print without decimals, so a mean of exactly 12 gives 12 while 12.5 gives
    // 12.50.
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
  // A new signal can change the answer for any path, including those cached as having none, so the
  // whole cache goes.
  lightOfPath_.clear();
  if (std::find(lights_.begin(), lights_.end(), light) == lights_.end()) lights_.push_back(light);
}

void TrafficStats::removeLight(TRX_TrafficLights* light) {
  lightOfPath_.clear();
  lights_.erase(std::remove(lights_.begin(), lights_.end(), light), lights_.end());
}

TRX_TrafficLights* TrafficStats::lightFor(const TRX_Path* path) {
  if (!path) return nullptr;
  // A cached null is a valid answer too: it saves repeating the search for paths without a signal.
  if (auto it = lightOfPath_.find(path); it != lightOfPath_.end()) return it->second;
  TRX_TrafficLights* found = nullptr;
  for (TRX_TrafficLights* l : lights_)
    if (l->OnlyFor_NotNecessary.get() == path) found = l;
  if (!found && path->pointCount() > 0) {
    const eng::Vec3 end = path->pointAt(path->pointCount() - 1)->transform().position();
    // Distances are compared squared and on the ground plane, so a signal's mounting height does
    // not matter. One offset by 3 m and 4 m gives 25, which is still within reach.
    float best = kStopLineReach * kStopLineReach;
    for (TRX_TrafficLights* l : lights_) {
      const eng::Vec3 d = l->gameObject()->transform().position() - end;
      const float d2 = d.x * d.x + d.z * d.z;
      if (d2 <= best) {
        best = d2;
        found = l;
      }
    }
  }
  lightOfPath_[path] = found;
  return found;
}

void TrafficStats::addCar(AICarController* car) {
  if (std::find(cars_.begin(), cars_.end(), car) == cars_.end()) cars_.push_back(car);
  // Only additions can raise the peak, so removeCar leaves it alone.
  activeMax = std::max(activeMax, activeCars());
}

void TrafficStats::removeCar(AICarController* car) {
  cars_.erase(std::remove(cars_.begin(), cars_.end(), car), cars_.end());
}

}  // namespace game
