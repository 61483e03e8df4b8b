#pragma once
// Street lamps along the kerbed streets, alternating sides, at each street's lamp spacing.
// A lamp stands on the pavement half a metre behind the kerb, its arm and light over the road.
// Lamps are lit only in the dark: a dusk switch on each shows its light and glowing lens when
// the scene's darkness (its render settings) reaches kSwitchOnAt.
#include "tools/towngen/build_context.h"
#include "tools/towngen/scene_object.h"

namespace towngen {

class LampBuilder {
 public:
  explicit LampBuilder(BuildContext& ctx) : ctx_(ctx) {}
  SceneObject build();  // "Lamps"

  static constexpr const char* kRoot = "Lamps";

  static constexpr double kPoleHeight = 7.0;    // m above the pavement
  static constexpr double kSetBack = 0.5;       // m from the kerb face to the pole
  static constexpr double kClearance = 4.0;     // m kept from stops and cut stretches
  static constexpr double kStopReach = 9.0;     // m kept free upstream of a stop (its shelter)
  static constexpr double kBayExitLength = 30;  // m beyond the terminal bay kept free of poles
  static constexpr double kBusHalfWidth = 1.5;  // m, a bus's half width with a margin
  static constexpr double kLightRange = 16.0;   // m
  static constexpr double kLightIntensity = 1.0;
  static constexpr double kReach = 1.6;       // m, the arm over the road (the model's)
  static constexpr double kSwitchOnAt = 0.5;  // scene darkness from which the lamps are lit

 private:
  SceneObject lamp(std::string name, Vec2 at, Vec2 towardsRoad);
  BuildContext& ctx_;
};

}  // namespace towngen
