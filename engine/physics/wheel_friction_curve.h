#pragma once
// Tire grip against slip, in two pieces: rising from (0, 0) to the extremum (with zero slope
// there), falling (or rising) smoothly to the asymptote, flat beyond it. The value is a
// friction coefficient: force = value × stiffness × wheel load (N). Slip is in m/s; see
// physics_wheel.h for what forward and sideways slip measure.
namespace eng {

class FieldVisitor;

struct WheelFrictionCurve {
  float extremumSlip = 0.4f;    // m/s, where the first piece peaks
  float extremumValue = 1.0f;   // coefficient at the extremum
  float asymptoteSlip = 0.8f;   // m/s, from here on the coefficient stays at asymptoteValue
  float asymptoteValue = 0.5f;  // coefficient of a sliding tire
  float stiffness = 1.0f;       // scales the whole curve (ground kinds change it at run time)

  // Coefficient at |slip|, without stiffness.
  float evaluate(float slip) const;
  // Largest coefficient anywhere on the curve, without stiffness.
  float peak() const { return extremumValue > asymptoteValue ? extremumValue : asymptoteValue; }
  // Copy with every value made usable: negative values become 0, slips at least 0.001 m/s
  // and the asymptote not before the extremum. Returns whether anything had to change.
  bool sanitized(WheelFrictionCurve& out) const;

  bool operator==(const WheelFrictionCurve&) const = default;
  void visit(FieldVisitor& v);  // reflected with the member names
};

}  // namespace eng
