#include "engine/audio/audio_clip.h"

namespace eng {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)) {
  if ((channels == 1 || channels == 2) && sampleRate > 0) {
    sampleRate_ = sampleRate;
    channels_ = channels;
    samples_ = std::move(samples);
    // A trailing partial frame cannot be played; drop it rather than read past the end.
    samples_.resize(samples_.size() - samples_.size() % static_cast<size_t>(channels_));
  }
}

std::shared_ptr<const AudioClip> AudioClip::makeEmpty(std::string name) {
  return std::make_shared<const AudioClip>(std::move(name), 22050, 1, std::vector<int16_t>{});
}

double AudioClip::lengthSeconds() const {
  return sampleRate_ > 0 ? static_cast<double>(frameCount()) / sampleRate_ : 0.0;
}

}  // namespace eng
