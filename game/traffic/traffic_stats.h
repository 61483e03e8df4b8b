#pragma once
// What the traffic of one scene did, for the run report's "traffic" section (docs/report.md),
// and the lists the checks behind it need (the scene's signals and AI cars). Kept as a service
// of the scene, created on first use, so that it exists whether or not the scene has an
// Options object; the section is registered when it is created.
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/run_report.h"
#include "engine/core/scene.h"

namespace game {

class AICarController;
class TRX_Path;
class TRX_TrafficLights;

class TrafficStats : public eng::SceneService {
 public:
  // A vehicle crossing its stop line this long after its light turned red ran the red.
  static constexpr double kRedGraceSeconds = 1.0;
  // A vehicle standing this long while its light is green (or it has none) is stuck.
  static constexpr double kStuckSeconds = 60.0;

  static TrafficStats& of(eng::Scene& scene);

  // ---- The report's keys. ----
  int spawned = 0;             // vehicles created by the spawners
  int activeMax = 0;           // most AI vehicles active at once
  int aiAiCollisions = 0;      // contacts begun between two AI vehicles (each pair once)
  int aiPlayerCollisions = 0;  // contacts begun between an AI vehicle and the player
  int redLightRuns = 0;        // stop lines crossed more than 1 s after the light turned red
  int stuckOver60s = 0;        // standstills beyond 60 s while the light is green or absent
  int pointsSkipped = 0;       // target points passed without being reached
  double meanSpeedKmh() const { return speedSamples_ ? speedSumKmh_ / speedSamples_ : 0.0; }

  // Each key with its value, in the documented order.
  void forEachKey(const std::function<void(const char* key, double value)>& fn) const;
  // The section as a JSON object text: {"spawned": 3, ...}.
  std::string json() const;

  // ---- Bookkeeping by the traffic components. ----
  void addLight(TRX_TrafficLights* light);
  void removeLight(TRX_TrafficLights* light);
  const std::vector<TRX_TrafficLights*>& lights() const { return lights_; }
  // The signal that stops the cars of `path`: one restricted to it, or else the one at the
  // path's end (the stop line of an approach is at most a few metres before its last point).
  TRX_TrafficLights* lightFor(const TRX_Path* path);

  void addCar(AICarController* car);
  void removeCar(AICarController* car);
  int activeCars() const { return static_cast<int>(cars_.size()); }
  void sampleSpeed(double kmh) {
    speedSumKmh_ += kmh;
    ++speedSamples_;
  }

 private:
  static constexpr float kStopLineReach = 5;  // m from a path's last point to its signal

  std::vector<TRX_TrafficLights*> lights_;
  std::unordered_map<const TRX_Path*, TRX_TrafficLights*> lightOfPath_;
  // Last: the report's last fill, when the scene goes, still reads every counter above.
  eng::ReportRegistration report_;
  std::vector<AICarController*> cars_;
  double speedSumKmh_ = 0;
  long long speedSamples_ = 0;
};

}  // namespace game
