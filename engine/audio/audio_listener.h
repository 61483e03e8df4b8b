#pragma once
// Where sounds are heard from: put one on each camera object. The most recently enabled
// listener on an active object is the one heard (the live camera's). Filters on the same
// object (AudioLowPassFilter, AudioDistortionFilter) shape the whole mix.
//
// The global listener volume and the global pause belong to the listener class: last writer
// wins, whichever camera, menu or option wrote it.
#include "engine/core/component.h"

namespace eng {

class AudioListener : public Component {
  ENG_COMPONENT(AudioListener, Component)

 public:
  void onEnable() override;
  void onDisable() override;

  static float volume();  // 0 … 1
  static void setVolume(float volume);
  static bool pause();
  static void setPause(bool paused);
  // Restores volume 1 and no pause (tests, new runs).
  static void resetGlobals();

 private:
  uint64_t moduleSerial_ = 0;
};

}  // namespace eng
