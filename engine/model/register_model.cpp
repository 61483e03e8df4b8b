#include "engine/model/register_model.h"

#include "engine/core/resources.h"
#include "engine/core/scene_loader.h"
#include "engine/core/type_info.h"
#include "engine/model/model_asset.h"
#include "engine/model/model_builder.h"
#include "engine/model/skinned_mesh_renderer.h"

namespace eng {

void registerModelTypes() {
  ComponentRegistry::add<SkinnedMeshRenderer>();
  Resources::registerLoader(
      ModelAsset::kAssetKind,
      [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
        if (!path.ends_with(".glb") && !path.ends_with(".gltf")) {
          error = "a model is a .glb or .gltf file";
          return nullptr;
        }
        auto model = ModelAsset::fromFile(Resources::filePath(path), path, error);
        if (!model) return nullptr;
        for (const auto& clip : model->clips)
          Resources::add(AnimationClip::kAssetKind, path + "#" + clip->name, clip);
        return model;
      });
  SceneLoader::setModelBuilder([](GameObject& root, const std::string& path, std::string& error) {
    return ModelBuilder::build(path, root, error);
  });
}

}  // namespace eng
