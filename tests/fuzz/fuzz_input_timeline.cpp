// Feeds arbitrary bytes to the --input timeline reader and plays what it accepted through
// Input for a few seconds of frames.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/log.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    eng::Log::setPrintEnabled(false);
    return true;
  }();
  (void)once;
  eng::ScriptedInputBackend script;
  script.setScreenSize({640, 480});
  eng::Input::reset();
  eng::Input::setBackend(&script);
  script.loadString(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.json");
  double time = 0;
  for (int i = 0; i < 120; ++i, time += 1.0 / 20.0) eng::Input::beginFrame(time, 1.0f / 20.0f);
  eng::Input::setBackend(nullptr);
  eng::Input::reset();
  return 0;
}
