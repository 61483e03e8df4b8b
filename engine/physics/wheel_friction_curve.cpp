/*
 * Computes a tire's friction coefficient from its slip and makes curve settings usable, with
 * kMinSlip as the floor that keeps the division by the extremum slip finite.
 */
#include "engine/physics/wheel_friction_curve.h"

#include <algorithm>
#include <cmath>

#include "engine/core/reflection.h"

namespace eng {

namespace {
constexpr float kMinSlip = 0.001f;  // m/s
}

float WheelFrictionCurve::evaluate(float slip) const {
  float x = std::fabs(slip);
  float e = std::max(extremumSlip, kMinSlip);
  if (x <= e) {
    float u = x / e;
    return extremumValue * u * (2.0f - u);  // slope 2·value/slip at 0, flat at the extremum
  }
  float a = std::max(asymptoteSlip, e);
  if (x >= a || a - e < 1e-6f) return asymptoteValue;
  // Smoothstep between the two points. From (0.4, 1.0) to (0.8, 0.5), a slip of 0.6 gives w = 0.5,
  // a weight of 0.5 and a coefficient of 0.75.
  float w = (x - e) / (a - e);
  return extremumValue + (asymptoteValue - extremumValue) * w * w * (3.0f - 2.0f * w);
}

void WheelFrictionCurve::visit(FieldVisitor& v) {
  field(v, "extremumSlip", extremumSlip);
  field(v, "extremumValue", extremumValue);
  field(v, "asymptoteSlip", asymptoteSlip);
  field(v, "asymptoteValue", asymptoteValue);
  field(v, "stiffness", stiffness);
}

bool WheelFrictionCurve::sanitized(WheelFrictionCurve& out) const {
  // NaN and infinity become 0 here and kMinSlip for slips, so the result is finite.
  auto value = [](float v) { return std::isfinite(v) ? std::max(v, 0.0f) : 0.0f; };
  auto slip = [](float v) { return std::isfinite(v) ? std::max(v, kMinSlip) : kMinSlip; };
  out.extremumSlip = slip(extremumSlip);
  out.asymptoteSlip = std::max(slip(asymptoteSlip), out.extremumSlip);
  out.extremumValue = value(extremumValue);
  out.asymptoteValue = value(asymptoteValue);
  out.stiffness = value(stiffness);
  return !(out == *this);
}

}  // namespace eng
