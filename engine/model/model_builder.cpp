/*
 * Turns a model's flat node array into scene objects in two passes: the first creates the objects
 * with their local transforms, the second adds the renderers. Both share `objects`, indexed like
 * model.nodes, so the node indices in parents and skins translate directly into objects. The path
 * overload loads the model and hands it to the other one.
 */
#include "engine/model/model_builder.h"

#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/model/model_asset.h"
#include "engine/model/skinned_mesh_renderer.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"

namespace eng {

int ModelBuilder::build(const ModelAsset& model, GameObject& root) {
  Scene* scene = root.scene();
  if (!scene) return 0;
  // Nodes are stored parents first, so one pass makes every object before its children.
  std::vector<GameObject*> objects(model.nodes.size(), nullptr);
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const ModelNode& n = model.nodes[i];
    // Parent -1 goes under root; parent 0 takes objects[0], made earlier in this pass. A parent
    // stored after its child would still be null here.
    GameObject* parent = n.parent >= 0 ? objects[static_cast<size_t>(n.parent)] : &root;
    GameObject* o = scene->createObject(n.name, parent);
    o->setLayer(root.layer());
    Transform& t = o->transform();
    t.setLocalPosition(n.position);
    t.setLocalRotation(n.rotation);
    t.setLocalScale(n.scale);
    objects[i] = o;
  }
  // Renderers once every bone exists.
  for (size_t i = 0; i < model.nodes.size(); ++i) {
    const ModelNode& n = model.nodes[i];
    if (n.mesh < 0) continue;
    const ModelMesh& mm = model.meshes[static_cast<size_t>(n.mesh)];
    GameObject* o = objects[i];
    const std::string meshPath = mm.mesh->name();
    if (mm.skin >= 0) {
      auto* r = o->addComponent<SkinnedMeshRenderer>();
      r->sharedMesh.set(mm.mesh, meshPath);
      for (const auto& m : mm.materials) {
        r->sharedMaterials.emplace_back();
        // The same "<path>#<name>" form under which the model loader registers materials.
        r->sharedMaterials.back().set(m, model.path + "#" + m->name());
      }
      // Keeps the skin's order, because updateSkin pairs bones[i] with bind pose i.
      for (int b : model.skins[static_cast<size_t>(mm.skin)].bones)
        r->bones.emplace_back(objects[static_cast<size_t>(b)]);
    } else {
      auto* f = o->addComponent<MeshFilter>();
      f->sharedMeshRef.set(mm.mesh, meshPath);
      auto* r = o->addComponent<MeshRenderer>();
      r->setSharedMaterials(mm.materials);
    }
  }
  return static_cast<int>(model.nodes.size());
}

bool ModelBuilder::build(const std::string& modelPath, GameObject& root, std::string& error) {
  auto model = Resources::load<ModelAsset>(modelPath);
  if (!model) {
    error = "model \"" + modelPath + "\" did not load (see the message before)";
    return false;
  }
  build(*model, root);
  return true;
}

}  // namespace eng
