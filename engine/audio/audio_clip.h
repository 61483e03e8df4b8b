#pragma once
// A decoded sound: interleaved signed 16-bit PCM at a sample rate, mono or stereo. Clips are
// immutable once made and shared (std::shared_ptr<const AudioClip>) between every source that
// plays them; the OpenAL backend uploads each clip once into a buffer of its own.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

// Clips are always owned by a shared pointer (components hand raw pointers around and the
// audio system takes a share of them again through enable_shared_from_this).
class AudioClip : public std::enable_shared_from_this<AudioClip> {
 public:
  // Name used by scene files for this kind of resource.
  static constexpr const char* kAssetKind = "AudioClip";

  // `samples` holds frames × channels values, interleaved. Channels must be 1 or 2 and the
  // rate positive; anything else yields an empty clip (see isValid).
  AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

  // A clip with no samples: plays as silence of length 0 (see AudioSystem for the rules).
  static std::shared_ptr<const AudioClip> makeEmpty(std::string name = "empty");

  const std::string& name() const { return name_; }
  int sampleRate() const { return sampleRate_; }  // Hz
  int channels() const { return channels_; }      // 1 or 2
  size_t frameCount() const { return channels_ > 0 ? samples_.size() / channels_ : 0; }
  double lengthSeconds() const;
  float length() const { return static_cast<float>(lengthSeconds()); }  // s
  bool isEmpty() const { return frameCount() == 0; }
  bool isValid() const { return channels_ == 1 || channels_ == 2; }
  const std::vector<int16_t>& samples() const { return samples_; }

 private:
  std::string name_;
  int sampleRate_ = 0;
  int channels_ = 0;
  std::vector<int16_t> samples_;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

}  // namespace eng
