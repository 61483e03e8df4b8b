// Field lists of the dashboard records.
#include "game/dashboard/gauge_records.h"

#include "engine/ui/text.h"
#include "game/dashboard/ko_vs_gauges.h"

namespace game {

// field is not declared in this namespace; the call finds it through the eng type of the visitor
// argument.
void SpeedometerModel1::visit(eng::FieldVisitor& v) {
  field(v, "canvas_Gauges", canvas_Gauges);
  field(v, "setSizeViaCode", setSizeViaCode);
  field(v, "_UIScale", _UIScale);
  field(v, "setPositionViaCode", setPositionViaCode);
  field(v, "_UIHorizontalOffset", _UIHorizontalOffset);
}

// The quoted names are separate from the C++ identifiers, so renaming a member alone leaves the
// visited name as it was. Needle handles may stay unset: DashboardNeedles skips a needle whose
// object is null.
void SpeedometerModel2::visit(eng::FieldVisitor& v) {
  field(v, "masterObject", masterObject);
  field(v, "rotationAxisSPEED", rotationAxisSPEED);
  field(v, "speedometerSpeedPointer", speedometerSpeedPointer);
  field(v, "speedPointerRotationFactor", speedPointerRotationFactor);
  field(v, "rotationAxisRPM", rotationAxisRPM);
  field(v, "speedometerRPMPointer", speedometerRPMPointer);
  field(v, "RPMPointerRotationFactor", RPMPointerRotationFactor);
  field(v, "rotationAxisFUEL", rotationAxisFUEL);
  field(v, "speedometerFuelPointer", speedometerFuelPointer);
  field(v, "FuelPointerRotationFactor", FuelPointerRotationFactor);
  field(v, "gearText", gearText);
}

// Passes both models on as whole records, so a new member belongs in the visit() of its own
// record.
void SpeedometerAndOthersClass::visit(eng::FieldVisitor& v) {
  field(v, "_speedometerModel1", _speedometerModel1);
  field(v, "_speedometerModel2", _speedometerModel2);
}

}  // namespace game
