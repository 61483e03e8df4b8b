#pragma once
// The bus the player chose in the garage, driven in the town: the garage's start button stores
// its carousel index under "OnibusEscolhido" (SelectionCar::Escolher); `OnibusEscolhido` in
// the town gives the player's bus (`veiculo`) the livery of that bus when the scene starts.
// Liveries share the city bus's build, so the choice swaps the model's meshes and materials
// (`modelos[i]`: the display model of bus index i, the first one being the bus as built) and
// keeps the same vehicle, with everything the scene refers to. A bus that is not owned, an
// index without a model or a stored value from elsewhere keeps the bus as built.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace game {

class OnibusEscolhido : public eng::Component {
  ENG_COMPONENT(OnibusEscolhido, eng::Component)

 public:
  static constexpr const char* kKey = "OnibusEscolhido";

  std::string veiculo = "CityBus";
  std::vector<std::string> modelos;  // "models/citybus.glb", "models/citybus_intercity.glb" …

  void visit(eng::FieldVisitor& v) override;
  void start() override;

  // The stored choice if it is a bus the player owns (bus index 0 needs no purchase), else 0.
  static int chosenIndex(int busCount);
  // Swaps every mesh and material of model `from` under `root` for the same part of `to`;
  // returns the number of parts swapped.
  static int swapLivery(eng::GameObject& root, const std::string& from, const std::string& to);
};

}  // namespace game
