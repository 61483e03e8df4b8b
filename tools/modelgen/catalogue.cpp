#include "tools/modelgen/catalogue.h"

#include "tools/modelgen/bus_model.h"
#include "tools/modelgen/glb_writer.h"

namespace modelgen {

namespace {

void addModel(Outputs& out, std::vector<std::string>& problems, const std::string& path,
              const Model& m) {
  for (const std::string& p : m.problems()) problems.push_back(path + ": " + p);
  out[path] = writeGlb(m);
}

}  // namespace

const std::vector<std::string>& ownedFolders() {
  static const std::vector<std::string> folders = {"models", "textures/signs"};
  return folders;
}

Outputs buildAll(std::vector<std::string>& problems) {
  Outputs out;
  addModel(out, problems, "models/citybus.glb", cityBus(municipalLivery()));
  addModel(out, problems, "models/citybus_intercity.glb", cityBus(intercityLivery()));
  addModel(out, problems, "models/citybus_wheel_front.glb", busWheel(false));
  addModel(out, problems, "models/citybus_wheel_rear.glb", busWheel(true));
  // Destination-sign messages for the sign's texture cycle.
  const std::pair<const char*, const char*> signs[] = {
      {"101", "TERMINAL CENTRAL"}, {"101", "PRAÇA"}, {"205", "ESTAÇÃO"}, {"", "RECOLHENDO"}};
  int n = 0;
  for (const auto& [line, text] : signs)
    out["textures/signs/destination_" + std::to_string(++n) + ".png"] =
        destinationSign(line, text).png();
  return out;
}

}  // namespace modelgen
