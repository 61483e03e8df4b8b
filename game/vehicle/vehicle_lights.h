#pragma once
// The vehicle's lamps: dipped and main beams, auxiliary headlights, brake and reverse lights,
// indicators (which are also the hazard lights) and extra lamps or a beacon. The driver's
// requests (lowLightOn, the blinker flags, brakeLightsIntensity ...) are fields of the vehicle,
// written by its commands (commands.cpp); this class turns them and the driving state into lamp
// states once per frame: light sources switched and dimmed, lamp glass shown lit or dark.
//
// Lamps are written only when their state changes. A vehicle whose requests and driving state
// stay the same and that has nothing flashing compares a few values and touches no light and
// no object: a parked vehicle's lamps cost nothing, however many there are.
#include <cstdint>
#include <vector>

#include "engine/math/types.h"

namespace eng {
class GameObject;
class Light;
enum class LightType;
}  // namespace eng

namespace game {

class KoVehicleController;

class VehicleLights {
 public:
  // First frame: the lamp-group flags cleared and every lamp off; with lights enabled
  // (`_lights.enableLights`, read once here), the groups detected and their light sources
  // configured.
  void setUp(KoVehicleController& vehicle);
  // Every request cleared; every light source off, every lit glass hidden and dark glass shown.
  void DisableAllLightsOnStart(KoVehicleController& vehicle);
  // Detects the lamp groups (the vehicle's kovs_use* flags), remembers the beams' authored
  // ranges and configures every light source of every group.
  void SetLightValuesStart(KoVehicleController& vehicle);
  // Configures one light source and activates its object.
  static void SetLightsValues(eng::Light& light, eng::LightType type, bool startLightOn,
                              eng::Color lightColor, float intensity, bool shadows, int rendType);
  // Each frame after the sounds, while lights are enabled.
  void LightsManager(KoVehicleController& vehicle);
  bool enabled() const { return enabled_; }

  // The flash wave: rises from 0 to `peak` and falls back, period 2 x peak / speed seconds,
  // at `time` seconds since the game started (so every vehicle flashes in step).
  static float triangle(float peak, float speed, double time);
  // Brake-light level from the brake demand (-1 .. 1): the demand is taken in the window
  // -1..0, or 0..1 with the automatic gearbox below first gear (the accelerator direction
  // brakes there), and the tail-light glow is added.
  static float brakeLightLevel(float demand, bool automaticBelowFirstGear, float tailGlow);

  // This frame's values.
  float intensityFlashingL() const { return intensityFlashingL_; }
  float intensitySirenL() const { return intensitySirenL_; }
  float brakeLightIntensityParameter() const { return brakeLightIntensityParameter_; }
  // Each beam light's authored range, m (40 for an empty slot).
  const std::vector<float>& headlightsRange() const { return headlightsRange_; }

  // Process-wide counters behind the run report's "lights" section.
  struct Stats {
    int64_t vehicles = 0;    // vehicles whose lights were set up working
    int64_t passes = 0;      // per-frame lamp passes
    int64_t idlePasses = 0;  // passes that had nothing to change
    int64_t lampWrites = 0;  // light sources and lamp glass changed
  };
  static const Stats& stats();
  // Adds the run report's "lights" section once per process.
  static void registerReport();

 private:
  // What was last written to each group; -1 = not known (write on the next pass).
  enum Beam : int8_t { kBeamUnknown = -1, kBeamOff = 0, kBeamDipped = 1, kBeamMain = 2 };
  struct SideState {
    int8_t on = -1;     // the side's light sources enabled
    int8_t glass = -1;  // the side's lit glass shown
    float intensity = -1;
  };
  void forgetApplied();
  void applyBeams(KoVehicleController& vehicle, Beam beam);
  void applyHeadlights(KoVehicleController& vehicle, bool on);
  void applyReverse(KoVehicleController& vehicle, bool lit);
  void applyBrake(KoVehicleController& vehicle, float level);
  void applySide(int side, KoVehicleController& vehicle, bool on, float intensity);
  void applyExtra(KoVehicleController& vehicle, bool on, float intensity);
  // Writers that count what they change.
  void setLight(eng::Light* light, bool on);
  void setLight(eng::Light* light, bool on, float intensity);
  void show(eng::GameObject* object, bool visible);

  bool enabled_ = false;  // enableLightsOnStart: _lights.enableLights as read on the first frame
  std::vector<float> headlightsRange_;
  float intensityFlashingL_ = 0;
  float intensitySirenL_ = 0;
  float brakeLightIntensityParameter_ = 0;

  Beam appliedBeam_ = kBeamUnknown;
  int8_t appliedHeadlights_ = -1;
  int8_t appliedReverse_ = -1;
  float appliedBrake_ = -1;
  SideState appliedSides_[2];  // right, left
  int8_t appliedExtra_ = -1;
  float appliedSiren_ = -1;
};

}  // namespace game
