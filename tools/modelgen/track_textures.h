#pragma once
// Textures of the test track (assets/scenes/TestTrack.json): the painted kerbs along the
// straight, the concrete walls round the area and the dashed centre line.
#include "tools/modelgen/image.h"

namespace modelgen {

// One 2 m repeat of a kerb strip along its length: a red and a white block.
Image trackKerb();
// One 4 m panel of a concrete wall (3 m high): joints, a red and white band at the top.
Image trackWall();
// One 12 m repeat of a centre line: a 4 m dash and an 8 m gap (asphalt grey).
Image trackCentreDash();

}  // namespace modelgen
