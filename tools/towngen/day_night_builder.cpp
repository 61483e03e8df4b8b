/*
 * Writes the sun's DiaNoite component, whose turning rate comes from kDegreesPerSecond.
 */
#include "tools/towngen/day_night_builder.h"

namespace towngen {

nlohmann::ordered_json DayNightBuilder::sunCycle() {
  return nlohmann::ordered_json{{"type", "DiaNoite"}, {"tempoDeVelocidade", kDegreesPerSecond}};
}

}  // namespace towngen
