/*
 * Tests a footprint against the ground claimed so far, stopping at the first overlap; a kind that
 * is not asked for counts as clear.
 */
#include "tools/towngen/build_context.h"

namespace towngen {

bool BuildContext::clear(const Footprint& f, bool ofRoadways, bool ofWalkways,
                         bool ofSolids) const {
  auto none = [&](const std::vector<Footprint>& list) {
    for (const Footprint& g : list)
      if (f.overlaps(g)) return false;
    return true;
  };
  return (!ofRoadways || none(roadways)) && (!ofWalkways || none(walkways)) &&
         (!ofSolids || none(solids));
}

}  // namespace towngen
