#include "engine/audio/wave_capture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace eng {

bool prepareWaveCapture(const std::string& wavFile, std::string& confFile, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path target = fs::absolute(wavFile, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // The driver's configuration lives in a file of its own; the path of the capture goes in
  // as it is (OpenAL Soft reads the rest of the line).
  const fs::path conf =
      fs::temp_directory_path(ec) / ("busgame-wave-" + std::to_string(getpid()) + ".conf");
  std::ofstream out(conf);
  out << "[general]\n"
         "drivers = wave\n"
         "frequency = 44100\n"
         "channels = stereo\n"
         "sample-type = int16\n"
         "[wave]\n"
         "file = "
      << target.string() << "\n";
  if (!out) {
    error = "cannot write " + conf.string();
    return false;
  }
  confFile = conf.string();
  setenv("ALSOFT_CONF", conf.c_str(), 1);
  setenv("ALSOFT_DRIVERS", "wave", 1);
  return true;
}

}  // namespace eng
