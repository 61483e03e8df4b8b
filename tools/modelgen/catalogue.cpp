#include "tools/modelgen/catalogue.h"

#include "tools/modelgen/bus_model.h"
#include "tools/modelgen/car_models.h"
#include "tools/modelgen/dial_faces.h"
#include "tools/modelgen/glb_writer.h"
#include "tools/modelgen/person_model.h"
#include "tools/modelgen/town_models.h"
#include "tools/modelgen/track_textures.h"

namespace modelgen {

namespace {

void addModel(Outputs& out, std::vector<std::string>& problems, const std::string& path,
              const Model& m) {
  for (const std::string& p : m.problems()) problems.push_back(path + ": " + p);
  out[path] = writeGlb(m);
}

}  // namespace

const std::vector<std::string>& ownedFolders() {
  static const std::vector<std::string> folders = {"models", "textures/signs", "textures/dashboard",
                                                   "textures/track"};
  return folders;
}

Outputs buildAll(std::vector<std::string>& problems) {
  Outputs out;
  addModel(out, problems, "models/citybus.glb", cityBus(municipalLivery()));
  addModel(out, problems, "models/citybus_intercity.glb", cityBus(intercityLivery()));
  addModel(out, problems, "models/citybus_wheel_front.glb", busWheel(false));
  addModel(out, problems, "models/citybus_wheel_rear.glb", busWheel(true));
  addModel(out, problems, "models/car_hatchback.glb", hatchback());
  addModel(out, problems, "models/car_saloon.glb", saloon());
  addModel(out, problems, "models/van.glb", van());
  addModel(out, problems, "models/test_car.glb", testCar());
  addModel(out, problems, "models/demo_car.glb", demoCar());
  addModel(out, problems, "models/offroad_truck.glb", offroadTruck());
  addModel(out, problems, "models/truck_trailer.glb", truckTrailer());
  addModel(out, problems, "models/person.glb", person());
  // Street furniture placed by the town generator.
  addModel(out, problems, "models/town_bus_shelter.glb", busShelter());
  addModel(out, problems, "models/town_stop_sign.glb", busStopSign());
  addModel(out, problems, "models/town_signal_head.glb", signalHead());
  addModel(out, problems, "models/town_street_lamp.glb", streetLamp(7.0, 1.6));
  addModel(out, problems, "models/town_traffic_cone.glb", trafficCone());
  // The terminal's platform canopy, for a 4 m platform (towngen sets the bays side by side).
  addModel(out, problems, "models/town_terminal_canopy.glb", terminalCanopyBay(3.4, 3.4, false));
  addModel(out, problems, "models/town_terminal_canopy_end.glb", terminalCanopyBay(3.4, 3.4, true));
  // The test track's kerbs, walls and centre line.
  out["textures/track/kerb.png"] = trackKerb().png();
  out["textures/track/wall.png"] = trackWall().png();
  out["textures/track/centre_dash.png"] = trackCentreDash().png();
  // Destination-sign messages for the sign's texture cycle.
  const std::pair<const char*, const char*> signs[] = {
      {"101", "TERMINAL CENTRAL"}, {"101", "PRAÇA"}, {"205", "ESTAÇÃO"}, {"", "RECOLHENDO"}};
  int n = 0;
  for (const auto& [line, text] : signs)
    out["textures/signs/destination_" + std::to_string(++n) + ".png"] =
        destinationSign(line, text).png();
  // Gauge-panel faces with numbers for the city bus (90 km/h, 2400 rpm); the mph figure the
  // panel writes in the speed dial is labelled under it.
  out["textures/dashboard/dial_speed_90.png"] =
      dialFace({90, 5, 10, 1, "km/h", 1 << 30, "mph"}).png();
  out["textures/dashboard/dial_rpm_2400.png"] =
      dialFace({2400, 100, 400, 100, "x100 rpm", 2200, "", true}).png();
  out["textures/dashboard/dial_fuel.png"] = fuelFace().png();
  return out;
}

}  // namespace modelgen
