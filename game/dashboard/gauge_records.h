#pragma once
// The dashboard's configuration records: model 1 is an on-screen gauge panel (KoVSGauges) fed
// with numbers by the vehicle; model 2 is needles and a gear text in the vehicle's own cab,
// turned directly by the vehicle.
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"

namespace eng {
class Text;
}

namespace game {

class KoVSGauges;

struct SpeedometerModel1 {
  eng::Handle<KoVSGauges> canvas_Gauges;  // the panel; without it model 1 is off
  bool setSizeViaCode = true;             // pass _UIScale to the panel each frame
  float _UIScale = 0.9f;                  // panel scale (0.5 .. 1.5)
  bool setPositionViaCode = true;         // pass _UIHorizontalOffset each frame
  float _UIHorizontalOffset =
      0;  // fraction of the screen width right of the centre (-0.35 .. 0.35)
  void visit(eng::FieldVisitor& v);
};

struct SpeedometerModel2 {
  enum RotType { RotationInY = 0, RotationInZ = 1 };
  eng::Handle<eng::GameObject>
      masterObject;  // parent of the cab instruments; without it model 2 is off
  RotType rotationAxisSPEED = RotationInZ;
  eng::Handle<eng::GameObject> speedometerSpeedPointer;
  float speedPointerRotationFactor = 0.95f;  // scales the speed needle's sweep (0.1 .. 10)
  RotType rotationAxisRPM = RotationInZ;
  eng::Handle<eng::GameObject> speedometerRPMPointer;
  float RPMPointerRotationFactor = 0.9f;
  RotType rotationAxisFUEL = RotationInZ;
  eng::Handle<eng::GameObject> speedometerFuelPointer;
  float FuelPointerRotationFactor = 1.0f;
  eng::Handle<eng::Text> gearText;  // gear display
  void visit(eng::FieldVisitor& v);
};

struct SpeedometerAndOthersClass {
  SpeedometerModel1 _speedometerModel1;
  SpeedometerModel2 _speedometerModel2;
  void visit(eng::FieldVisitor& v);
};

}  // namespace game
