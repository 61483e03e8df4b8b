// glTF 2.0 into a model asset: nodes, meshes, materials, textures, skins and clips, each
// checked (indices in range, counts that agree) before anything is kept.
//
// glTF is right-handed (+x to the model's left when it faces +z); the engine is left-handed
// with +x to the right. Mirroring x maps one onto the other: positions and normals negate x,
// quaternions (x, y, z, w) become (x, -y, -z, w), matrices M become S·M·S with S = diag(-1, 1, 1).
// The mirror keeps how a model looks, so a front face stays counter-clockwise on screen, as
// glTF has it; the engine's front faces are clockwise, so every triangle's winding is reversed.
// Texture v runs down in glTF and up in the engine: v becomes 1 - v.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <glm/gtc/type_ptr.hpp>
#include <glm/gtx/matrix_decompose.hpp>
#include <map>

#include "engine/core/log.h"
#include "engine/model/gltf_accessor.h"
#include "engine/model/gltf_document.h"
#include "engine/model/model_asset.h"

namespace eng {

namespace {
using gltf::readFloats;
using gltf::readUints;

// Its own inverse, so the same matrix on both sides of M carries a whole transform into the
// mirrored space and back.
const Mat4 kMirror = glm::scale(Mat4(1.0f), Vec3(-1.0f, 1.0f, 1.0f));

Vec3 mirror(Vec3 v) {
  return {-v.x, v.y, v.z};
}
// Glm's constructor takes w first. A quarter turn about y, (w 0.707, y 0.707), gets y -0.707,
// while a turn about x is unchanged: the mirror reverses turns about the axes it leaves in place.
Quat mirror(Quat q) {
  return {q.w, q.x, -q.y, -q.z};
}
Mat4 mirror(const Mat4& m) {
  return kMirror * m * kMirror;
}

// glTF colour factors are linear; the engine's material colours are display (sRGB) values.
float toDisplay(float c) {
  // Clamping first keeps out-of-range factors from reaching pow, and 1 returns exactly 1 without
  // going through it. Linear 0.002 takes the straight part and gives about 0.026; linear 0.5 takes
  // the curve and gives about 0.735.
  c = std::clamp(c, 0.0f, 1.0f);
  if (c >= 1.0f) return 1.0f;
  return c <= 0.0031308f ? 12.92f * c : 1.055f * std::pow(c, 1.0f / 2.4f) - 0.055f;
}

bool finite(std::span<const float> v) {
  return std::all_of(v.begin(), v.end(), [](float x) { return std::isfinite(x); });
}

// Carries one parsed document into one asset, stage by stage. The stages share the asset's growing
// lists and the tables assetIndex_ and bindposes_. Textures, the file's materials and skins are
// appended one for one, so their glTF indices stay valid in the asset; nodes are reordered and
// must be translated through assetIndex_. The class keeps references to the document, the asset
// and the error text, which must outlive it.
class Importer {
 public:
  Importer(const gltf::Document& doc, ModelAsset& out, std::string& error)
      : doc_(doc), m_(doc.model), out_(out), error_(error) {}

  // The order is a dependency chain: materials look up finished textures, skins and clips need the
  // node table, and meshes need materials, nodes and skins. && stops at the first failure, leaving
  // the asset half filled; ModelAsset::fromBytes then drops it.
  bool run() { return textures() && materials() && nodes() && skins() && meshes() && clips(); }

 private:
  // Takes its text by value, so a caller may build it from error_ itself, as in fail(at + ": " +
  // error_), before error_ is replaced. Returning false lets a check report and leave in one
  // statement.
  bool fail(std::string what) {
    error_ = std::move(what);
    return false;
  }
  static std::string label(const char* kind, size_t i, const std::string& name) {
    return std::string(kind) + " " + std::to_string(i) + (name.empty() ? "" : " '" + name + "'");
  }

  bool textures() {
    for (size_t i = 0; i < m_.textures.size(); ++i) {
      const tinygltf::Texture& t = m_.textures[i];
      const std::string where = label("texture", i, t.name);
      if (t.source < 0 || static_cast<size_t>(t.source) >= doc_.images.size())
        return fail(where + " names image " + std::to_string(t.source) + ", which does not exist");
      const PixelImage& img = doc_.images[static_cast<size_t>(t.source)];
      if (img.empty()) return fail(where + ": its image has no pixels");
      auto tex = std::make_shared<Texture>(
          1, 1, out_.path + "#" + (t.name.empty() ? std::to_string(i) : t.name));
      tex->setFromImage(img);
      if (t.sampler >= 0) {
        if (static_cast<size_t>(t.sampler) >= m_.samplers.size())
          return fail(where + " names sampler " + std::to_string(t.sampler) +
                      ", which does not exist");
        const tinygltf::Sampler& s = m_.samplers[static_cast<size_t>(t.sampler)];
        tex->setWrapMode(s.wrapS == TINYGLTF_TEXTURE_WRAP_CLAMP_TO_EDGE ? WrapMode::Clamp
                                                                        : WrapMode::Repeat);
        const bool mips = s.minFilter != TINYGLTF_TEXTURE_FILTER_NEAREST &&
                          s.minFilter != TINYGLTF_TEXTURE_FILTER_LINEAR;
        tex->setMipmaps(mips);
        // A nearest magnification filter decides first, whatever minFilter says. After that only
        // linear-mipmap-linear gives Trilinear, and the rest, unset filters included, give
        // Bilinear.
        tex->setFilterMode(s.magFilter == TINYGLTF_TEXTURE_FILTER_NEAREST ? FilterMode::Point
                           : s.minFilter == TINYGLTF_TEXTURE_FILTER_LINEAR_MIPMAP_LINEAR
                               ? FilterMode::Trilinear
                               : FilterMode::Bilinear);
      }
      out_.textures.push_back(std::move(tex));
    }
    return true;
  }

  // A negative index means the material has no such texture: that succeeds and leaves out
  // untouched, so the caller's pointer stays as it was. An index past the end is an error.
  bool texture(int index, const std::string& where, std::shared_ptr<Texture>& out) {
    if (index < 0) return true;
    if (static_cast<size_t>(index) >= out_.textures.size())
      return fail(where + " names texture " + std::to_string(index) + ", which does not exist");
    out = out_.textures[static_cast<size_t>(index)];
    return true;
  }

  // The mean of one channel of a texture's picture (0 … 1): the renderer has one metallic and
  // one glossiness value per material, so a metal/rough map is approximated by its average.
  float channelMean(int textureIndex, int channel) const {
    // Indexes without checks: textures() has verified every texture's source, and materials()
    // calls this only after texture() has accepted the index.
    const PixelImage& img =
        doc_.images[static_cast<size_t>(m_.textures[static_cast<size_t>(textureIndex)].source)];
    double sum = 0.0;
    // Channel 1 is green, where glTF keeps roughness; any other value reads blue, where it keeps
    // metalness. The sum is divided by 255 per pixel, so two pixels with green 255 and 0 give 0.5.
    // A picture with no pixels gives 1, which leaves the factor as it is.
    for (const Color32& p : img.pixels) sum += channel == 1 ? p.g : p.b;
    return img.pixels.empty() ? 1.0f : static_cast<float>(sum / (255.0 * img.pixels.size()));
  }

  bool materials() {
    for (size_t i = 0; i < m_.materials.size(); ++i) {
      const tinygltf::Material& g = m_.materials[i];
      const std::string where = label("material", i, g.name);
      // Transparency comes from BLEND alone; a MASK material gets the same shader as an opaque one
      // and sets its cutoff further down.
      const bool blend = g.alphaMode == "BLEND";
      const bool unlit = g.extensions.count("KHR_materials_unlit") > 0;
      const char* shader = unlit ? (blend ? "Unlit/Transparent" : "Unlit/Texture")
                                 : (blend ? "Standard (Transparent)" : "Standard");
      auto mat = std::make_shared<Material>(
          Shader::find(shader), g.name.empty() ? "Material" + std::to_string(i) : g.name);
      MaterialParams& p = mat->params();
      const auto& pbr = g.pbrMetallicRoughness;
      const std::vector<double>& bc = pbr.baseColorFactor;
      // The three colour channels are converted for display; alpha is not a colour and is only
      // clamped. glTF says to ignore alpha for OPAQUE, hence the fixed 1.
      if (bc.size() == 4) {
        p.color = {
            toDisplay(static_cast<float>(bc[0])), toDisplay(static_cast<float>(bc[1])),
            toDisplay(static_cast<float>(bc[2])),
            g.alphaMode == "OPAQUE" ? 1.0f : std::clamp(static_cast<float>(bc[3]), 0.0f, 1.0f)};
      }
      if (!texture(pbr.baseColorTexture.index, where, p.mainTexture)) return false;
      float metallic = std::clamp(static_cast<float>(pbr.metallicFactor), 0.0f, 1.0f);
      float roughness = std::clamp(static_cast<float>(pbr.roughnessFactor), 0.0f, 1.0f);
      std::shared_ptr<Texture> mr;
      if (!texture(pbr.metallicRoughnessTexture.index, where, mr)) return false;
      if (mr) {
        // The map scales the factor, as in glTF: a roughness factor of 0.8 over a map averaging
        // 0.5 gives 0.4 and thus a glossiness of 0.6.
        roughness *= channelMean(pbr.metallicRoughnessTexture.index, 1);
        metallic *= channelMean(pbr.metallicRoughnessTexture.index, 2);
      }
      p.metallic = metallic;
      p.glossiness = 1.0f - roughness;
      const std::vector<double>& e = g.emissiveFactor;
      if (e.size() == 3) {
        p.emissionColor = {toDisplay(static_cast<float>(e[0])), toDisplay(static_cast<float>(e[1])),
                           toDisplay(static_cast<float>(e[2])), 1.0f};
      }
      if (!texture(g.emissiveTexture.index, where, p.emissionMap)) return false;
      if (!texture(g.normalTexture.index, where, p.normalMap)) return false;
      if (p.normalMap) p.normFactor = static_cast<float>(g.normalTexture.scale);
      if (g.alphaMode == "MASK") p.cutoff = static_cast<float>(g.alphaCutoff);
      p.doubleSided = g.doubleSided;
      // Vertex colours multiply the base colour; meshes without them read white.
      p.vertexColors = true;
      out_.materials.push_back(std::move(mat));
    }
    return true;
  }

  bool nodes() {
    const size_t n = m_.nodes.size();
    // parent doubles as the test for a tree: a slot that is already filled means a second parent,
    // or the same child listed twice, and both are refused. So is a node that lists itself.
    std::vector<int> parent(n, -1);
    for (size_t i = 0; i < n; ++i) {
      for (int c : m_.nodes[i].children) {
        if (c < 0 || static_cast<size_t>(c) >= n)
          return fail(label("node", i, m_.nodes[i].name) + " has child " + std::to_string(c) +
                      ", which does not exist");
        if (parent[static_cast<size_t>(c)] != -1 || static_cast<size_t>(c) == i)
          return fail("node " + std::to_string(c) + " has more than one parent");
        parent[static_cast<size_t>(c)] = static_cast<int>(i);
      }
    }
    std::vector<int> tops;
    // A missing or out-of-range default scene falls back to the first one. With no scenes at all,
    // every node without a parent becomes a top node.
    if (!m_.scenes.empty()) {
      const size_t s =
          m_.defaultScene >= 0 && static_cast<size_t>(m_.defaultScene) < m_.scenes.size()
              ? static_cast<size_t>(m_.defaultScene)
              : 0;
      for (int t : m_.scenes[s].nodes) {
        if (t < 0 || static_cast<size_t>(t) >= n)
          return fail("scene " + std::to_string(s) + " names node " + std::to_string(t) +
                      ", which does not exist");
        // A child named as a top node would be reached twice, once from the scene and once through
        // its parent.
        if (parent[static_cast<size_t>(t)] != -1)
          return fail("scene " + std::to_string(s) + " names node " + std::to_string(t) +
                      ", which is a child of another node");
        if (std::find(tops.begin(), tops.end(), t) == tops.end()) tops.push_back(t);
      }
    } else {
      for (size_t i = 0; i < n; ++i)
        if (parent[i] == -1) tops.push_back(static_cast<int>(i));
    }
    // Depth first from the top nodes, parents before children. A node reached once only
    // (one parent each), so this ends even when unreachable nodes form a loop.
    assetIndex_.assign(n, -1);
    std::vector<std::pair<int, int>> stack;  // glTF node, depth
    // Pushed in reverse, because the stack hands back the last one first; top nodes thus come out
    // in file order, as do the children pushed below.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) stack.push_back({*it, 0});
    while (!stack.empty()) {
      auto [g, depth] = stack.back();
      stack.pop_back();
      // Top nodes have depth 0, so depth 128 is still accepted and 129 is not. The number in the
      // message is written out and has to follow kMaxDepth.
      if (depth > kMaxDepth) return fail("nodes are nested deeper than 128 levels");
      const tinygltf::Node& gn = m_.nodes[static_cast<size_t>(g)];
      ModelNode node;
      if (!transform(gn, node))
        return fail(label("node", static_cast<size_t>(g), gn.name) +
                    " has a transform that is not finite numbers");
      const int p = parent[static_cast<size_t>(g)];
      // A child is pushed only after its parent was stored, so the parent's asset index is already
      // known here.
      node.parent = p >= 0 ? assetIndex_[static_cast<size_t>(p)] : -1;
      node.name =
          uniqueName(gn.name.empty() ? "Node" + std::to_string(g) : gn.name, node.parent, g);
      const int index = static_cast<int>(out_.nodes.size());
      assetIndex_[static_cast<size_t>(g)] = index;
      if (node.parent >= 0)
        out_.nodes[static_cast<size_t>(node.parent)].children.push_back(index);
      else
        out_.topNodes.push_back(index);
      out_.nodes.push_back(std::move(node));
      for (auto c = gn.children.rbegin(); c != gn.children.rend(); ++c)
        stack.push_back({*c, depth + 1});
    }
    return true;
  }

  // Names are path parts: no '/', and unique among siblings (the later one gets its index).
  std::string uniqueName(std::string name, int parent, int gltfIndex) const {
    // Replacing slashes comes first, so "a/b" and an existing sibling "a_b" are seen as equal. If
    // the new one is glTF node 7, it becomes "a_b_7". Only siblings already stored are compared,
    // so the first one keeps its name.
    std::replace(name.begin(), name.end(), '/', '_');
    const std::vector<int>& siblings =
        parent >= 0 ? out_.nodes[static_cast<size_t>(parent)].children : out_.topNodes;
    for (int s : siblings)
      if (out_.nodes[static_cast<size_t>(s)].name == name)
        return name + "_" + std::to_string(gltfIndex);
    return name;
  }

  // A 16-number matrix takes the place of the separate parts and is decomposed into them. Parts
  // with another length count as absent, leaving the node's defaults.
  static bool transform(const tinygltf::Node& gn, ModelNode& node) {
    auto floats = [](const std::vector<double>& d) {
      std::vector<float> f(d.begin(), d.end());
      return f;
    };
    if (gn.matrix.size() == 16) {
      const std::vector<float> f = floats(gn.matrix);
      if (!finite(f)) return false;
      Mat4 m = mirror(glm::make_mat4(f.data()));
      Vec3 skew;
      Vec4 perspective;
      Quat rotation;
      // When the matrix cannot be taken apart, all three results are overwritten, as some may
      // already be set: unit scale, no rotation, and the translation column, which mirror has
      // already converted.
      if (!glm::decompose(m, node.scale, rotation, node.position, skew, perspective)) {
        node.scale = Vec3(1.0f);
        rotation = Quat(1, 0, 0, 0);
        node.position = Vec3(m[3]);
      }
      node.rotation = glm::normalize(rotation);
      return true;
    }
    if (gn.translation.size() == 3) {
      const std::vector<float> t = floats(gn.translation);
      if (!finite(t)) return false;
      node.position = mirror(Vec3(t[0], t[1], t[2]));
    }
    if (gn.rotation.size() == 4) {
      const std::vector<float> r = floats(gn.rotation);
      if (!finite(r)) return false;
      // glTF stores x, y, z, w and glm wants w first. A quaternion of almost no length has no
      // direction to normalise, so it becomes no rotation instead of being divided by nearly zero.
      const Quat q(r[3], r[0], r[1], r[2]);
      node.rotation = glm::length(q) > 1e-6f ? glm::normalize(mirror(q)) : Quat(1, 0, 0, 0);
    }
    if (gn.scale.size() == 3) {
      const std::vector<float> s = floats(gn.scale);
      if (!finite(s)) return false;
      // Scale runs along the axes and is the same after the mirror, so it is copied.
      node.scale = Vec3(s[0], s[1], s[2]);
    }
    return true;
  }

  bool skins() {
    for (size_t i = 0; i < m_.skins.size(); ++i) {
      const tinygltf::Skin& s = m_.skins[i];
      const std::string where = label("skin", i, s.name);
      ModelSkin skin;
      skin.name = s.name;
      if (s.joints.empty()) return fail(where + " has no joints");
      if (s.joints.size() > static_cast<size_t>(Mesh::kMaxBones))
        return fail(where + " has " + std::to_string(s.joints.size()) + " joints; at most " +
                    std::to_string(Mesh::kMaxBones) + " are supported");
      for (int j : s.joints) {
        // Bones are kept as asset node indices. A joint outside the imported scene has -1 in
        // assetIndex_ and cannot be translated, so it is an error.
        if (j < 0 || static_cast<size_t>(j) >= m_.nodes.size() ||
            assetIndex_[static_cast<size_t>(j)] < 0)
          return fail(where + " names joint node " + std::to_string(j) +
                      ", which is not a node of the model's scene");
        skin.bones.push_back(assetIndex_[static_cast<size_t>(j)]);
      }
      std::vector<Mat4> bind(s.joints.size(), Mat4(1.0f));
      if (s.inverseBindMatrices >= 0) {
        std::vector<float> f;
        int width = 0;
        if (!readFloats(m_, s.inverseBindMatrices, {16}, width, f, error_))
          return fail(where + ": " + error_);
        if (f.size() / 16 < s.joints.size())
          return fail(where + " has fewer inverse bind matrices than joints");
        // The inverse of a mirrored matrix is the mirror of its inverse, so the inverse bind
        // matrices can be converted directly and still match the mirrored nodes and vertices.
        for (size_t k = 0; k < bind.size(); ++k) bind[k] = mirror(glm::make_mat4(&f[k * 16]));
      }
      bindposes_.push_back(std::move(bind));
      out_.skins.push_back(std::move(skin));
    }
    return true;
  }

  bool meshes() {
    // The skin is part of the key because it decides the bind poses and the joint limit of the
    // built mesh; the same glTF mesh under two skins is built twice, while nodes that agree in
    // both share one asset mesh.
    std::map<std::pair<int, int>, int> made;  // (glTF mesh, skin) -> asset mesh
    for (size_t g = 0; g < m_.nodes.size(); ++g) {
      const int a = assetIndex_[g];
      const tinygltf::Node& gn = m_.nodes[g];
      if (a < 0 || gn.mesh < 0) continue;
      const std::string where = label("node", g, gn.name);
      if (static_cast<size_t>(gn.mesh) >= m_.meshes.size())
        return fail(where + " names mesh " + std::to_string(gn.mesh) + ", which does not exist");
      if (gn.skin >= 0 && static_cast<size_t>(gn.skin) >= m_.skins.size())
        return fail(where + " names skin " + std::to_string(gn.skin) + ", which does not exist");
      const auto key = std::make_pair(gn.mesh, gn.skin);
      auto it = made.find(key);
      if (it == made.end()) {
        ModelMesh mm;
        if (!mesh(gn.mesh, gn.skin, mm)) return false;
        if (!mm.mesh) continue;  // nothing drawable (points or lines only)
        it = made.emplace(key, static_cast<int>(out_.meshes.size())).first;
        out_.meshes.push_back(std::move(mm));
      }
      out_.nodes[static_cast<size_t>(a)].mesh = it->second;
    }
    return true;
  }

  // Joins all drawable primitives into one vertex list, with one submesh and one material each. An
  // optional attribute's list may lag behind positions while primitives lack it; it is padded when
  // a later one brings it and again at the end. For primitives of 4 and 3 vertices where only the
  // second has uvs, the list gets 4 zeros, then 3 values. Returns true with out.mesh empty when
  // nothing can be drawn.
  bool mesh(int meshIndex, int skinIndex, ModelMesh& out) {
    const tinygltf::Mesh& gm = m_.meshes[static_cast<size_t>(meshIndex)];
    const std::string where = label("mesh", static_cast<size_t>(meshIndex), gm.name);
    const size_t bones =
        skinIndex >= 0 ? out_.skins[static_cast<size_t>(skinIndex)].bones.size() : 0;
    std::vector<Vec3> positions, normals;
    std::vector<Vec4> tangents;
    std::vector<Vec2> uvs;
    std::vector<Color> colors;
    std::vector<BoneWeights> weights;
    std::vector<std::vector<uint32_t>> subMeshes;
    // anyNormals starts true and works the other way round from the rest: one primitive without
    // normals clears it, and the normals of the whole mesh are recalculated. The other flags need
    // a single primitive with the attribute.
    bool anyNormals = true, anyTangents = false, anyUv = false, anyColor = false;
    std::vector<float> f;
    std::vector<uint32_t> u;
    int width = 0;
    for (size_t pi = 0; pi < gm.primitives.size(); ++pi) {
      const tinygltf::Primitive& p = gm.primitives[pi];
      const std::string at = where + " primitive " + std::to_string(pi);
      // toTriangles reads the unset mode -1 as a plain list. Skipped primitives add no submesh and
      // no material, so submesh numbers count drawn primitives only.
      if (p.mode != TINYGLTF_MODE_TRIANGLES && p.mode != TINYGLTF_MODE_TRIANGLE_STRIP &&
          p.mode != TINYGLTF_MODE_TRIANGLE_FAN && p.mode != -1) {
        Log::warning("Model \"" + out_.path + "\": " + at + " is points or lines; not drawn");
        continue;
      }
      auto attr = [&](const char* name) {
        auto a = p.attributes.find(name);
        return a == p.attributes.end() ? -1 : a->second;
      };
      const int posAcc = attr("POSITION");
      if (posAcc < 0) return fail(at + " has no POSITION attribute");
      if (!readFloats(m_, posAcc, {3}, width, f, error_)) return fail(at + ": " + error_);
      const size_t base = positions.size();
      const size_t count = f.size() / 3;
      for (size_t i = 0; i < count; ++i)
        positions.push_back(mirror(Vec3(f[3 * i], f[3 * i + 1], f[3 * i + 2])));
      auto sameCount = [&](const char* name, size_t got) {
        if (got == count) return true;
        return fail(at + ": " + name + " has " + std::to_string(got) + " elements, POSITION " +
                    std::to_string(count));
      };
      if (int acc = attr("NORMAL"); acc >= 0) {
        if (!readFloats(m_, acc, {3}, width, f, error_)) return fail(at + ": " + error_);
        if (!sameCount("NORMAL", f.size() / 3)) return false;
        for (size_t i = 0; i < count; ++i)
          normals.push_back(mirror(Vec3(f[3 * i], f[3 * i + 1], f[3 * i + 2])));
      } else {
        anyNormals = false;
        normals.resize(positions.size(), Vec3(0, 1, 0));
      }
      if (int acc = attr("TANGENT"); acc >= 0) {
        if (!readFloats(m_, acc, {4}, width, f, error_)) return fail(at + ": " + error_);
        if (!sameCount("TANGENT", f.size() / 4)) return false;
        tangents.resize(base, Vec4(1, 0, 0, 1));
        // Mirroring reverses the cross product of normal and tangent, so the handedness in the
        // fourth number changes sign along with x.
        for (size_t i = 0; i < count; ++i)
          tangents.push_back(
              {-f[4 * i], f[4 * i + 1], f[4 * i + 2], f[4 * i + 3] < 0 ? 1.0f : -1.0f});
        anyTangents = true;
      }
      if (int acc = attr("TEXCOORD_0"); acc >= 0) {
        if (!readFloats(m_, acc, {2}, width, f, error_)) return fail(at + ": " + error_);
        if (!sameCount("TEXCOORD_0", f.size() / 2)) return false;
        uvs.resize(base, Vec2(0.0f));
        for (size_t i = 0; i < count; ++i) uvs.push_back({f[2 * i], 1.0f - f[2 * i + 1]});
        anyUv = true;
      }
      if (int acc = attr("COLOR_0"); acc >= 0) {
        if (!readFloats(m_, acc, {3, 4}, width, f, error_)) return fail(at + ": " + error_);
        if (!sameCount("COLOR_0", f.size() / static_cast<size_t>(width))) return false;
        colors.resize(base, Color::white);
        for (size_t i = 0; i < count; ++i) {
          const float* c = &f[i * static_cast<size_t>(width)];
          colors.push_back({toDisplay(c[0]), toDisplay(c[1]), toDisplay(c[2]),
                            width == 4 ? std::clamp(c[3], 0.0f, 1.0f) : 1.0f});
        }
        anyColor = true;
      }
      if (bones > 0) {
        const int jAcc = attr("JOINTS_0"), wAcc = attr("WEIGHTS_0");
        if (jAcc < 0 || wAcc < 0) return fail(at + " is skinned but lacks JOINTS_0 or WEIGHTS_0");
        if (!readUints(m_, jAcc, 4, u, error_)) return fail(at + ": JOINTS_0: " + error_);
        if (!readFloats(m_, wAcc, {4}, width, f, error_))
          return fail(at + ": WEIGHTS_0: " + error_);
        if (!sameCount("JOINTS_0", u.size() / 4) || !sameCount("WEIGHTS_0", f.size() / 4))
          return false;
        weights.resize(base);
        for (size_t i = 0; i < count; ++i) {
          BoneWeights bw;
          float total = 0.0f;
          for (int k = 0; k < 4; ++k) {
            // Negative weights count as 0. The joint number is checked only where the weight is
            // above 0, since a slot without weight has no effect; its joint is set to 0 instead of
            // a number that may lie beyond the skin.
            const float w = std::max(f[4 * i + static_cast<size_t>(k)], 0.0f);
            const uint32_t j = u[4 * i + static_cast<size_t>(k)];
            if (w > 0.0f && j >= bones)
              return fail(at + ": vertex " + std::to_string(i) + " names joint " +
                          std::to_string(j) + " of a skin with " + std::to_string(bones));
            bw.bones[k] = w > 0.0f ? static_cast<uint8_t>(j) : 0;
            bw.weights[k] = w;
            total += w;
          }
          // Scales the weights to a sum of 1: 0.5 and 0.25 become about 0.667 and 0.333. With a
          // total of 0 the division is avoided.
          for (float& w : bw.weights) w = total > 0.0f ? w / total : 0.0f;
          if (total <= 0.0f) bw.weights[0] = 1.0f;  // unweighted vertices follow the first joint
          weights.push_back(bw);
        }
      }
      // Indices: given, or the vertices in order.
      std::vector<uint32_t> idx;
      if (p.indices >= 0) {
        if (!readUints(m_, p.indices, 1, idx, error_)) return fail(at + ": indices: " + error_);
      } else {
        idx.resize(count);
        for (size_t i = 0; i < count; ++i) idx[i] = static_cast<uint32_t>(i);
      }
      // Checked against this primitive's own count, before base is added; afterwards a bad index
      // could land in another primitive's vertices and go unnoticed.
      for (uint32_t i : idx)
        if (i >= count)
          return fail(at + ": index " + std::to_string(i) + " is out of range (" +
                      std::to_string(count) + " vertices)");
      std::vector<uint32_t> tris;
      toTriangles(p.mode, idx, tris);
      // Swapping the last two corners reverses the winding, (0, 1, 2) becoming (0, 2, 1). It is
      // done after toTriangles, so lists, strips and fans are all covered.
      for (size_t t = 0; t + 2 < tris.size(); t += 3) std::swap(tris[t + 1], tris[t + 2]);
      for (uint32_t& i : tris) i += static_cast<uint32_t>(base);
      subMeshes.push_back(std::move(tris));
      std::shared_ptr<Material> mat;
      if (p.material >= 0) {
        if (static_cast<size_t>(p.material) >= out_.materials.size())
          return fail(at + " names material " + std::to_string(p.material) +
                      ", which does not exist");
        mat = out_.materials[static_cast<size_t>(p.material)];
      } else {
        mat = defaultMaterial();
      }
      out.materials.push_back(std::move(mat));
    }
    if (subMeshes.empty()) return true;
    const size_t n = positions.size();
    auto m = std::make_shared<Mesh>(
        out_.path + "#" + (gm.name.empty() ? "Mesh" + std::to_string(meshIndex) : gm.name));
    m->setVertices(positions);
    m->setSubMeshCount(static_cast<int>(subMeshes.size()));
    for (size_t s = 0; s < subMeshes.size(); ++s)
      if (!m->setTriangles(subMeshes[s], static_cast<int>(s)))
        return fail(where + ": bad triangles");
    if (anyNormals) {
      m->setNormals(normals);
    } else {
      m->recalculateNormals();
    }
    if (anyTangents) {
      tangents.resize(n, Vec4(1, 0, 0, 1));
      m->setTangents(tangents);
    }
    if (anyUv) {
      uvs.resize(n, Vec2(0.0f));
      m->setUv(uvs);
    }
    if (anyColor) {
      colors.resize(n, Color::white);
      m->setColors(colors);
    }
    if (bones > 0) {
      m->setBoneWeights(weights);
      m->setBindposes(bindposes_[static_cast<size_t>(skinIndex)]);
      out.skin = skinIndex;
    }
    out.mesh = std::move(m);
    return true;
  }

  // A strip of indices 0 1 2 3 gives (0, 1, 2) and (2, 1, 3); a fan of the same gives (0, 1, 2)
  // and (0, 2, 3). Fewer than three indices give no triangle. A list drops what is left over after
  // the last whole triangle, so 7 indices keep 6.
  static void toTriangles(int mode, const std::vector<uint32_t>& idx, std::vector<uint32_t>& tris) {
    if (mode == TINYGLTF_MODE_TRIANGLE_STRIP) {
      for (size_t i = 2; i < idx.size(); ++i) {
        // Every other triangle of a strip is flipped to keep one winding.
        if (i % 2 == 0)
          tris.insert(tris.end(), {idx[i - 2], idx[i - 1], idx[i]});
        else
          tris.insert(tris.end(), {idx[i - 1], idx[i - 2], idx[i]});
      }
    } else if (mode == TINYGLTF_MODE_TRIANGLE_FAN) {
      for (size_t i = 2; i < idx.size(); ++i) tris.insert(tris.end(), {idx[0], idx[i - 1], idx[i]});
    } else {
      tris.assign(idx.begin(),
                  idx.begin() + static_cast<std::ptrdiff_t>(idx.size() - idx.size() % 3));
    }
  }

  // Made the first time a primitive has no material and shared from then on. It joins the asset's
  // list only after the file's own materials, so their indices do not move.
  std::shared_ptr<Material> defaultMaterial() {
    if (!default_) {
      default_ = std::make_shared<Material>(Shader::standard(), "Default");
      default_->params().vertexColors = true;
      default_->params().glossiness = 0.0f;  // glTF's default roughness is 1
      default_->params().metallic = 1.0f;    // and its default metalness 1
      out_.materials.push_back(default_);
    }
    return default_;
  }

  bool clips() {
    for (size_t i = 0; i < m_.animations.size(); ++i) {
      const tinygltf::Animation& ga = m_.animations[i];
      const std::string where = label("animation", i, ga.name);
      auto clip = std::make_shared<AnimationClip>();
      clip->name = ga.name.empty() ? "Animation" + std::to_string(i) : ga.name;
      // The clips stored so far are searched, so the first of two equal names keeps it and the
      // later one, say animation 2, gets "_2" added.
      if (out_.findClip(clip->name)) clip->name += "_" + std::to_string(i);
      // Clips loop unless the animation's extras hold a loop that is a boolean false; a missing
      // value or another type leaves looping on.
      clip->loop = !(ga.extras.Has("loop") && ga.extras.Get("loop").IsBool() &&
                     !ga.extras.Get("loop").Get<bool>());
      float length = 0.0f;
      for (size_t ci = 0; ci < ga.channels.size(); ++ci) {
        const tinygltf::AnimationChannel& ch = ga.channels[ci];
        const std::string at = where + " channel " + std::to_string(ci);
        ClipTrack track;
        if (ch.target_path == "translation") {
          track.property = TrackProperty::Translation;
        } else if (ch.target_path == "rotation") {
          track.property = TrackProperty::Rotation;
        } else if (ch.target_path == "scale") {
          track.property = TrackProperty::Scale;
        } else {
          continue;  // morph weights: not animated
        }
        if (ch.target_node < 0 || static_cast<size_t>(ch.target_node) >= m_.nodes.size() ||
            assetIndex_[static_cast<size_t>(ch.target_node)] < 0)
          return fail(at + " animates node " + std::to_string(ch.target_node) +
                      ", which is not a node of the model's scene");
        if (ch.sampler < 0 || static_cast<size_t>(ch.sampler) >= ga.samplers.size())
          return fail(at + " names sampler " + std::to_string(ch.sampler) +
                      ", which does not exist");
        const tinygltf::AnimationSampler& s = ga.samplers[static_cast<size_t>(ch.sampler)];
        if (s.interpolation == "STEP")
          track.interpolation = TrackInterpolation::Step;
        else if (s.interpolation == "CUBICSPLINE")
          track.interpolation = TrackInterpolation::CubicSpline;
        else if (s.interpolation == "LINEAR" || s.interpolation.empty())
          track.interpolation = TrackInterpolation::Linear;
        else
          return fail(at + ": unknown interpolation \"" + s.interpolation + "\"");
        int width = 0;
        if (!readFloats(m_, s.input, {1}, width, track.times, error_))
          return fail(at + ": " + error_);
        if (track.times.empty()) return fail(at + " has no keys");
        // Equal neighbouring times are allowed. Once the order is known, the first time is the
        // smallest, so checking it alone rules out negative ones.
        for (size_t k = 1; k < track.times.size(); ++k)
          if (track.times[k] < track.times[k - 1]) return fail(at + ": key times go backwards");
        if (track.times.front() < 0.0f) return fail(at + ": a key time is negative");
        std::vector<float> f;
        const int want = track.property == TrackProperty::Rotation ? 4 : 3;
        if (!readFloats(m_, s.output, {want}, width, f, error_)) return fail(at + ": " + error_);
        // A cubic spline stores an in-tangent, a value and an out-tangent for each key, so 5 keys
        // need 15 elements; the other modes need one per key.
        const size_t perKey = track.interpolation == TrackInterpolation::CubicSpline ? 3 : 1;
        if (f.size() / static_cast<size_t>(want) != track.times.size() * perKey)
          return fail(at + ": " + std::to_string(f.size() / static_cast<size_t>(want)) +
                      " values for " + std::to_string(track.times.size()) + " keys");
        // Spline tangents are mirrored like the values, which works because the mirror only
        // changes signs. Rotations are stored x, y, z, w although Quat's constructor takes w
        // first; scales are left unmirrored.
        for (size_t k = 0; k < f.size(); k += static_cast<size_t>(want)) {
          if (want == 4) {
            Quat q = mirror(Quat(f[k + 3], f[k], f[k + 1], f[k + 2]));
            track.values.push_back({q.x, q.y, q.z, q.w});
          } else {
            Vec3 v(f[k], f[k + 1], f[k + 2]);
            if (track.property == TrackProperty::Translation) v = mirror(v);
            track.values.push_back(Vec4(v, 0.0f));
          }
        }
        // Spline tangents are not unit quaternions and would be distorted by normalising, so cubic
        // tracks are left as read. A key of almost no length becomes no rotation.
        if (track.property == TrackProperty::Rotation && perKey == 1) {
          for (Vec4& q : track.values) {
            const float len = glm::length(q);
            q = len > 1e-8f ? q / len : Vec4(0, 0, 0, 1);
          }
        }
        // The track keeps a path instead of an index. It is taken from the asset's nodes, so
        // nodes() must have placed and named them first.
        track.path = out_.nodePath(assetIndex_[static_cast<size_t>(ch.target_node)]);
        length = std::max(length, track.times.back());
        clip->tracks.push_back(std::move(track));
      }
      // The latest key of any track sets the length. The floor of 0.001 keeps a clip whose keys
      // all lie at 0 from having length zero.
      clip->length = std::max(length, 1e-3f);
      out_.clips.push_back(std::move(clip));
    }
    return true;
  }

  static constexpr int kMaxDepth = 128;
  const gltf::Document& doc_;
  const tinygltf::Model& m_;
  ModelAsset& out_;
  std::string& error_;
  std::vector<int> assetIndex_;               // glTF node -> asset node, -1 when not in the scene
  std::vector<std::vector<Mat4>> bindposes_;  // per skin
  std::shared_ptr<Material> default_;
};
}  // namespace

std::shared_ptr<ModelAsset> ModelAsset::fromBytes(std::span<const uint8_t> bytes,
                                                  const std::string& folder,
                                                  const std::string& path, std::string& error) {
  gltf::Document doc;
  if (!gltf::parse(bytes, folder, doc, error)) return nullptr;
  auto asset = std::make_shared<ModelAsset>();
  // Set before the import, which builds texture and mesh names from it.
  asset->path = path;
  Importer importer(doc, *asset, error);
  if (!importer.run()) return nullptr;
  return asset;
}

std::shared_ptr<ModelAsset> ModelAsset::fromFile(const std::string& filePath,
                                                 const std::string& path, std::string& error) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(filePath, ec);
  if (ec) {
    error = "no model file \"" + filePath + "\"";
    return nullptr;
  }
  if (size > gltf::kMaxFileBytes) {
    error = "the file is larger than the " + std::to_string(gltf::kMaxFileBytes) +
            " bytes a model may be";
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  std::ifstream in(filePath, std::ios::binary);
  if (!in || !in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
    error = "\"" + filePath + "\" cannot be read";
    return nullptr;
  }
  const std::string folder = std::filesystem::path(filePath).parent_path().string();
  // A bare file name has no parent path. Passing it on empty would tell parse that no external
  // files may be used, so the current folder is named instead.
  return fromBytes(bytes, folder.empty() ? "." : folder, path, error);
}

}  // namespace eng
