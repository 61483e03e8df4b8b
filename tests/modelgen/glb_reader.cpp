/*
 * Turns the bytes of a glTF binary into a parsed JSON document and a copy of its binary chunk,
 * then answers questions about nodes, bounds and materials from that JSON. readGlb() comes first:
 * it checks from the outside in (container, chunks, buffer views, accessors, meshes), each stage
 * resting on the one before. The lookup methods index doc directly and repeat none of those
 * checks. The index that node() returns is what meshBounds() and materials() take, and both accept
 * its −1.
 */
#include "tests/modelgen/glb_reader.h"

#include <cstring>
#include <sstream>

namespace modelgen_test {

namespace {

// Copies the bytes in the machine's own order, which matches glTF's little-endian fields on a
// little-endian host. The caller must make sure that at + 4 lies within b.
uint32_t u32(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, b.data() + at, 4);
  return v;
}

// An unknown code gives 0, which makes an accessor's byte total 0 and so gets it refused in
// readGlb().
size_t componentSize(int type) {
  switch (type) {
    case 5120:
    case 5121:
      return 1;
    case 5122:
    case 5123:
      return 2;
    case 5125:
    case 5126:
      return 4;
  }
  return 0;
}

int componentCount(const std::string& type) {
  if (type == "SCALAR") return 1;
  if (type == "VEC2") return 2;
  if (type == "VEC3") return 3;
  if (type == "VEC4") return 4;
  if (type == "MAT4") return 16;
  return 0;
}

}  // namespace

// Goes down one level per path part, starting from the root nodes of the first scene. An empty
// path has no parts and gives −1.
int Glb::node(const std::string& path) const {
  std::vector<std::string> parts;
  std::stringstream ss(path);
  for (std::string p; std::getline(ss, p, '/');) parts.push_back(p);
  std::vector<int> level = doc["scenes"][0]["nodes"].get<std::vector<int>>();
  int found = -1;
  for (const std::string& p : parts) {
    // Reset for each part, so that a miss is not hidden by the match one level up. Among siblings
    // of the same name the last wins, as the scan does not stop at a match.
    found = -1;
    for (int i : level)
      if (doc["nodes"][i].value("name", "") == p) found = i;
    if (found < 0) return -1;
    level = doc["nodes"][found].value("children", std::vector<int>{});
  }
  return found;
}

// Joins the stated min and max of the primitives without reading vertices or applying the node's
// transform. On false, lo and hi are left as they were.
bool Glb::meshBounds(int n, glm::vec3& lo, glm::vec3& hi) const {
  if (n < 0 || !doc["nodes"][n].contains("mesh")) return false;
  const auto& mesh = doc["meshes"][doc["nodes"][n]["mesh"].get<int>()];
  lo = glm::vec3(1e9f);
  hi = glm::vec3(-1e9f);
  for (const auto& p : mesh["primitives"]) {
    const auto& a = doc["accessors"][p["attributes"]["POSITION"].get<int>()];
    for (int c = 0; c < 3; ++c) {
      lo[c] = std::min(lo[c], a["min"][c].get<float>());
      hi[c] = std::max(hi[c], a["max"][c].get<float>());
    }
  }
  return true;
}

// One entry per primitive, in order, so a material shared by two primitives comes twice.
std::vector<nlohmann::json> Glb::materials(int n) const {
  std::vector<nlohmann::json> out;
  if (n < 0 || !doc["nodes"][n].contains("mesh")) return out;
  for (const auto& p : doc["meshes"][doc["nodes"][n]["mesh"].get<int>()]["primitives"])
    out.push_back(doc["materials"][p["material"].get<int>()]);
  return out;
}

bool readGlb(const std::vector<uint8_t>& b, Glb& out, std::string& error) {
  // 28 bytes hold the 12-byte header and two 8-byte chunk headers; testing the size first keeps
  // the fixed-offset reads inside b.
  if (b.size() < 28 || u32(b, 0) != 0x46546C67 || u32(b, 4) != 2 || u32(b, 8) != b.size()) {
    error = "not a glTF 2.0 binary of the stated length";
    return false;
  }
  const uint32_t jsonLength = u32(b, 12);
  // The sum is made in size_t so that a huge length cannot wrap round. With a JSON length of 100,
  // binAt is 120 and the binary data begins at 128.
  if (u32(b, 16) != 0x4E4F534A || 20 + size_t(jsonLength) + 8 > b.size() || jsonLength % 4) {
    error = "bad JSON chunk";
    return false;
  }
  const size_t binAt = 20 + jsonLength;
  const uint32_t binLength = u32(b, binAt);
  if (u32(b, binAt + 4) != 0x004E4942 || binAt + 8 + binLength != b.size()) {
    error = "bad BIN chunk";
    return false;
  }
  out.doc = nlohmann::json::parse(b.begin() + 20, b.begin() + 20 + jsonLength, nullptr, false);
  if (out.doc.is_discarded()) {
    error = "JSON chunk does not parse";
    return false;
  }
  out.bin.assign(b.begin() + binAt + 8, b.end());
  const auto& doc = out.doc;
  if (doc["buffers"][0]["byteLength"].get<size_t>() != binLength) {
    error = "buffer length differs from the BIN chunk";
    return false;
  }
  for (const auto& v : doc["bufferViews"]) {
    if (v["byteOffset"].get<size_t>() + v["byteLength"].get<size_t>() > binLength) {
      error = "a buffer view runs past the buffer";
      return false;
    }
  }
  for (const auto& a : doc["accessors"]) {
    const auto& v = doc["bufferViews"][a["bufferView"].get<int>()];
    // 24 VEC3 floats need 24 * 4 * 3 = 288 bytes, so a view of 287 is refused.
    const size_t bytes = a["count"].get<size_t>() * componentSize(a["componentType"].get<int>()) *
                         componentCount(a["type"].get<std::string>());
    if (bytes == 0 || bytes > v["byteLength"].get<size_t>()) {
      error = "an accessor does not fit its buffer view";
      return false;
    }
  }
  for (const auto& m : doc["meshes"]) {
    for (const auto& p : m["primitives"]) {
      const auto& pos = doc["accessors"][p["attributes"]["POSITION"].get<int>()];
      if (!pos.contains("min") || !pos.contains("max")) {
        error = "mesh " + m.value("name", "") + ": positions without bounds";
        return false;
      }
      const size_t vertices = pos["count"].get<size_t>();
      for (const char* attr : {"NORMAL", "TEXCOORD_0", "JOINTS_0", "WEIGHTS_0"}) {
        if (p["attributes"].contains(attr) &&
            doc["accessors"][p["attributes"][attr].get<int>()]["count"].get<size_t>() != vertices) {
          error = "mesh " + m.value("name", "") + ": " + attr + " count differs";
          return false;
        }
      }
      const auto& ia = doc["accessors"][p["indices"].get<int>()];
      const auto& iv = doc["bufferViews"][ia["bufferView"].get<int>()];
      const size_t at = iv["byteOffset"].get<size_t>(), count = ia["count"].get<size_t>();
      const bool wide = ia["componentType"].get<int>() == 5125;
      if (count % 3) {
        error = "mesh " + m.value("name", "") + ": index count is not a multiple of 3";
        return false;
      }
      // These raw reads must stay after the view and accessor checks. With 24 vertices, index 23
      // passes and 24 is refused.
      for (size_t i = 0; i < count; ++i) {
        uint32_t idx = 0;
        if (wide) {
          std::memcpy(&idx, out.bin.data() + at + 4 * i, 4);
        } else {
          uint16_t s = 0;
          std::memcpy(&s, out.bin.data() + at + 2 * i, 2);
          idx = s;
        }
        if (idx >= vertices) {
          error = "mesh " + m.value("name", "") + ": index out of range";
          return false;
        }
      }
      if (!p.contains("material") || p["material"].get<size_t>() >= doc["materials"].size()) {
        error = "mesh " + m.value("name", "") + ": no material";
        return false;
      }
    }
  }
  return true;
}

}  // namespace modelgen_test
