/*
 * Turns the command line into a LaunchOptions in one pass from left to right, then checks the rule
 * that ties the two trace options together. The first bad argument ends the parse with a message
 * in error and no options, so a caller never gets a half-filled result. File and scene names are
 * kept as plain text and not looked up here. The help text is a separate literal, so a new option
 * has to be added in both places.
 */
#include "engine/app/launch_options.h"

#include <charconv>
#include <cmath>

namespace eng {

const char* launchOptionsHelp() {
  return "Usage: busgame [options]\n"
         "  --scene NAME|FILE   scene to start (a name in assets/scenes or a .json file)\n"
         "  --headless          no window and no sound card; fixed frame time of 1/60 s\n"
         "  --seconds S         stop after S seconds of game time\n"
         "  --input FILE        scripted input timeline (JSON, see docs/input.md)\n"
         "  --telemetry FILE    CSV with one row per physics step (see docs/telemetry.md)\n"
         "  --screenshot FILE   write a PNG of the last frame\n"
         "  --report FILE       write the run report (JSON, see docs/report.md) at exit\n"
         "  --sound-capture FILE  a headless run whose sound plays through OpenAL into a WAV\n"
         "                      file (44.1 kHz stereo); frames keep to real time\n"
         "  --trace WATCH       values to watch each physics step: Path/To/Object,\n"
         "                      Path#Component.field, count:Component (see docs/telemetry.md)\n"
         "  --trace-file FILE   CSV of the --trace values, one row per physics step\n"
         "  --seed N            seed of the random source\n"
         "  --data-dir DIR      folder of the preference store\n"
         "  --demo-drive        run the scripted demo drive and report it\n"
         "  --help              this text\n";
}

std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args,
                                                std::string& error) {
  LaunchOptions o;
  // Takes the argument after option i and leaves i on it, so the loop's own ++i steps past the
  // value. The message is built before i moves, while args[i] is still the option's name. A value
  // may begin with a dash: "--seconds -1" gets as far as the range check.
  auto value = [&](size_t& i, std::string& out) -> bool {
    if (i + 1 >= args.size()) {
      error = "option " + args[i] + " needs a value";
      return false;
    }
    out = args[++i];
    return true;
  };
  // Starts at 1 because args[0] is the program's name. A repeated option overwrites the earlier
  // value, so the last one wins.
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    std::string v;
    if (a == "--scene") {
      if (!value(i, o.scene)) return std::nullopt;
    } else if (a == "--headless") {
      o.headless = true;
    } else if (a == "--seconds") {
      if (!value(i, v)) return std::nullopt;
      char* end = nullptr;
      double s = std::strtod(v.c_str(), &end);
      // In turn this refuses text with no number in it, trailing characters as in "5s", infinities
      // and NaN, which strtod accepts, and negative values. 0 passes and equals the default.
      if (end == v.c_str() || *end != '\0' || !std::isfinite(s) || s < 0) {
        error = "--seconds needs a number of seconds, not \"" + v + "\"";
        return std::nullopt;
      }
      o.seconds = s;
    } else if (a == "--input") {
      if (!value(i, o.inputFile)) return std::nullopt;
    } else if (a == "--sound-capture") {
      if (!value(i, o.soundCaptureFile)) return std::nullopt;
      // A capture implies a headless run, whatever the order of the options.
      o.headless = true;
    } else if (a == "--telemetry") {
      if (!value(i, o.telemetryFile)) return std::nullopt;
    } else if (a == "--screenshot") {
      if (!value(i, o.screenshotFile)) return std::nullopt;
    } else if (a == "--report") {
      if (!value(i, o.reportFile)) return std::nullopt;
    } else if (a == "--trace") {
      if (!value(i, o.traceWatch)) return std::nullopt;
    } else if (a == "--trace-file") {
      if (!value(i, o.traceFile)) return std::nullopt;
    } else if (a == "--seed") {
      if (!value(i, v)) return std::nullopt;
      uint64_t seed = 0;
      auto [ptr, ec] = std::from_chars(v.data(), v.data() + v.size(), seed);
      // An unsigned from_chars takes no sign or leading space and reports a value that does not
      // fit 64 bits in ec. The pointer test catches leftovers: "12x" reads 12 and stops at the x.
      if (ec != std::errc() || ptr != v.data() + v.size()) {
        error = "--seed needs a whole number, not \"" + v + "\"";
        return std::nullopt;
      }
      o.seed = seed;
    } else if (a == "--data-dir") {
      if (!value(i, o.dataDir)) return std::nullopt;
    } else if (a == "--demo-drive") {
      o.demoDrive = true;
    } else if (a == "--help" || a == "-h") {
      // Only noted here; the arguments after it are still parsed, and a bad one still fails the
      // call.
      o.showHelp = true;
    } else {
      error = "unknown option \"" + a + "\"";
      return std::nullopt;
    }
  }
  // True when just one of the two is set. An empty string passed as a value counts as not set.
  if (o.traceWatch.empty() != o.traceFile.empty()) {
    error = o.traceWatch.empty() ? "--trace-file needs --trace WATCH"
                                 : "--trace needs --trace-file FILE";
    return std::nullopt;
  }
  return o;
}

}  // namespace eng
