#pragma once
// The traffic scene's budget and demonstration helpers: the largest number of vehicles the
// spawners create during the scene's life, the list of those vehicles, a frame-rate read-out
// and a demonstration obstacle that a UI control switches on and off.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class GameObject;
class Text;
}  // namespace eng

namespace game {

class Options : public eng::Component {
  ENG_COMPONENT(Options, eng::Component)

 public:
  eng::Handle<eng::GameObject> ObjstacleObj;
  eng::Handle<eng::Text> FPSText;
  float MaxCars = 20;  // vehicles spawned during the scene's life, destroyed ones included
  std::vector<eng::Handle<eng::GameObject>> Cars;  // every vehicle spawned in the scene
  int avgFrameRate = 0;                            // frames per second since the start

  void update() override;
  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;

  // Switches the demonstration obstacle on or off.
  void Objstacle();
};

}  // namespace game
