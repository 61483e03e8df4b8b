#pragma once
// Deterministic, diff-friendly JSON text: a value that fits on one line within `width`
// columns is written on one line; a longer object or array puts one member per line.
// So a scene file reads as one line per component and per small object, and changing one
// building changes a few lines.
#include <nlohmann/json_fwd.hpp>
#include <string>

namespace towngen {

std::string formatJson(const nlohmann::ordered_json& value, int width = 110);

// Rounds to millimetres (or thousandths) so that printed numbers do not depend on the last
// bits of floating-point arithmetic, and turns -0 into 0.
double round3(double v);

}  // namespace towngen
