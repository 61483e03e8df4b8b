#pragma once
// Builds the terminal (shelter and building), the garage building with its gate opening, the
// bus stop signs, and the marker objects later systems look up by name: "BusSpawn",
// "Places/Stops/<id>", "Places/GarageGate", "Places/Terminal", "Places/POIs/<id>".
#include "tools/towngen/build_context.h"
#include "tools/towngen/scene_object.h"
#include "tools/towngen/town_model.h"

namespace towngen {

class PlacesBuilder {
 public:
  // The terminal building's drawn shell goes into `model`.
  PlacesBuilder(BuildContext& ctx, TownModel& model) : ctx_(ctx), model_(model) {}

  SceneObject buildTerminal();  // "Terminal"
  SceneObject buildGarage();    // "Garage"
  SceneObject buildPlaces();    // "Places"
  SceneObject buildBusSpawn();  // "BusSpawn"

  static constexpr double kGateHeight = 4.5;  // m, clear height of the garage gate
  static constexpr double kWall = 0.4;        // m, garage wall thickness
  // The bus shelter model's size (models/town_bus_shelter.glb) and how far upstream of the
  // stop sign its centre stands.
  static constexpr double kShelterLength = 4.2, kShelterDepth = 1.5;
  static constexpr double kShelterBehindSign = 3.4;
  // The terminal canopy model's bay length and depth (models/town_terminal_canopy*.glb).
  static constexpr double kCanopyBay = 8.0, kCanopyModelDepth = 3.4;

 private:
  SceneObject shelter(const StopPlace& stop);
  BuildContext& ctx_;
  TownModel& model_;
};

}  // namespace towngen
