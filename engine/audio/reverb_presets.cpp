/*
 * Looks up reverb presets by number or name in one constant table filled from the EFX preset
 * macros. The lookups share its order: preset n sits at index n - 1, and 0 is handled apart
 * because it has no entry. Names come straight from that table, while parameters come from a
 * second one, converted to the engine's own struct so that callers need no EFX header.
 */
#include "engine/audio/reverb_presets.h"

#include <AL/efx-presets.h>

namespace eng {
namespace {

struct PresetEntry {
  const char* name;
  EFXEAXREVERBPROPERTIES props;
};

// In the order of their numbers 1 … 26.
const PresetEntry kPresets[kReverbPresetCount] = {
    {"Generic", EFX_REVERB_PRESET_GENERIC},
    {"PaddedCell", EFX_REVERB_PRESET_PADDEDCELL},
    {"Room", EFX_REVERB_PRESET_ROOM},
    {"Bathroom", EFX_REVERB_PRESET_BATHROOM},
    {"Livingroom", EFX_REVERB_PRESET_LIVINGROOM},
    {"Stoneroom", EFX_REVERB_PRESET_STONEROOM},
    {"Auditorium", EFX_REVERB_PRESET_AUDITORIUM},
    {"Concerthall", EFX_REVERB_PRESET_CONCERTHALL},
    {"Cave", EFX_REVERB_PRESET_CAVE},
    {"Arena", EFX_REVERB_PRESET_ARENA},
    {"Hangar", EFX_REVERB_PRESET_HANGAR},
    {"CarpetedHallway", EFX_REVERB_PRESET_CARPETEDHALLWAY},
    {"Hallway", EFX_REVERB_PRESET_HALLWAY},
    {"StoneCorridor", EFX_REVERB_PRESET_STONECORRIDOR},
    {"Alley", EFX_REVERB_PRESET_ALLEY},
    {"Forest", EFX_REVERB_PRESET_FOREST},
    {"City", EFX_REVERB_PRESET_CITY},
    {"Mountains", EFX_REVERB_PRESET_MOUNTAINS},
    {"Quarry", EFX_REVERB_PRESET_QUARRY},
    {"Plain", EFX_REVERB_PRESET_PLAIN},
    {"Parkinglot", EFX_REVERB_PRESET_PARKINGLOT},
    {"Sewerpipe", EFX_REVERB_PRESET_SEWERPIPE},
    {"Underwater", EFX_REVERB_PRESET_UNDERWATER},
    {"Drugged", EFX_REVERB_PRESET_DRUGGED},
    {"Dizzy", EFX_REVERB_PRESET_DIZZY},
    {"Psychotic", EFX_REVERB_PRESET_PSYCHOTIC},
};

// The result is filled by position, so this order must match the member order of ReverbProperties.
// All its members but the last are floats, so a swapped pair would still compile and load wrong
// values.
ReverbProperties convert(const EFXEAXREVERBPROPERTIES& p) {
  return ReverbProperties{p.flDensity,
                          p.flDiffusion,
                          p.flGain,
                          p.flGainHF,
                          p.flGainLF,
                          p.flDecayTime,
                          p.flDecayHFRatio,
                          p.flDecayLFRatio,
                          p.flReflectionsGain,
                          p.flReflectionsDelay,
                          {p.flReflectionsPan[0], p.flReflectionsPan[1], p.flReflectionsPan[2]},
                          p.flLateReverbGain,
                          p.flLateReverbDelay,
                          {p.flLateReverbPan[0], p.flLateReverbPan[1], p.flLateReverbPan[2]},
                          p.flEchoTime,
                          p.flEchoDepth,
                          p.flModulationTime,
                          p.flModulationDepth,
                          p.flAirAbsorptionGainHF,
                          p.flHFReference,
                          p.flLFReference,
                          p.flRoomRolloffFactor,
                          p.iDecayHFLimit};
}

struct ConvertedTable {
  ReverbProperties props[kReverbPresetCount];
  ConvertedTable() {
    for (int i = 0; i < kReverbPresetCount; ++i) props[i] = convert(kPresets[i].props);
  }
};

// Built on the first call and kept until the program exits, so pointers from
// reverbPresetProperties stay valid that long. If several threads arrive first, C++ lets one build
// it while the others wait.
const ConvertedTable& table() {
  static const ConvertedTable t;
  return t;
}

}  // namespace

const char* reverbPresetName(int preset) {
  if (preset == 0) return "Off";
  if (preset < 1 || preset > kReverbPresetCount) return nullptr;
  return kPresets[preset - 1].name;
}

int reverbPresetIndex(std::string_view name) {
  if (name == "Off") return 0;
  for (int i = 0; i < kReverbPresetCount; ++i) {
    // Compares the text, not the pointers. "Cave" is found at index 8 and gives 9.
    if (name == kPresets[i].name) return i + 1;
  }
  return -1;
}

// Preset 0 gives nullptr here although it has a name, so a null result can mean "Off" as well as a
// number out of range.
const ReverbProperties* reverbPresetProperties(int preset) {
  if (preset < 1 || preset > kReverbPresetCount) return nullptr;
  return &table().props[preset - 1];
}

}  // namespace eng
