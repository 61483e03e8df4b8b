/*
 * Hands the distortion level to a field visitor under a fixed name.
 */
#include "engine/audio/audio_distortion_filter.h"

namespace eng {

void AudioDistortionFilter::visit(FieldVisitor& v) {
  field(v, "distortionLevel", distortionLevel);
}

}  // namespace eng
