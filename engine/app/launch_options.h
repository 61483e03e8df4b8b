#pragma once
// The launcher options of the game executable (the platform's, not the game's).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

struct LaunchOptions {
  std::string scene;             // --scene NAME|FILE (empty: the game's default)
  bool headless = false;         // --headless: null backends, fixed frame time, no window
  double seconds = 0;            // --seconds S: stop after S seconds of game time (0: run on)
  std::string inputFile;         // --input FILE: scripted input timeline (JSON)
  std::string telemetryFile;     // --telemetry FILE: CSV, one row per physics step
  std::string screenshotFile;    // --screenshot FILE: PNG of the last frame, then exit
  std::string reportFile;        // --report FILE: the run report (JSON) written at exit
  std::string soundCaptureFile;  // --sound-capture FILE: headless, heard through OpenAL into
                                 // a WAV file, in real time
  std::string traceWatch;        // --trace WATCH: the values to watch (see TraceWriter)
  std::string traceFile;         // --trace-file FILE: CSV, one row per physics step
  uint64_t seed = 1;             // --seed N
  std::string dataDir;           // --data-dir DIR: where the preference store lives
  bool demoDrive = false;        // --demo-drive: the scripted demo drive with a report
  bool showHelp = false;
};

// Parses argv; on a bad option returns nullopt and fills `error`.
std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args,
                                                std::string& error);
const char* launchOptionsHelp();

}  // namespace eng
