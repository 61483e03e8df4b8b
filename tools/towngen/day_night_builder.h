#pragma once
// The town's day and night: the sun turns (`DiaNoite`) from its authored rotation at the
// default rate, a full day in ten minutes of play. The street lamps and the vehicles' headlights
// follow the darkness it makes.
#include <nlohmann/json.hpp>

namespace towngen {

class DayNightBuilder {
 public:
  static constexpr double kDegreesPerSecond = 0.6;
  // The component that turns the sun, for the sun's object.
  static nlohmann::ordered_json sunCycle();
};

}  // namespace towngen
