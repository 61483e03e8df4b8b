/*
 * Moves a clip position on by pitch-scaled time, then wraps a loop (2.5 s in a 2 s clip becomes
 * 0.5) or ends the voice at its length.
 */
#include "engine/audio/voice_clock.h"

#include <cmath>

namespace eng {

void VoiceClock::advance(double dt, float pitch, bool paused) {
  if (!playing_) return;
  if (length_ <= 0) {
    if (!loop_) playing_ = false;
    return;
  }
  if (paused || pitch <= 0 || dt <= 0) return;
  seconds_ += dt * pitch;
  if (seconds_ >= length_) {
    if (loop_) {
      seconds_ = std::fmod(seconds_, length_);
    } else {
      seconds_ = length_;
      playing_ = false;
    }
  }
}

}  // namespace eng
