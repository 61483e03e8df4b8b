#pragma once
// Listening by numbers: measurements of a stretch of recorded sound (a capture of the game's
// output, or a synthesised clip) that tell sounds apart without ears.
#include <cstddef>
#include <vector>

namespace synth {

struct StretchMeasure {
  double rms = 0;            // root mean square, full scale 1
  double rmsDb = -120;       // the same in dB full scale
  double dominantHz = 0;     // strongest frequency between 20 Hz and 4 kHz
  double dominantLowHz = 0;  // strongest frequency between 20 and 400 Hz (engine firing)
  double centroidHz = 0;     // spectral centroid up to 8 kHz (brightness)
  double lowShare = 0;       // share of the energy below 300 Hz
  double midShare = 0;       // 300 Hz to 1.5 kHz
  double highShare = 0;      // above 1.5 kHz
  double highDb = -120;      // level above 1.5 kHz (4th-order high-pass), dB full scale: tyre
                             // squeal and grass swish stand out of the engine there
};

// Measures `count` mono samples at `rate` Hz (a stretch of a few seconds at most).
StretchMeasure measureStretch(const float* samples, size_t count, int rate);

}  // namespace synth
