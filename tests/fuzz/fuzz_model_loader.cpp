// Feeds arbitrary bytes to the model loader as a .glb or .gltf file and builds whatever it
// accepted into a scene for a frame: no input may crash it, leak, or trip the sanitizers.
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/core/core.h"
#include "engine/model/model_asset.h"
#include "engine/model/model_builder.h"
#include "engine/model/register_model.h"
#include "engine/render/register_render.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool once = [] {
    eng::registerRenderTypes();
    eng::registerModelTypes();
    eng::Log::setPrintEnabled(false);
    return true;
  }();
  (void)once;
  std::string error;
  // No folder: external buffers and images are refused, so the input alone decides.
  auto model =
      eng::ModelAsset::fromBytes(std::span<const uint8_t>(data, size), "", "fuzz.glb", error);
  if (!model) return 0;
  eng::Engine engine;
  eng::Scene& scene = engine.newScene("Fuzz");
  eng::GameObject* root = scene.createObject("Model");
  eng::ModelBuilder::build(*model, *root);
  engine.frame(1.0f / 60.0f);
  return 0;
}
