#pragma once
// Where a voice is in its clip, advanced by elapsed time. The null backend keeps every voice
// on one of these; the OpenAL backend uses it for voices that have no device source (empty
// clips, or when the device has run out of sources), so both report the same state.
namespace eng {

class VoiceClock {
 public:
  VoiceClock() = default;
  VoiceClock(double lengthSeconds, bool loop)
      : length_(lengthSeconds), loop_(loop), playing_(lengthSeconds > 0 || loop) {}

  // Elapsed real time in seconds; the clip advances by dt × pitch unless paused.
  void advance(double dt, float pitch, bool paused);
  void setLoop(bool loop) { loop_ = loop; }

  // A looping voice plays until stopped (an empty looping clip stays at 0, silent); a
  // non-looping one ends when its clip has run out (an empty one at once).
  bool playing() const { return playing_; }
  double seconds() const { return seconds_; }
  double length() const { return length_; }

 private:
  double length_ = 0;   // s
  double seconds_ = 0;  // s, position in the clip
  bool loop_ = false;
  bool playing_ = true;
};

}  // namespace eng
