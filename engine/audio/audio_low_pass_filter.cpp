/*
 * Hands the cutoff and resonance to a field visitor under fixed names.
 */
#include "engine/audio/audio_low_pass_filter.h"

namespace eng {

void AudioLowPassFilter::visit(FieldVisitor& v) {
  field(v, "cutoffFrequency", cutoffFrequency);
  field(v, "lowpassResonanceQ", lowpassResonanceQ);
}

}  // namespace eng
