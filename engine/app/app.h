#pragma once
// The game executable's main loop: parses the launcher options, sets up the engine and its
// modules (real backends in a window, null ones headless), loads the first scene and runs
// frames until the game quits or --seconds have passed.
#include <functional>
#include <string>

namespace eng {

class Scene;
class TelemetryWriter;
struct LaunchOptions;

struct AppHooks {
  std::string title = "Bus Driving Simulator";
  std::string defaultScene;   // started when --scene is not given
  std::string headlessScene;  // a headless run's default instead (empty: defaultScene)
  std::string demoScene;      // --demo-drive's scene (default: defaultScene)
  std::string demoInputFile;  // --demo-drive's timeline, relative to the asset root
  double demoSeconds = 20;
  // Registers the game's component types (after the engine's own).
  std::function<void()> registerTypes;
  // Adds telemetry columns once the first scene is loaded.
  std::function<void(TelemetryWriter&, Scene&)> telemetryColumns;
  // Called once per physics step (the demo drive's statistics).
  std::function<void(Scene&)> afterFixedStep;
  // A few lines that tell what happened in the run (printed at the end of --demo-drive only).
  std::function<std::string(Scene&)> report;
};

int runApplication(int argc, char** argv, const AppHooks& hooks);

}  // namespace eng
