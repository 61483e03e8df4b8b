// Feeds arbitrary bytes to the scene loader as a scene file, with every component type and
// resource loader the game registers (and the core tests' components), and runs a few frames
// of whatever it built with the engine modules of a headless run: no input may crash, leak,
// hang or trip the sanitizers.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/app/register_app.h"
#include "engine/core/core.h"
#include "game/scene/register_scene.h"
#include "game/vehicle/register_vehicle.h"
#include "tests/core/test_components.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    fuzz::prepareAssets();
    coretest::registerTestComponents();
    eng::registerEngineTypes();
    game::registerVehicleTypes();
    game::registerSceneTypes();
    return true;
  }();
  (void)once;
  coretest::journal().clear();  // the test components record their callbacks here
  eng::Engine engine;
  eng::EngineModules modules(/*headless=*/true, "fuzz", /*wantPixels=*/false);
  modules.addTo(engine);
  eng::Scene& scene = engine.newScene("Fuzz");
  eng::SceneLoader::loadString(scene, std::string_view(reinterpret_cast<const char*>(data), size),
                               "fuzz.json");
  for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60.0f);
  engine.shutdown();
  return 0;
}
