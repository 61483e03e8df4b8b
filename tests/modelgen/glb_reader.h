#pragma once
// A small reader of binary glTF files for the tests: splits the container, parses the JSON
// and checks every accessor, buffer view and index against the buffer, so that a test can
// trust what it then reads.
#include <cstdint>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace modelgen_test {

struct Glb {
  nlohmann::json doc;
  std::vector<uint8_t> bin;
  // Index of the node at a slash-separated path from a scene root, or −1.
  int node(const std::string& path) const;
  // Corners of the node's mesh in its own space (from the POSITION bounds of its primitives).
  bool meshBounds(int node, glm::vec3& lo, glm::vec3& hi) const;
  // Materials of the node's mesh.
  std::vector<nlohmann::json> materials(int node) const;
};

// Parses and validates; on a fault returns false with a message.
bool readGlb(const std::vector<uint8_t>& bytes, Glb& out, std::string& error);

}  // namespace modelgen_test
