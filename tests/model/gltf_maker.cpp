/*
 * Builds glTF models in memory as two halves kept in step: a JSON tree and one binary buffer.
 * Bytes go into the buffer through addView, accessors describe them, and addBox combines accessors
 * into mesh primitives. glTF entries refer to each other by position, so the add methods return an
 * index and the order of calls decides the numbers. glb() and gltf() serialise the current state
 * without changing it.
 */
#include "tests/model/gltf_maker.h"

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace eng::test {

using nlohmann::json;

GltfMaker::GltfMaker() {
  doc = {{"asset", {{"version", "2.0"}, {"generator", "bus model tests"}}},
         {"scene", 0},
         {"scenes", json::array({json{{"nodes", json::array()}}})},
         {"nodes", json::array()},
         {"meshes", json::array()},
         {"materials", json::array()},
         {"accessors", json::array()},
         {"bufferViews", json::array()},
         {"buffers", json::array({json{{"byteLength", 0}}})}};
}

int GltfMaker::addView(const void* data, size_t bytes) {
  while (bin.size() % 4) bin.push_back(0);
  // Taken after the padding, so a view starts on a multiple of 4, as float data needs: a buffer of
  // 6 bytes is padded to 8 and the new view begins at 8.
  const size_t offset = bin.size();
  bin.resize(offset + bytes);
  if (bytes) std::memcpy(bin.data() + offset, data, bytes);
  doc["bufferViews"].push_back({{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}});
  doc["buffers"][0]["byteLength"] = bin.size();
  return static_cast<int>(doc["bufferViews"].size()) - 1;
}

namespace {
size_t width(const std::string& type) {
  return type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 16;
}
}  // namespace

int GltfMaker::addFloats(std::span<const float> values, const char* type) {
  const int view = addView(values.data(), values.size_bytes());
  json a = {{"bufferView", view},
            {"componentType", 5126},
            {"count", values.size() / width(type)},
            {"type", type}};
  if (std::string(type) == "VEC3" && !values.empty()) {
    // Positions need bounds; harmless on other VEC3s.
    json lo = json::array(), hi = json::array();
    // Each pass takes one component, starting at values[c] and stepping by 3: {1, 5, 2, 4, 0, 3}
    // gives min (1, 0, 2) and max (4, 5, 3). At least one full triple is needed.
    for (int c = 0; c < 3; ++c) {
      float mn = values[c], mx = values[c];
      for (size_t i = c; i < values.size(); i += 3)
        mn = std::min(mn, values[i]), mx = std::max(mx, values[i]);
      lo.push_back(mn);
      hi.push_back(mx);
    }
    a["min"] = lo;
    a["max"] = hi;
  }
  doc["accessors"].push_back(a);
  return static_cast<int>(doc["accessors"].size()) - 1;
}

int GltfMaker::addVec3s(std::span<const Vec3> values) {
  // Views the vectors as one flat run of floats, which relies on Vec3 being three packed floats.
  // values must not be empty, because its first element is named here.
  return addFloats(std::span<const float>(&values[0].x, values.size() * 3), "VEC3");
}

int GltfMaker::addUint16(std::span<const uint16_t> values, const char* type) {
  const int view = addView(values.data(), values.size_bytes());
  doc["accessors"].push_back({{"bufferView", view},
                              {"componentType", 5123},
                              {"count", values.size() / width(type)},
                              {"type", type}});
  return static_cast<int>(doc["accessors"].size()) - 1;
}

int GltfMaker::addUint8(std::span<const uint8_t> values, const char* type) {
  const int view = addView(values.data(), values.size_bytes());
  doc["accessors"].push_back({{"bufferView", view},
                              {"componentType", 5121},
                              {"count", values.size() / width(type)},
                              {"type", type}});
  return static_cast<int>(doc["accessors"].size()) - 1;
}

int GltfMaker::addImagePng(const PixelImage& image) {
  // The PNG is written to a file and read back as bytes. The process id in the name keeps test
  // processes running side by side from overwriting each other's picture.
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("gltf_maker_" + std::to_string(::getpid()) + ".png"))
                               .string();
  image.savePng(file);
  std::ifstream in(file, std::ios::binary);
  std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::filesystem::remove(file);
  const int view = addView(png.data(), png.size());
  doc["images"].push_back({{"bufferView", view}, {"mimeType", "image/png"}});
  doc["textures"].push_back({{"source", doc["images"].size() - 1}});
  return static_cast<int>(doc["textures"].size()) - 1;
}

// A node's number is its place in the order of calls. children may name nodes not added yet, as
// makeWalker does, provided they are then added in that order.
int GltfMaker::addNode(json node) {
  doc["nodes"].push_back(std::move(node));
  return static_cast<int>(doc["nodes"].size()) - 1;
}

int GltfMaker::addMaterial(json material) {
  doc["materials"].push_back(std::move(material));
  return static_cast<int>(doc["materials"].size()) - 1;
}

// Gives the six faces four vertices of their own, 24 in all with 36 indices, because a corner
// shared by three faces would need three normals. A negative material leaves the primitive without
// one.
int GltfMaker::addBox(int mesh, Vec3 c, Vec3 size, int material, int joint) {
  std::vector<Vec3> pos, nrm;
  std::vector<float> uv;
  std::vector<uint16_t> idx;
  const Vec3 h = size * 0.5f;
  for (int axis = 0; axis < 3; ++axis) {
    for (int sign = -1; sign <= 1; sign += 2) {
      Vec3 n(0.0f);
      n[axis] = static_cast<float>(sign);
      Vec3 u(0.0f), v(0.0f);
      u[(axis + 1) % 3] = 1.0f;
      v[(axis + 2) % 3] = 1.0f;
      // For axis 0 and sign -1, u is y and v is z, whose cross product +x opposes n = -x; swapping
      // gives z × y = -x.
      if (glm::dot(glm::cross(u, v), n) < 0) std::swap(u, v);  // u × v = n: counter-clockwise
      const uint16_t b = static_cast<uint16_t>(pos.size());
      const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      for (const auto& k : corners) {
        pos.push_back(c + n * h + (u * k[0] + v * k[1]) * h);
        nrm.push_back(n);
        uv.push_back(k[0] * 0.5f + 0.5f);
        uv.push_back(k[1] * 0.5f + 0.5f);
      }
      for (uint16_t i : {0, 1, 2, 0, 2, 3}) idx.push_back(static_cast<uint16_t>(b + i));
    }
  }
  json attrs = {{"POSITION", addVec3s(pos)},
                {"NORMAL", addVec3s(nrm)},
                {"TEXCOORD_0", addFloats(uv, "VEC2")}};
  if (joint >= 0) {
    // glTF stores four joint slots per vertex. The first takes joint with the full weight; the
    // rest keep weight 0, so their joint 0 has no effect. joint counts within the skin's joint
    // list, not among the nodes.
    std::vector<uint8_t> joints(pos.size() * 4, 0);
    std::vector<float> weights(pos.size() * 4, 0.0f);
    for (size_t i = 0; i < pos.size(); ++i) {
      joints[i * 4] = static_cast<uint8_t>(joint);
      weights[i * 4] = 1.0f;
    }
    attrs["JOINTS_0"] = addUint8(joints, "VEC4");
    attrs["WEIGHTS_0"] = addFloats(weights, "VEC4");
  }
  json prim = {{"attributes", attrs}, {"indices", addUint16(idx, "SCALAR")}};
  if (material >= 0) prim["material"] = material;
  if (mesh < 0) {
    doc["meshes"].push_back({{"primitives", json::array()}});
    mesh = static_cast<int>(doc["meshes"].size()) - 1;
  }
  doc["meshes"][mesh]["primitives"].push_back(prim);
  return mesh;
}

// Stores v low byte first, as glTF binaries require: 258 becomes 2, 1, 0, 0. It overwrites in
// place, so bytes must already reach at + 4.
void putU32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Lays out a 12-byte header, then a JSON chunk and a binary chunk, each with 8 bytes of length and
// type in front. Chunk lengths must be multiples of 4; the JSON is padded with spaces, which
// parsers skip, and a copy of bin with zeros.
std::vector<uint8_t> GltfMaker::glb() const {
  std::string text = doc.dump();
  while (text.size() % 4) text += ' ';
  std::vector<uint8_t> b(bin);
  while (b.size() % 4) b.push_back(0);
  const bool hasBin = !b.empty();
  const size_t total = 12 + 8 + text.size() + (hasBin ? 8 + b.size() : 0);
  std::vector<uint8_t> out(total, 0);
  putU32(out, 0, 0x46546C67);
  putU32(out, 4, 2);
  putU32(out, 8, static_cast<uint32_t>(total));
  putU32(out, 12, static_cast<uint32_t>(text.size()));
  putU32(out, 16, 0x4E4F534A);
  std::memcpy(out.data() + 20, text.data(), text.size());
  if (hasBin) {
    const size_t at = 20 + text.size();
    putU32(out, at, static_cast<uint32_t>(b.size()));
    putU32(out, at + 4, 0x004E4942);
    std::memcpy(out.data() + at + 8, b.data(), b.size());
  }
  return out;
}

std::string GltfMaker::gltf(const std::string& binUri) const {
  json j = doc;
  j["buffers"][0]["uri"] = binUri;
  return j.dump(1);
}

namespace {
// A quaternion holds half the angle, in glTF's order x, y, z, w: 30° gives about (0.259, 0, 0,
// 0.966).
json quatX(float degrees) {
  const float r = glm::radians(degrees) * 0.5f;
  return json::array({std::sin(r), 0.0f, 0.0f, std::cos(r)});
}
}  // namespace

GltfMaker makeWalker() {
  GltfMaker g;
  const int shirt =
      g.addMaterial({{"name", "Shirt"},
                     {"pbrMetallicRoughness",
                      {{"baseColorFactor", {0.1, 0.3, 0.8, 1.0}}, {"metallicFactor", 0.0}}}});
  const int trousers =
      g.addMaterial({{"name", "Trousers"},
                     {"pbrMetallicRoughness",
                      {{"baseColorFactor", {0.25, 0.2, 0.1, 1.0}}, {"metallicFactor", 0.0}}}});
  // Joints (nodes 2, 3, 4) in the order of the skin: 0 hips, 1 left leg, 2 right leg.
  int mesh = g.addBox(-1, {0, 1.35f, 0}, {0.5f, 0.7f, 0.3f}, shirt, 0);
  // Boxes are given in model space at the bind pose: a leg reaches from y = 0 to y = 1, where its
  // joint sits, so a rotation swings it from the top.
  g.addBox(mesh, {0.15f, 0.5f, 0}, {0.16f, 1.0f, 0.18f}, trousers, 1);
  g.addBox(mesh, {-0.15f, 0.5f, 0}, {0.16f, 1.0f, 0.18f}, trousers, 2);
  g.addNode({{"name", "Walker"}, {"children", {1, 2}}});
  g.addNode({{"name", "Body"}, {"mesh", mesh}, {"skin", 0}});
  g.addNode({{"name", "Hips"}, {"translation", {0, 1, 0}}, {"children", {3, 4}}});
  g.addNode({{"name", "LeftLeg"}, {"translation", {0.15, 0, 0}}});
  g.addNode({{"name", "RightLeg"}, {"translation", {-0.15, 0, 0}}});
  g.doc["scenes"][0]["nodes"] = {0};
  // Inverse bind matrices: the joints' bind poses are pure translations.
  std::vector<float> ibm;
  // Each t is the joint's position in the model: a leg's own (±0.15, 0, 0) plus the hips' (0, 1,
  // 0). glTF matrices are stored by column, so the negated translation fills the last four floats
  // and moves the joint to the origin.
  for (Vec3 t : {Vec3(0, 1, 0), Vec3(0.15f, 1, 0), Vec3(-0.15f, 1, 0)}) {
    float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -t.x, -t.y, -t.z, 1};
    ibm.insert(ibm.end(), m, m + 16);
  }
  g.doc["skins"] = {
      {{"name", "Rig"}, {"joints", {2, 3, 4}}, {"inverseBindMatrices", g.addFloats(ibm, "MAT4")}}};

  const std::vector<float> t3 = {0.0f, 0.5f, 1.0f};
  std::vector<float> swingL, swingR;
  // The last key repeats the first, so the loop closes without a jump, and the legs pass through
  // 0° at 0.25 s and 0.75 s. The right leg gets the opposite angle.
  for (float d : {30.0f, -30.0f, 30.0f}) {
    for (const json& q : {quatX(d)})
      for (const auto& c : q) swingL.push_back(c.get<float>());
    for (const json& q : {quatX(-d)})
      for (const auto& c : q) swingR.push_back(c.get<float>());
  }
  const int times = g.addFloats(t3, "SCALAR");
  const std::vector<float> t4 = {0.0f, 0.25f, 0.5f, 0.75f};
  // An animated translation replaces the node's own, so the keys hold the full hip height of 1 or
  // 1.05 and not just the offset.
  const std::vector<float> bob = {0, 1, 0, 0, 1.05f, 0, 0, 1, 0, 0, 1.05f, 0};
  json walk = {
      {"name", "Walk"},
      {"samplers",
       {{{"input", times}, {"output", g.addFloats(swingL, "VEC4")}, {"interpolation", "LINEAR"}},
        {{"input", times}, {"output", g.addFloats(swingR, "VEC4")}, {"interpolation", "LINEAR"}},
        {{"input", g.addFloats(t4, "SCALAR")},
         {"output", g.addFloats(bob, "VEC3")},
         {"interpolation", "STEP"}}}},
      {"channels",
       {{{"sampler", 0}, {"target", {{"node", 3}, {"path", "rotation"}}}},
        {{"sampler", 1}, {"target", {{"node", 4}, {"path", "rotation"}}}},
        {{"sampler", 2}, {"target", {{"node", 2}, {"path", "translation"}}}}}}};
  const std::vector<float> still = {0, 0, 0, 1, 0, 0, 0, 1};
  const std::vector<float> t2 = {0.0f, 1.0f};
  const int t2a = g.addFloats(t2, "SCALAR");
  json idle = {{"name", "Idle"},
               {"samplers", {{{"input", t2a}, {"output", g.addFloats(still, "VEC4")}}}},
               {"channels",
                {{{"sampler", 0}, {"target", {{"node", 3}, {"path", "rotation"}}}},
                 {{"sampler", 0}, {"target", {{"node", 4}, {"path", "rotation"}}}}}}};
  g.doc["animations"] = {walk, idle};
  return g;
}

GltfMaker makeSign() {
  GltfMaker g;
  PixelImage img;
  img.width = 4;
  img.height = 4;
  img.pixels.resize(16);
  // The pattern tells directions apart: row 0, the top, is yellow, and below it column 0 is
  // transparent blue and the rest opaque blue.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      img.pixels[static_cast<size_t>(y * 4 + x)] =
          y == 0 ? Color32{255, 255, 0, 255}
                 : Color32{0, 0, 255, static_cast<uint8_t>(x == 0 ? 0 : 255)};
  const int tex = g.addImagePng(img);
  const int red = g.addMaterial({{"name", "Paint"},
                                 {"pbrMetallicRoughness",
                                  {{"baseColorFactor", {1.0, 0.0, 0.0, 1.0}},
                                   {"metallicFactor", 0.5},
                                   {"roughnessFactor", 0.25}}}});
  const int board =
      g.addMaterial({{"name", "Board"},
                     {"pbrMetallicRoughness", {{"baseColorTexture", {{"index", tex}}}}},
                     {"emissiveFactor", {0.2140, 0.2140, 0.2140}},
                     {"alphaMode", "MASK"},
                     {"alphaCutoff", 0.4},
                     {"doubleSided", true}});
  const int post = g.addBox(-1, {0, 1, 0}, {0.1f, 2, 0.1f}, red);
  // The board: a quad in the xy plane with uvs and vertex colours, as a triangle strip.
  const std::vector<Vec3> pos = {
      {-0.5f, -0.25f, 0}, {0.5f, -0.25f, 0}, {-0.5f, 0.25f, 0}, {0.5f, 0.25f, 0}};
  const std::vector<Vec3> nrm(4, Vec3(0, 0, 1));
  // glTF counts v from the top, so the two lower corners, which come first, have v = 1.
  const std::vector<float> uv = {0, 1, 1, 1, 0, 0, 1, 0};
  const std::vector<float> col = {1, 1, 1, 1, 1, 1, 0, 1, 1, 1, 1, 1};
  json prim = {{"attributes",
                {{"POSITION", g.addVec3s(pos)},
                 {"NORMAL", g.addVec3s(nrm)},
                 {"TEXCOORD_0", g.addFloats(uv, "VEC2")},
                 {"COLOR_0", g.addFloats(col, "VEC3")}}},
               {"mode", 5},
               {"material", board}};
  // This becomes mesh 1, the number the Board node uses, because addBox has already made mesh 0
  // for the post.
  g.doc["meshes"].push_back({{"name", "BoardQuad"}, {"primitives", {prim}}});
  g.addNode(
      {{"name", "Sign"}, {"children", {1}}, {"translation", {2, 0, 3}}, {"scale", {1, 2, 1}}});
  g.addNode({{"name", "Post"}, {"mesh", post}, {"children", {2}}});
  // 90° about y (glTF): the board faces +x.
  g.addNode({{"name", "Board"},
             {"mesh", 1},
             {"translation", {0.5, 1.8, 0}},
             {"rotation", {0, std::sqrt(0.5), 0, std::sqrt(0.5)}}});
  g.doc["scenes"][0]["nodes"] = {0};
  return g;
}

}  // namespace eng::test
