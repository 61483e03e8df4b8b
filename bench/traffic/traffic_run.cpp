// traffic_run: runs a town headless with its traffic and writes what the traffic did.
//
//   traffic_run --scene CENA1 --seconds 600 --seed 3 --report r.json [--max-cars 30]
//
// The report is a JSON object with the "traffic" section (keys in docs/traffic.md) and the
// run's wall time. The player's bus stays parked where the scene starts it.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/traffic/traffic_town.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/traffic/ai_car_controller.h"
#include "game/traffic/traffic_stats.h"

int main(int argc, char** argv) {
  std::string scene = "CENA1", report;
  double seconds = 600;
  unsigned seed = 1;
  float maxCars = -1;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string key = argv[i], value = argv[i + 1];
    if (key == "--scene")
      scene = value;
    else if (key == "--seconds")
      seconds = std::atof(value.c_str());
    else if (key == "--seed")
      seed = static_cast<unsigned>(std::atoi(value.c_str()));
    else if (key == "--report")
      report = value;
    else if (key == "--max-cars")
      maxCars = static_cast<float>(std::atof(value.c_str()));
    else {
      std::fprintf(stderr, "traffic_run: unknown option %s\n", key.c_str());
      return 2;
    }
  }
  traffictown::TrafficTown town;
  if (!town.load(scene, seed)) return 1;
  if (maxCars >= 0) town.setMaxCars(maxCars);
  const long frames = static_cast<long>(seconds / traffictown::TrafficTown::kFrameTime + 0.5);
  const auto start = std::chrono::steady_clock::now();
  for (long i = 0; i < frames; ++i) town.frame();
  const double wall =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const game::TrafficStats& stats = game::TrafficStats::of(town.scene());
  // How many of the vehicles are buses: the second bus is spawned on the terminal's street.
  std::vector<game::AICarController*> cars;
  town.scene().findObjectsOfType(cars);
  int buses = 0;
  for (const game::AICarController* c : cars)
    if (c->gameObject()->name().rfind("TrafficBus", 0) == 0) ++buses;
  char tail[200];
  std::snprintf(tail, sizeof tail,
                ", \"buses\": %d, \"simSeconds\": %.1f, \"wallSeconds\": %.2f}\n", buses, seconds,
                wall);
  const std::string text = "{\"traffic\": " + stats.json() + tail;
  std::fputs(text.c_str(), stdout);
  if (!report.empty()) {
    std::ofstream out(report);
    out << text;
    if (!out) {
      std::fprintf(stderr, "traffic_run: cannot write %s\n", report.c_str());
      return 1;
    }
  }
  return 0;
}
