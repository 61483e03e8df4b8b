/*
 * Serialises a model into one byte buffer: a JSON document describing the scene, then a binary
 * chunk with vertices, indices, images, skins and animation keys. writeGlb walks the model and
 * gives its data to Writer, whose methods append bytes to bin and return the index by which later
 * JSON refers to them. Images must come before materials and materials before meshes, because each
 * step looks up indices recorded earlier. Meshes, nodes and skins keep the model's order, since
 * the model's own indices are copied unchanged. The header and chunk lengths are written last,
 * when both chunks are complete.
 */
#include "tools/modelgen/glb_writer.h"

#include <cmath>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <nlohmann/json.hpp>

namespace modelgen {

namespace {

using json = nlohmann::json;

constexpr uint32_t kGlbMagic = 0x46546C67;  // "glTF"
constexpr uint32_t kChunkJson = 0x4E4F534A;
constexpr uint32_t kChunkBin = 0x004E4942;
constexpr int kFloat = 5126, kUByte = 5121, kUShort = 5123, kUInt = 5125;
constexpr int kArrayBuffer = 34962, kElementBuffer = 34963;

// Factors in the JSON are rounded so that the text does not carry float noise.
double tidy(double v) {
  const double r = std::round(v * 10000.0) / 10000.0;
  // Turns negative zero into plain zero, so -0.00001 is written as 0.0 and not -0.0.
  return r == 0 ? 0.0 : r;
}

json vec(std::initializer_list<double> v) {
  json a = json::array();
  for (double x : v) a.push_back(tidy(x));
  return a;
}

// Holds the two halves of the output, which grow together: each entry in doc's bufferViews
// describes a range of bin. Indices stay valid because nothing is removed or reordered.
class Writer {
 public:
  json doc;
  std::vector<uint8_t> bin;

  // Appends raw bytes as a buffer view (4-byte aligned); returns its index.
  int view(const void* data, size_t bytes, int target = 0) {
    while (bin.size() % 4) bin.push_back(0);
    // Taken after the padding, so that the offset is aligned; the padding belongs to no view.
    const size_t offset = bin.size();
    bin.resize(offset + bytes);
    std::memcpy(bin.data() + offset, data, bytes);
    json v = {{"buffer", 0}, {"byteOffset", offset}, {"byteLength", bytes}};
    // Zero leaves the target out, as for images, matrices and key frames, which are neither vertex
    // nor index data.
    if (target) v["target"] = target;
    doc["bufferViews"].push_back(v);
    return static_cast<int>(doc["bufferViews"].size() - 1);
  }

  int accessor(const void* data, size_t count, int componentType, const char* type,
               size_t componentBytes, int components, int target, json minv = nullptr,
               json maxv = nullptr) {
    const int v = view(data, count * componentBytes * components, target);
    json a = {
        {"bufferView", v}, {"componentType", componentType}, {"count", count}, {"type", type}};
    if (!minv.is_null()) a["min"] = minv;
    if (!maxv.is_null()) a["max"] = maxv;
    doc["accessors"].push_back(a);
    return static_cast<int>(doc["accessors"].size() - 1);
  }

  int floats(const std::vector<float>& f, int components, const char* type, int target = 0,
             bool bounds = false) {
    json minv = nullptr, maxv = nullptr;
    if (bounds && !f.empty()) {
      minv = json::array();
      maxv = json::array();
      for (int c = 0; c < components; ++c) {
        float lo = f[c], hi = f[c];
        for (size_t i = c; i < f.size(); i += components) {
          lo = std::min(lo, f[i]);
          hi = std::max(hi, f[i]);
        }
        // Bounds are stored without tidy's rounding, so they match the floats in the buffer
        // exactly.
        minv.push_back(lo);
        maxv.push_back(hi);
      }
    }
    return accessor(f.data(), f.size() / components, kFloat, type, 4, components, target, minv,
                    maxv);
  }
};

// The mirror between the game's axes and glTF's.
Vec3 mirror(Vec3 v) {
  return {-v.x, v.y, v.z};
}

json materialJson(const std::string& name, const MaterialDef& m,
                  const std::map<std::string, int>& textureOf) {
  json pbr = {
      {"baseColorFactor", vec({m.baseColor.x, m.baseColor.y, m.baseColor.z, m.baseColor.w})},
      {"metallicFactor", tidy(m.metallic)},
      {"roughnessFactor", tidy(m.roughness)}};
  // An image name that is not in textureOf makes at() throw.
  if (!m.baseColorImage.empty())
    pbr["baseColorTexture"] = {{"index", textureOf.at(m.baseColorImage)}};
  json j = {{"name", name}, {"pbrMetallicRoughness", pbr}};
  // glTF's default emissive factor is zero, so an emissive image shows only if the material also
  // has a nonzero emissive colour.
  if (m.emissive != Vec3(0)) j["emissiveFactor"] = vec({m.emissive.x, m.emissive.y, m.emissive.z});
  if (!m.emissiveImage.empty()) j["emissiveTexture"] = {{"index", textureOf.at(m.emissiveImage)}};
  if (m.alpha == MaterialDef::Alpha::Blend) j["alphaMode"] = "BLEND";
  if (m.alpha == MaterialDef::Alpha::Mask) {
    j["alphaMode"] = "MASK";
    j["alphaCutoff"] = 0.5;
  }
  if (m.doubleSided) j["doubleSided"] = true;
  return j;
}

}  // namespace

std::vector<uint8_t> writeGlb(const Model& model) {
  Writer w;
  w.doc["asset"] = {{"version", "2.0"}, {"generator", "bus_modelgen"}};
  w.doc["bufferViews"] = json::array();
  w.doc["accessors"] = json::array();

  // Images and textures, in name order.
  std::map<std::string, int> textureOf;
  if (!model.images().empty()) {
    w.doc["samplers"] = json::array(
        {{{"magFilter", 9729}, {"minFilter", 9987}, {"wrapS", 10497}, {"wrapT", 10497}}});
    for (const auto& [name, png] : model.images()) {
      const int v = w.view(png.data(), png.size());
      w.doc["images"].push_back({{"name", name}, {"bufferView", v}, {"mimeType", "image/png"}});
      const int index = static_cast<int>(w.doc["images"].size() - 1);
      w.doc["textures"].push_back({{"sampler", 0}, {"source", index}});
      textureOf[name] = index;
    }
  }
  std::map<std::string, int> materialOf;
  for (const auto& [name, m] : model.materials()) {
    w.doc["materials"].push_back(materialJson(name, m, textureOf));
    materialOf[name] = static_cast<int>(w.doc["materials"].size() - 1);
  }

  for (const Mesh& mesh : model.meshes()) {
    json prims = json::array();
    // skinWeights is one flat list for the whole mesh, in the order of its surfaces; this is where
    // the current surface starts in it.
    size_t skinOffset = 0;
    for (const auto& [material, s] : mesh.data.surfaces) {
      std::vector<float> pos, nrm, uv;
      for (const Vertex& v : s.vertices) {
        const Vec3 p = mirror(v.position), n = mirror(v.normal);
        pos.insert(pos.end(), {float(p.x), float(p.y), float(p.z)});
        nrm.insert(nrm.end(), {float(n.x), float(n.y), float(n.z)});
        uv.insert(uv.end(), {float(v.uv.x), float(v.uv.y)});
      }
      // Braced lists are evaluated left to right, so the accessors are always created in this
      // order and the output stays repeatable.
      json attrs = {{"POSITION", w.floats(pos, 3, "VEC3", kArrayBuffer, true)},
                    {"NORMAL", w.floats(nrm, 3, "VEC3", kArrayBuffer)},
                    {"TEXCOORD_0", w.floats(uv, 2, "VEC2", kArrayBuffer)}};
      if (mesh.skinned) {
        // Joints and weights as bytes (weights normalised, summing to 255): a quarter of the
        // size of floats, and what glTF readers take.
        const size_t n = s.vertices.size();
        std::vector<uint8_t> joints, weights;
        // An accessor has a single component type, so one joint above 255 moves the whole surface
        // to 16-bit joints.
        bool wideJoints = false;
        for (size_t i = 0; i < n; ++i) {
          const glm::u16vec4 j = mesh.skinWeights.joints[skinOffset + i];
          wideJoints = wideJoints || j.x > 255 || j.y > 255 || j.z > 255 || j.w > 255;
        }
        std::vector<uint16_t> wide;
        for (size_t i = 0; i < n; ++i) {
          const glm::u16vec4 j = mesh.skinWeights.joints[skinOffset + i];
          const glm::vec4 wt = mesh.skinWeights.weights[skinOffset + i];
          if (wideJoints)
            wide.insert(wide.end(), {j.x, j.y, j.z, j.w});
          else
            joints.insert(joints.end(), {uint8_t(j.x), uint8_t(j.y), uint8_t(j.z), uint8_t(j.w)});
          const float sum = wt.x + wt.y + wt.z + wt.w;
          uint8_t q[4];
          int total = 0;
          for (int c = 0; c < 4; ++c) {
            // A sum of zero is replaced by 1 to avoid dividing by zero; all four bytes are then 0
            // and the correction below gives the first joint the full 255.
            q[c] = uint8_t(std::lround(255.0f * wt[c] / (sum > 0 ? sum : 1.0f)));
            total += q[c];
          }
          // Four weights of 0.25 each round to 64 and total 256, so the first becomes 63.
          q[0] = uint8_t(q[0] + (255 - total));  // rounding goes to the heaviest-first weight
          weights.insert(weights.end(), q, q + 4);
        }
        skinOffset += n;
        attrs["JOINTS_0"] = wideJoints
                                ? w.accessor(wide.data(), n, kUShort, "VEC4", 2, 4, kArrayBuffer)
                                : w.accessor(joints.data(), n, kUByte, "VEC4", 1, 4, kArrayBuffer);
        const int wa = w.accessor(weights.data(), n, kUByte, "VEC4", 1, 4, kArrayBuffer);
        w.doc["accessors"][wa]["normalized"] = true;
        attrs["WEIGHTS_0"] = wa;
      }
      // Mirroring turns the winding over; reverse it back.
      int indices;
      // Below 65536 vertices the highest index is 65534, which keeps clear of 65535, the value
      // glTF reserves for primitive restart.
      if (s.vertices.size() < 65536) {
        std::vector<uint16_t> idx;
        // Swapping the last two corners turns 0, 1, 2 into 0, 2, 1; an incomplete triangle at the
        // end is dropped.
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3)
          idx.insert(idx.end(), {uint16_t(s.indices[i]), uint16_t(s.indices[i + 2]),
                                 uint16_t(s.indices[i + 1])});
        indices = w.accessor(idx.data(), idx.size(), kUShort, "SCALAR", 2, 1, kElementBuffer);
      } else {
        std::vector<uint32_t> idx;
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3)
          idx.insert(idx.end(), {s.indices[i], s.indices[i + 2], s.indices[i + 1]});
        indices = w.accessor(idx.data(), idx.size(), kUInt, "SCALAR", 4, 1, kElementBuffer);
      }
      prims.push_back({{"attributes", attrs},
                       {"indices", indices},
                       {"material", materialOf.at(material)},
                       {"mode", 4}});
    }
    w.doc["meshes"].push_back({{"name", mesh.name}, {"primitives", prims}});
  }

  for (const Node& n : model.nodes()) {
    json j = {{"name", n.name}};
    const Vec3 t = mirror(n.translation);
    if (n.translation != Vec3(0)) j["translation"] = vec({t.x, t.y, t.z});
    // Mirroring x reverses turns about y and z and leaves turns about x alone: 90 degrees about y
    // becomes -90.
    if (n.rotation != Quat(1, 0, 0, 0))
      j["rotation"] = vec({n.rotation.x, -n.rotation.y, -n.rotation.z, n.rotation.w});
    // Scale needs no sign change, as mirroring before and after it cancels out.
    if (n.scale != Vec3(1)) j["scale"] = vec({n.scale.x, n.scale.y, n.scale.z});
    if (n.mesh >= 0) j["mesh"] = n.mesh;
    if (n.skin >= 0) j["skin"] = n.skin;
    if (!n.children.empty()) j["children"] = n.children;
    w.doc["nodes"].push_back(j);
  }

  for (const Skin& s : model.skins()) {
    // The mirror M applied on both sides: M · B · M.
    std::vector<float> m;
    const glm::dmat4 mir = glm::scale(glm::dmat4(1), Vec3(-1, 1, 1));
    for (const glm::dmat4& b : s.inverseBind) {
      // M is its own inverse, so this expresses the same bind in mirrored space; vertices and
      // joints are mirrored too, and all three must agree for the skin to stay in place.
      const glm::dmat4 c = mir * b * mir;
      for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) m.push_back(float(c[col][row]));
    }
    const int ibm = w.floats(m, 16, "MAT4");
    w.doc["skins"].push_back(
        {{"name", s.name}, {"joints", s.joints}, {"inverseBindMatrices", ibm}});
  }

  for (const Clip& c : model.clips()) {
    json samplers = json::array(), channels = json::array();
    for (const Channel& ch : c.channels) {
      std::vector<float> times(ch.times.begin(), ch.times.end());
      // glTF requires the minimum and maximum on key times.
      const int input = w.floats(times, 1, "SCALAR", 0, true);
      std::vector<float> out;
      const bool rot = ch.path == Channel::Path::Rotation;
      for (const Vec4& v : ch.values) {
        // The same sign changes as for the nodes, since a channel replaces the node's own value.
        if (rot)
          out.insert(out.end(), {float(v.x), float(-v.y), float(-v.z), float(v.w)});
        else if (ch.path == Channel::Path::Translation)
          out.insert(out.end(), {float(-v.x), float(v.y), float(v.z)});
        else
          out.insert(out.end(), {float(v.x), float(v.y), float(v.z)});
      }
      const int output = w.floats(out, rot ? 4 : 3, rot ? "VEC4" : "VEC3");
      samplers.push_back(
          {{"input", input}, {"output", output}, {"interpolation", ch.step ? "STEP" : "LINEAR"}});
      const char* path =
          rot ? "rotation" : (ch.path == Channel::Path::Translation ? "translation" : "scale");
      channels.push_back(
          {{"sampler", samplers.size() - 1}, {"target", {{"node", ch.node}, {"path", path}}}});
    }
    w.doc["animations"].push_back(
        {{"name", c.name}, {"samplers", samplers}, {"channels", channels}});
  }

  w.doc["scenes"] = json::array({{{"name", model.name()}, {"nodes", model.roots()}}});
  w.doc["scene"] = 0;
  while (w.bin.size() % 4) w.bin.push_back(0);
  // The length is taken after the padding so that it equals the binary chunk's length.
  w.doc["buffers"] = json::array({{{"byteLength", w.bin.size()}}});

  // Everything must be in doc by now. The JSON chunk is padded with spaces, which parsers skip,
  // and the binary one with zeros.
  std::string text = w.doc.dump();
  while (text.size() % 4) text.push_back(' ');
  std::vector<uint8_t> out;
  // Low byte first, as GLB requires, whatever the host's byte order.
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (8 * i)));
  };
  // 12 bytes of header and 8 for each chunk's length and type: 1000 bytes of JSON and 2000 of
  // binary give 3028.
  const uint32_t total = 12 + 8 + uint32_t(text.size()) + 8 + uint32_t(w.bin.size());
  u32(kGlbMagic);
  u32(2);
  u32(total);
  u32(uint32_t(text.size()));
  u32(kChunkJson);
  out.insert(out.end(), text.begin(), text.end());
  u32(uint32_t(w.bin.size()));
  u32(kChunkBin);
  out.insert(out.end(), w.bin.begin(), w.bin.end());
  return out;
}

}  // namespace modelgen
