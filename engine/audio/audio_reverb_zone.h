#pragma once
// A region with reverb: the listener hears the preset fully within minDistance of the
// object and less and less out to maxDistance. Presets are the 26 standard EFX ones, by
// name ("Generic" … "Psychotic", or "Off"); see reverb_presets.h.
#include <string>

#include "engine/audio/audio_system.h"
#include "engine/core/component.h"

namespace eng {

class AudioReverbZone : public Component {
  ENG_COMPONENT(AudioReverbZone, Component)

 public:
  float minDistance = 10;  // m
  float maxDistance = 15;  // m
  std::string reverbPreset = "Generic";

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;

  // By number, 0 (Off) … 26; other numbers are refused with a message.
  void setReverbPreset(int number);
  int reverbPresetNumber() const;  // -1 when the name is unknown

  // Called by the audio module each frame.
  void syncToSystem(AudioSystem& audio);

 private:
  ReverbZoneId id_;
  uint64_t moduleSerial_ = 0;
  std::string warnedName_;
};

}  // namespace eng
