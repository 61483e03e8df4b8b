// bus_modelgen: generates the game's models (glTF 2.0 binary files) and the textures that go
// with them.
//
//   bus_modelgen --assets assets [--check]
//
// writes assets/models/*.glb and assets/textures/signs/*.png, removing files in those folders
// that it no longer makes. Files whose contents are unchanged are not rewritten. With --check
// nothing is written; the exit status tells whether the files on disk are up to date.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tools/modelgen/catalogue.h"

namespace fs = std::filesystem;

namespace {

bool readFile(const fs::path& p, std::vector<uint8_t>& out) {
  std::ifstream in(p, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

// Writes `bytes` to `p` unless it already holds them. Returns false on a write failure.
bool update(const fs::path& p, const std::vector<uint8_t>& bytes, bool check, int& stale) {
  std::vector<uint8_t> old;
  if (readFile(p, old) && old == bytes) return true;
  ++stale;
  if (check) {
    std::fprintf(stderr, "bus_modelgen: out of date: %s\n", p.string().c_str());
    return true;
  }
  std::error_code ec;
  fs::create_directories(p.parent_path(), ec);
  fs::path tmp = p;
  tmp += ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    if (!out) {
      std::fprintf(stderr, "bus_modelgen: cannot write %s\n", tmp.string().c_str());
      return false;
    }
  }
  // Rename so that a reader never sees half a file.
  fs::rename(tmp, p, ec);
  if (ec) {
    std::fprintf(stderr, "bus_modelgen: cannot replace %s: %s\n", p.string().c_str(),
                 ec.message().c_str());
    return false;
  }
  std::printf("bus_modelgen: wrote %s (%zu bytes)\n", p.string().c_str(), bytes.size());
  return true;
}

int usage() {
  std::fprintf(stderr, "usage: bus_modelgen --assets ASSET_DIR [--check]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string assets;
  bool check = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--assets" && i + 1 < argc)
      assets = argv[++i];
    else if (a == "--check")
      check = true;
    else
      return usage();
  }
  if (assets.empty()) return usage();

  std::vector<std::string> problems;
  const modelgen::Outputs outputs = modelgen::buildAll(problems);
  for (const std::string& p : problems) std::fprintf(stderr, "bus_modelgen: %s\n", p.c_str());
  if (!problems.empty()) return 1;

  const fs::path root(assets);
  int stale = 0;
  bool ok = true;
  for (const auto& [path, bytes] : outputs) ok = update(root / path, bytes, check, stale) && ok;
  // Files in the tool's folders that it no longer makes.
  for (const std::string& folder : modelgen::ownedFolders()) {
    std::error_code ec;
    for (const fs::directory_entry& f : fs::directory_iterator(root / folder, ec)) {
      if (!f.is_regular_file()) continue;
      const std::string rel = folder + "/" + f.path().filename().string();
      if (outputs.count(rel)) continue;
      ++stale;
      if (check)
        std::fprintf(stderr, "bus_modelgen: no longer made: %s\n", f.path().string().c_str());
      else if (fs::remove(f.path(), ec))
        std::printf("bus_modelgen: removed %s\n", f.path().string().c_str());
    }
  }
  if (!ok) return 1;
  if (check && stale) return 1;
  if (!check && !stale) std::printf("bus_modelgen: all models are up to date\n");
  return 0;
}
