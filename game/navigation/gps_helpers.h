#pragma once
// Small companions of the GPS: destination buttons (`AtivarGPS`), a scripted start of guidance
// (`ExemploGPS`), minimap icons that face the minimap camera (`BillBoardIcones`) and the
// floating origin that moves objects back towards the world origin (`FloatingOrigin`).
#include <vector>

#include "engine/core/component.h"
#include "engine/math/types.h"

namespace game {

class GPS;

// Bound to destination buttons: guidance from `player` to the button's destination.
class AtivarGPS : public eng::Component {
  ENG_COMPONENT(AtivarGPS, eng::Component)

 public:
  eng::Handle<eng::GameObject> player;
  eng::Handle<GPS> gps;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void LigarGPS(eng::GameObject* destination);
  void DesligarGPS();
};

// Starts guidance from `origem` to `destino` two seconds after it starts.
class ExemploGPS : public eng::Component {
  ENG_COMPONENT(ExemploGPS, eng::Component)

 public:
  static constexpr float kDelay = 2.0f;  // s
  eng::Handle<eng::GameObject> origem, destino;
  eng::Handle<GPS> gps;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
};

// Each frame turns every icon to look at the minimap camera.
class BillBoardIcones : public eng::Component {
  ENG_COMPONENT(BillBoardIcones, eng::Component)

 public:
  std::vector<eng::Handle<eng::GameObject>> icones;
  eng::Handle<eng::GameObject> cameraMinimapa;

  void visit(eng::FieldVisitor& v) override;
  void update() override;
};

// Each physics step, when its own object is farther than `threshold` from the world origin on
// the ground plane, moves every listed object by minus its own object's x and z.
class FloatingOrigin : public eng::Component {
  ENG_COMPONENT(FloatingOrigin, eng::Component)

 public:
  std::vector<eng::Handle<eng::GameObject>> objects;
  float threshold = 5;  // m

  void visit(eng::FieldVisitor& v) override;
  void fixedUpdate() override;
};

}  // namespace game
