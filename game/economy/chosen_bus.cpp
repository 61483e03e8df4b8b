// The chosen bus's livery in the town (see header).
#include "game/economy/chosen_bus.h"

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "game/economy/game_data.h"

namespace game {

// Changes how the player's bus looks when the town starts, by exchanging mesh and material
// references and leaving the vehicle object in place. start() takes an index from chosenIndex(),
// finds the bus by name in the scene and hands it to swapLivery(), with the first entry of modelos
// as the source model and the chosen entry as the target. Index 0 stands for the bus as built, so
// it ends the work early.
void OnibusEscolhido::visit(eng::FieldVisitor& v) {
  eng::field(v, "veiculo", veiculo);
  eng::field(v, "modelos", modelos);
}

int OnibusEscolhido::chosenIndex(int busCount) {
  const int i = eng::PreferenceStore::instance().getInt(kKey, 0);
  // The bound by kVehicleCount keeps i + 1 within the numbers owns() accepts; bus numbers start at
  // 1, so index 3 asks for owns(4).
  if (i <= 0 || i >= busCount || i >= GameProgress::kVehicleCount) return 0;
  return DataGame::owns(i + 1) ? i : 0;
}

int OnibusEscolhido::swapLivery(eng::GameObject& root, const std::string& from,
                                const std::string& to) {
  const std::string prefix = from + "#";
  int swapped = 0;
  std::vector<eng::MeshFilter*> filters;
  root.getComponentsInChildren(filters, true);
  for (eng::MeshFilter* f : filters) {
    const std::string& path = f->sharedMeshRef.path;
    // Searching backwards from position 0 is a starts-with test: from "a.glb" to "b.glb",
    // "a.glb#Door" becomes "b.glb#Door".
    if (path.rfind(prefix, 0) != 0) continue;
    // A part the model built: its mesh and its materials come from the other model.
    const std::string part = to + "#" + path.substr(prefix.size());
    // A part the other model lacks keeps both its mesh and its materials and is not counted.
    auto mesh = eng::Resources::load<eng::Mesh>(part);
    if (!mesh) continue;
    f->sharedMeshRef.set(mesh, part);
    ++swapped;
    auto* r = f->gameObject()->getComponent<eng::MeshRenderer>();
    if (!r) continue;
    std::vector<std::shared_ptr<eng::Material>> materials;
    for (const auto& ref : r->sharedMaterialRefs) {
      // Materials are paired by name. One without a counterpart, or an empty slot, is pushed
      // unchanged so the list keeps its length and order.
      std::shared_ptr<eng::Material> m = ref.shared();
      if (m)
        if (auto other = eng::Resources::load<eng::Material>(to + "#" + m->name())) m = other;
      materials.push_back(std::move(m));
    }
    r->setSharedMaterials(std::move(materials));
  }
  return swapped;
}

void OnibusEscolhido::start() {
  const int i = chosenIndex(static_cast<int>(modelos.size()));
  // The test for 0 must come first: chosenIndex() returns 0 for an empty modelos, where front()
  // would be undefined.
  if (i == 0 || modelos[static_cast<size_t>(i)].empty() || modelos.front().empty()) return;
  eng::GameObject* bus = gameObject()->scene()->find(veiculo);
  if (!bus) return;
  if (swapLivery(*bus, modelos.front(), modelos[static_cast<size_t>(i)]) == 0)
    eng::Log::warning("The chosen bus's livery " + modelos[static_cast<size_t>(i)] +
                      " has no part in common with " + modelos.front() + "; the bus stays");
}

}  // namespace game
