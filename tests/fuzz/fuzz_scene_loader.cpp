// Feeds arbitrary bytes to the scene loader as a scene file and runs a few frames of whatever
// it built: no input may crash it, leak, or trip the sanitizers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/core.h"
#include "tests/core/test_components.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    coretest::registerTestComponents();
    eng::Log::setPrintEnabled(false);
    return true;
  }();
  (void)once;
  eng::Engine engine;
  eng::Scene& scene = engine.newScene("Fuzz");
  eng::SceneLoader::loadString(scene, std::string_view(reinterpret_cast<const char*>(data), size),
                               "fuzz.json");
  engine.frame(1.0f / 60.0f);
  engine.frame(1.0f / 60.0f);
  return 0;
}
