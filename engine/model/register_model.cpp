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
        // Its parts by "<path>#<name>"; the first of equal names wins.
        auto part = [](const char* kind, const std::string& partPath, std::shared_ptr<void> p) {
          if (!Resources::find(kind, partPath)) Resources::add(kind, partPath, std::move(p));
        };
        for (const auto& clip : model->clips)
          part(AnimationClip::kAssetKind, path + "#" + clip->name, clip);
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
