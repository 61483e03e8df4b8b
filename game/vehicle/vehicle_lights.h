#pragma once
// The vehicle's lamps: head and tail lights, beams, indicators, hazard and extra lights. The
// driver's requests (lowLightOn, blinkers, brakeLightsIntensity ...) are fields of the vehicle,
// written by its commands; this class owns the lamp state that follows them. The lamp groups
// come with the lights model: set-up and the per-frame pass are the places it fills.
#include <vector>

namespace game {

class KoVehicleController;

class VehicleLights {
 public:
  // First frame: every lamp off; with lights enabled (`_lights.enableLights`), their start
  // values.
  void setUp(KoVehicleController& vehicle);
  // Each frame after the sounds, while lights are enabled.
  void update(KoVehicleController& vehicle, float dt);
  bool enabled() const { return enabled_; }

 private:
  bool enabled_ = false;                // _lights.enableLights as read on the first frame
  std::vector<float> headlightRanges_;  // each headlight's authored range, m
  float indicatorIntensity_ = 0;        // 0..1, the indicators' blink
  float brakeLightIntensity_ = 0;       // 0..1, eased towards the brake-light request
  float sirenIntensity_ = 0;            // 0..1, the warning lights' pulse
};

}  // namespace game
