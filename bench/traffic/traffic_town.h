#pragma once
// A headless town with its traffic, shared by the traffic benchmark and the traffic run tool:
// the engine with every module's null backend, the game's types, one scene loaded, and a way
// to put a given number of AI vehicles straight onto the town's paths.
#include <memory>
#include <string>

namespace eng {
class Engine;
class EngineModules;
class Scene;
}  // namespace eng

namespace traffictown {

class TrafficTown {
 public:
  TrafficTown();
  ~TrafficTown();
  // Loads assets/scenes/<scene>.json; false (with a message on stderr) when it fails.
  bool load(const std::string& scene, unsigned seed);
  // Places `count` AI vehicles on the chains' points, spread over the town, and stops the
  // spawners. Returns how many were placed.
  int placeVehicles(int count);
  // Overrides the scene's traffic budget (Options.MaxCars).
  void setMaxCars(float maxCars);
  void frame();  // one headless frame of 1/60 s
  eng::Scene& scene();
  eng::Engine& engine();

  static constexpr float kFrameTime = 1.0f / 60.0f;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace traffictown
