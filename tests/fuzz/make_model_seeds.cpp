// Writes the generated test models (.glb and .gltf with an embedded buffer) into a folder, as
// the model loader's fuzzing corpus: `make_model_seeds <folder>`.
#include <cstdio>
#include <fstream>
#include <string>

#include "tests/model/gltf_maker.h"

namespace {
// Binary mode keeps the bytes unchanged on platforms that translate line ends. The stream doesn't
// create folders, so the target folder must already exist.
void save(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
}

std::string base64(const std::vector<uint8_t>& b) {
  static const char* k = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Packs three bytes into 24 bits and writes them as four characters of 6 bits each. A short last
  // group is padded with '=': the single byte 0x4D gives indices 19 and 16, so "TQ==".
  for (size_t i = 0; i < b.size(); i += 3) {
    uint32_t v = static_cast<uint32_t>(b[i]) << 16;
    if (i + 1 < b.size()) v |= static_cast<uint32_t>(b[i + 1]) << 8;
    if (i + 2 < b.size()) v |= b[i + 2];
    out += k[(v >> 18) & 63];
    out += k[(v >> 12) & 63];
    out += i + 1 < b.size() ? k[(v >> 6) & 63] : '=';
    out += i + 2 < b.size() ? k[v & 63] : '=';
  }
  return out;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_model_seeds <folder>\n");
    return 2;
  }
  const std::string dir = argv[1];
  const eng::test::GltfMaker walker = eng::test::makeWalker(), sign = eng::test::makeSign();
  save(dir + "/walker.glb", walker.glb());
  save(dir + "/sign.glb", sign.glb());
  // The buffer travels inside the JSON as a data URI, so the .gltf seed needs no second file
  // beside it.
  const std::string text =
      walker.gltf("data:application/octet-stream;base64," + base64(walker.bin));
  save(dir + "/walker.gltf", std::vector<uint8_t>(text.begin(), text.end()));
  return 0;
}
