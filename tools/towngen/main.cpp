// bus_towngen: generates a town scene from its description.
//
//   bus_towngen --description assets/towns/CENA1.town.json --assets assets
//
// writes assets/scenes/CENA1.json, assets/towns/CENA1.graph.json, the material files under
// assets/towns/CENA1/materials/ (removing those no longer used), the surface (physics) materials
// under assets/towns/surfaces/, the textures under assets/textures/ and the scene controller's
// template assets/Templates/MainControl.json (with its on-screen canvas). Files whose contents are
// unchanged are not rewritten. With --check nothing is written; the exit status tells
// whether the files on disk are up to date.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tools/towngen/material_library.h"
#include "tools/towngen/town_generator.h"
#include "tools/towngen/town_materials.h"

namespace fs = std::filesystem;

namespace {

bool readFile(const fs::path& p, std::string& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Writes `bytes` to `p` unless it already holds them. Returns false on a write failure.
bool update(const fs::path& p, const std::string& bytes, bool check, int& stale) {
  std::string old;
  if (readFile(p, old) && old == bytes) return true;
  ++stale;
  if (check) {
    std::fprintf(stderr, "bus_towngen: out of date: %s\n", p.string().c_str());
    return true;
  }
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  fs::path tmp = p;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "bus_towngen: cannot write %s\n", tmp.string().c_str());
      return false;
    }
  }
  // Rename so that a reader never sees half a file.
  fs::rename(tmp, p, ec);
  if (ec) {
    std::fprintf(stderr, "bus_towngen: cannot replace %s: %s\n", p.string().c_str(),
                 ec.message().c_str());
    return false;
  }
  std::printf("bus_towngen: wrote %s\n", p.string().c_str());
  return true;
}

int usage() {
  std::fprintf(stderr,
               "usage: bus_towngen --description FILE.town.json --assets ASSET_DIR [--check]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string description, assets;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--description" && i + 1 < argc)
      description = argv[++i];
    else if (a == "--assets" && i + 1 < argc)
      assets = argv[++i];
    else if (a == "--check")
      check = true;
    else
      return usage();
  }
  if (description.empty() || assets.empty()) return usage();

  std::string text;
  if (!readFile(description, text)) {
    std::fprintf(stderr, "bus_towngen: cannot read %s\n", description.c_str());
    return 1;
  }
  towngen::GeneratedTown town;
  std::vector<std::string> errors;
  if (!towngen::TownGenerator::generate(text, town, errors)) {
    for (const std::string& e : errors)
      std::fprintf(stderr, "%s: %s\n", description.c_str(), e.c_str());
    return 1;
  }
  fs::path root(assets);
  int stale = 0;
  bool ok = update(root / "scenes" / (town.name + ".json"), town.sceneText, check, stale) &&
            update(root / "towns" / (town.name + ".graph.json"), town.graphText, check, stale);
  const fs::path materialDir = root / towngen::MaterialLibrary::folderFor(town.name);
  for (const auto& [file, json] : town.materials)
    ok = ok && update(materialDir / file, json, check, stale);
  // Material files of this town that it no longer uses.
  std::error_code ec;
  for (const fs::directory_entry& f : fs::directory_iterator(materialDir, ec)) {
    std::string name = f.path().filename().string();
    if (f.path().extension() != ".json" || town.materials.count(name)) continue;
    ++stale;
    if (check) {
      std::fprintf(stderr, "bus_towngen: no longer used: %s\n", f.path().string().c_str());
    } else if (fs::remove(f.path(), ec)) {
      std::printf("bus_towngen: removed %s\n", f.path().string().c_str());
    }
  }
  for (const auto& [file, json] : town.surfaces)
    ok = ok && update(root / towngen::TownMaterials::kSurfaceFolder / file, json, check, stale);
  for (const auto& [file, png] : town.textures)
    ok = ok && update(root / "textures" / file, std::string(png.begin(), png.end()), check, stale);
  for (const auto& [file, json] : town.templates)
    ok = ok && update(root / "Templates" / file, json, check, stale);
  for (const auto& [path, bytes] : town.models)
    ok = ok && update(root / path, std::string(bytes.begin(), bytes.end()), check, stale);
  if (!ok) return 1;
  if (check && stale) return 1;
  if (!check && !stale) std::printf("bus_towngen: %s is up to date\n", town.name.c_str());
  return 0;
}
