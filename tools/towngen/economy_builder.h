#pragma once
// The economy's objects in the town: the holder of the saved progression and the money
// display, two speed cameras, a toll plaza, a fuel station and a trip-payment point at every
// stop, all placed along the terminal's street ahead of the bus spawn, and the garage gate's
// barrier with its two volumes at the garage.
//
// Along the terminal's street, metres ahead of the spawn: the 60 km/h camera at kCamera60, the
// fuel station at kFuel, the toll plaza at kToll; the 80 km/h camera faces the other way,
// behind the spawn. Volumes span both carriageways and the bay (kVolumeWidth).
#include "tools/towngen/build_context.h"
#include "tools/towngen/scene_object.h"

namespace towngen {

class EconomyBuilder {
 public:
  static constexpr double kCamera60 = 320;  // m ahead of the spawn
  static constexpr double kFuel = 470;
  static constexpr double kToll = 620;
  static constexpr double kCamera80 = -120;  // m behind
  static constexpr double kVolumeWidth = 22;
  static constexpr int kTollLayer = 11;  // trigger volumes the AI sensor rays must not see
  static constexpr int kFuelPricePerLitre = 6;

  explicit EconomyBuilder(BuildContext& ctx) : ctx_(ctx) {}
  // Roots: "Economy" (holder, money display, notices), "EconomyPlaces" (cameras, toll, fuel,
  // trip points, garage gate).
  SceneObject buildHolderAndDisplay() const;
  SceneObject buildPlaces() const;

 private:
  SceneObject speedCamera(const std::string& name, double along, double limit, bool reverse) const;
  SceneObject tollPlaza(double along) const;
  SceneObject fuelStation(double along) const;
  SceneObject garageGate() const;
  BuildContext& ctx_;
};

}  // namespace towngen
