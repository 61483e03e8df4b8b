#pragma once
// Shares a body's mass between its wheels so that, at rest, the wheel loads hold the body
// level: the shares sum to the mass and balance the moments about the centre of mass.
#include <vector>

#include "engine/math/types.h"

namespace eng {

// positions: wheel positions relative to the centre of mass, in the body's horizontal plane
// (x = right, y = forward). Among the balancing shares the one closest to equal shares is
// taken; shares never go negative (a wheel behind the centre of mass of a body standing on
// its front wheels gets none). Fewer than three usable wheels balance what they can.
void computeSprungMasses(const std::vector<Vec2>& positions, float totalMass,
                         std::vector<float>& out);

}  // namespace eng
