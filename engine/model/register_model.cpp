/*
 * Connects models to the engine: a run report section, the skinned renderer component, a loader
 * for both file extensions and the hook through which scene files build a model. The loader reads
 * the file, updates the counters and then publishes the model's parts as resources; the report
 * callback reads the same counters through stats().
 */
#include "engine/model/register_model.h"

#include <chrono>

#include "engine/core/resources.h"
#include "engine/core/run_report.h"
#include "engine/core/scene_loader.h"
#include "engine/core/type_info.h"
#include "engine/model/model_asset.h"
#include "engine/model/model_builder.h"
#include "engine/model/skinned_mesh_renderer.h"

namespace eng {

namespace {
// What the model loader did in this run, for the run report's "models" section.
struct ModelLoadStats {
  int loaded = 0;
  int failed = 0;
  int64_t triangles = 0;
  double seconds = 0.0;  // wall-clock time spent reading and converting model files
};
ModelLoadStats& stats() {
  static ModelLoadStats s;
  return s;
}
ReportRegistration& reportRegistration() {
  static ReportRegistration r;
  return r;
}
}  // namespace

void registerModelTypes() {
  stats();  // made before the registration, so it outlives the last fill at exit
  // A repeated call keeps the section that is already there.
  if (!RunReport::hasSection("models")) {
    reportRegistration() = RunReport::addSection("models", [](ReportSection& s) {
      s.set("loaded", stats().loaded);
      s.set("failed", stats().failed);
      s.set("triangles", stats().triangles);
      s.set("loadSeconds", stats().seconds);
    });
  }
  ComponentRegistry::add<SkinnedMeshRenderer>();
  Resources::registerLoader(
      ModelAsset::kAssetKind,
      [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
        // Tested before the clock starts, so a wrong extension adds neither time nor a failure to
        // the report.
        if (!path.ends_with(".glb") && !path.ends_with(".gltf")) {
          error = "a model is a .glb or .gltf file";
          return nullptr;
        }
        const auto start = std::chrono::steady_clock::now();
        auto model = ModelAsset::fromFile(Resources::filePath(path), path, error);
        // Added before the null check, so failed loads count towards the time too.
        stats().seconds +=
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (!model) {
          ++stats().failed;
          return nullptr;
        }
        ++stats().loaded;
        stats().triangles += model->triangleCount();
        // Its parts by "<path>#<name>"; the first of equal names wins.
        auto part = [](const char* kind, const std::string& partPath, std::shared_ptr<void> p) {
          // If a.glb has two clips named "Walk", a.glb#Walk stays the first; the second is still
          // reachable through the model's own clips list.
          if (!Resources::find(kind, partPath)) Resources::add(kind, partPath, std::move(p));
        };
        for (const auto& clip : model->clips)
          part(AnimationClip::kAssetKind, path + "#" + clip->name, clip);
        // Meshes and textures are registered under their own name as the whole key; clips and
        // materials get the path put in front.
        for (const ModelMesh& m : model->meshes) part(Mesh::kAssetKind, m.mesh->name(), m.mesh);
        for (const auto& m : model->materials)
          part(Material::kAssetKind, path + "#" + m->name(), m);
        for (const auto& t : model->textures) part(Texture::kAssetKind, t->name(), t);
        return model;
      });
  Resources::registerContainer(".glb", ModelAsset::kAssetKind);
  Resources::registerContainer(".gltf", ModelAsset::kAssetKind);
  SceneLoader::setModelBuilder([](GameObject& root, const std::string& path, std::string& error) {
    return ModelBuilder::build(path, root, error);
  });
}

}  // namespace eng
