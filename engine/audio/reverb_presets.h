#pragma once
// The 26 standard EFX reverb presets, by number (1 … 26) and name ("Generic" … "Psychotic").
// Number 0 means no reverb. The values are OpenAL Soft's own preset table.
#include <string_view>

namespace eng {

inline constexpr int kReverbPresetCount = 26;

// The full EAX reverb parameter set of a preset (units as in EFX: gains linear, times in s,
// reference frequencies in Hz).
struct ReverbProperties {
  float density, diffusion, gain, gainHF, gainLF;
  float decayTime, decayHFRatio, decayLFRatio;
  float reflectionsGain, reflectionsDelay, reflectionsPan[3];
  float lateReverbGain, lateReverbDelay, lateReverbPan[3];
  float echoTime, echoDepth, modulationTime, modulationDepth;
  float airAbsorptionGainHF, hfReference, lfReference, roomRolloffFactor;
  int decayHFLimit;
};

// Name of preset 1 … 26; "Off" for 0; nullptr outside 0 … 26.
const char* reverbPresetName(int preset);
// Number of the preset with this name (exact, case-sensitive); -1 when there is none.
int reverbPresetIndex(std::string_view name);
// Parameters of preset 1 … 26; nullptr otherwise.
const ReverbProperties* reverbPresetProperties(int preset);

}  // namespace eng
