// Model files into model assets: the node tree, meshes, materials and textures of a generated
// signpost in the engine's coordinates, and damaged files refused with one clear message.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/log.h"
#include "engine/model/model_asset.h"
#include "tests/model/model_fixture.h"

namespace eng {
namespace {

using nlohmann::json;
using test::GltfMaker;

class ModelImportTest : public test::ModelFixture {};

// Runs the importer on bytes in memory. folder is where files named by the model are looked for;
// "models/t.glb" is just a name and is not written to disk.
std::shared_ptr<ModelAsset> import(const std::vector<uint8_t>& bytes, std::string& error,
                                   const std::string& folder = {}) {
  return ModelAsset::fromBytes(bytes, folder, "models/t.glb", error);
}

TEST_F(ModelImportTest, SignpostNodesMeshesAndMaterialsInEngineTerms) {
  std::string error;
  auto m = import(test::makeSign().glb(), error);
  ASSERT_TRUE(m) << error;
  ASSERT_EQ(m->nodes.size(), 3u);
  EXPECT_EQ(m->nodePath(m->findNode("Sign/Post/Board")), "Sign/Post/Board");
  const ModelNode& sign = m->nodes[static_cast<size_t>(m->findNode("Sign"))];
  // glTF +x (the model's left) is the engine's -x.
  EXPECT_EQ(sign.position, Vec3(-2, 0, 3));
  // Mirroring x changes the sign of positions along it and the sense of turns, but leaves scale
  // factors as they are.
  EXPECT_EQ(sign.scale, Vec3(1, 2, 1));
  const ModelNode& board = m->nodes[static_cast<size_t>(m->findNode("Sign/Post/Board"))];
  EXPECT_NEAR(glm::length(board.position - Vec3(-0.5f, 1.8f, 0)), 0.0f, 1e-6f);
  // The board faced glTF +x (left); it faces the engine's -x (also left).
  const Vec3 facing = board.rotation * Vec3(0, 0, 1);
  EXPECT_NEAR(glm::length(facing - Vec3(-1, 0, 0)), 0.0f, 1e-5f);

  // Every triangle is clockwise seen from its normal's side, as the engine draws front faces.
  for (const ModelMesh& mm : m->meshes) {
    const Mesh& mesh = *mm.mesh;
    for (int s = 0; s < mesh.subMeshCount(); ++s) {
      auto t = mesh.triangles(s);
      for (size_t i = 0; i + 2 < t.size(); i += 3) {
        const Vec3 a = mesh.vertices()[t[i]], b = mesh.vertices()[t[i + 1]],
                   c = mesh.vertices()[t[i + 2]];
        // The file's triangles are counter-clockwise. Mirroring x alone would make this product
        // negative, since a reflection reverses the cross product against the normal, so the
        // import must also reverse the order of each triangle's corners.
        EXPECT_GT(glm::dot(glm::cross(b - a, c - a), mesh.normals()[t[i]]), 0.0f) << mesh.name();
      }
    }
  }
  const ModelMesh& quad = m->meshes[static_cast<size_t>(board.mesh)];
  EXPECT_EQ(quad.mesh->vertexCount(), 4);
  EXPECT_EQ(quad.mesh->indexCount(), 6);  // a strip of two triangles
  // Texture v counts from the bottom: glTF's (0, 1), the bottom-left corner, is (0, 0).
  EXPECT_EQ(quad.mesh->uv()[0], Vec2(0, 0));
  // v becomes 1 - v: the third vertex had glTF's (0, 0), the top-left corner.
  EXPECT_EQ(quad.mesh->uv()[2], Vec2(0, 1));
  EXPECT_EQ(quad.mesh->colors()[2], (Color{0, 1, 1, 1}));

  const MaterialParams& paint = m->materials[0]->params();
  EXPECT_EQ(m->materials[0]->name(), "Paint");
  EXPECT_EQ(paint.color, (Color{1, 0, 0, 1}));
  EXPECT_FLOAT_EQ(paint.metallic, 0.5f);
  // Glossiness is the opposite of roughness: 1 - 0.25 = 0.75.
  EXPECT_FLOAT_EQ(paint.glossiness, 0.75f);
  EXPECT_FALSE(paint.doubleSided);
  EXPECT_EQ(m->materials[0]->blendMode(), BlendMode::Opaque);
  const MaterialParams& b = quad.materials[0]->params();
  EXPECT_TRUE(b.doubleSided);
  EXPECT_FLOAT_EQ(b.cutoff, 0.4f);
  EXPECT_NEAR(b.emissionColor.r, 0.5f, 0.01f);  // linear 0.214 is display 0.5
  ASSERT_TRUE(b.mainTexture);
  EXPECT_EQ(b.mainTexture->width(), 4);
  // The picture's top row is yellow; the texture's top row (y = 3) is too.
  EXPECT_EQ(b.mainTexture->getPixel(0, 3), (Color{1, 1, 0, 1}));
  // The bottom row is picture row 3, which is blue. Column 1 is read because column 0 has alpha 0
  // there.
  EXPECT_EQ(b.mainTexture->getPixel(1, 0), (Color{0, 0, 1, 1}));
}

TEST_F(ModelImportTest, ExternalBufferAndTextureBesideTheModel) {
  GltfMaker g = test::makeSign();
  // The picture as a file beside the model instead of inside the buffer.
  PixelImage img;
  img.width = img.height = 2;
  img.pixels.assign(4, Color32{0, 255, 0, 255});
  img.savePng((root_ / "models" / "board green.png").string());
  // Assigning a whole new object also drops the bufferView, leaving the file as the sole source.
  // The uri is percent-encoded: %20 stands for the space in the file's name.
  g.doc["images"][0] = {{"uri", "board%20green.png"}};
  write("models/sign.bin", g.bin);
  write("models/sign.gltf", g.gltf("sign.bin"));
  std::string error;
  auto m = ModelAsset::fromFile((root_ / "models/sign.gltf").string(), "models/sign.gltf", error);
  ASSERT_TRUE(m) << error;
  // makeSign's own picture is yellow and blue, so green proves that the pixels came from the
  // separate file.
  EXPECT_EQ(m->textures[0]->getPixel(0, 0), (Color{0, 1, 0, 1}));
}

// Clockwise seen from the normal's side: the share of triangles of a mesh that face the way
// their vertices' normals say (the rest would be culled from the wrong side).
double frontFacingShare(const Mesh& mesh) {
  size_t good = 0, all = 0;
  for (int s = 0; s < mesh.subMeshCount(); ++s) {
    auto t = mesh.triangles(s);
    for (size_t i = 0; i + 2 < t.size(); i += 3, ++all) {
      const Vec3 a = mesh.vertices()[t[i]], b = mesh.vertices()[t[i + 1]],
                 c = mesh.vertices()[t[i + 2]];
      // The three corner normals are summed so that one corner of a smooth surface leaning away
      // does not decide alone.
      const Vec3 n = mesh.normals()[t[i]] + mesh.normals()[t[i + 1]] + mesh.normals()[t[i + 2]];
      if (glm::dot(glm::cross(b - a, c - a), n) > 0.0f) ++good;
    }
  }
  return all ? static_cast<double>(good) / static_cast<double>(all) : 1.0;
}

TEST_F(ModelImportTest, EveryCommittedModelLoadsFacingOutwards) {
  const std::filesystem::path dir = std::filesystem::path(BUS_SOURCE_DIR) / "assets/models";
  int files = 0;
  // Looks at the folder itself and not at subfolders. The folder must exist, as the iterator
  // throws otherwise; an empty one leads to the skip at the end.
  for (const auto& e : std::filesystem::directory_iterator(
           dir, std::filesystem::directory_options::skip_permission_denied)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".glb" && ext != ".gltf") continue;
    ++files;
    std::string error;
    auto m =
        ModelAsset::fromFile(e.path().string(), "models/" + e.path().filename().string(), error);
    ASSERT_TRUE(m) << e.path() << ": " << error;
    EXPECT_GT(m->triangleCount(), 0) << e.path();
    // The limit leaves room for under 1 % of odd triangles in real models: 199 of 200 pass, 99 of
    // 100 do not.
    for (const ModelMesh& mm : m->meshes)
      EXPECT_GT(frontFacingShare(*mm.mesh), 0.99) << e.path() << " " << mm.mesh->name();
  }
  if (files == 0) GTEST_SKIP() << "no committed models";
}

// A triangle with the given indices, for index checks.
GltfMaker triangle(std::vector<uint16_t> indices) {
  GltfMaker g;
  const std::vector<Vec3> pos = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  // A primitive with positions and indices alone. The indices go in unchecked, which lets a test
  // name a vertex beyond the three.
  g.doc["meshes"].push_back({{"primitives",
                              {{{"attributes", {{"POSITION", g.addVec3s(pos)}}},
                                {"indices", g.addUint16(indices, "SCALAR")}}}}});
  g.addNode({{"name", "Tri"}, {"mesh", 0}});
  g.doc["scenes"][0]["nodes"] = {0};
  return g;
}

TEST_F(ModelImportTest, DamagedFilesAreRefusedWithOneClearReason) {
  struct Case {
    const char* what;
    std::function<std::vector<uint8_t>()> make;
    const char* reason;
  };
  // Takes the maker by value and changes its JSON alone. glb() then writes a container whose
  // header and chunk lengths are right, so the edited field is the one thing wrong.
  auto edited = [](GltfMaker g, std::function<void(json&)> edit) {
    edit(g.doc);
    return g.glb();
  };
  const std::vector<Case> cases = {
      {"truncated",
       [] {
         auto b = test::makeSign().glb();
         b.resize(b.size() / 2);
         return b;
       },
       "truncated"},
      {"wrong magic",
       [] {
         auto b = test::makeSign().glb();
         b[0] = 'X';
         return b;
       },
       "wrong magic"},
      {"short header", [] { return std::vector<uint8_t>{'g', 'l', 'T', 'F', 2, 0}; }, "truncated"},
      {"version 1",
       [] {
         auto b = test::makeSign().glb();
         // Offset 4 holds the container's version, apart from asset.version in the JSON, which has
         // a case of its own below.
         test::putU32(b, 4, 1);
         return b;
       },
       "version 1"},
      {"index out of range",
       [] {
         return triangle({0, 1, 5}).glb();
       },
       "index 5 is out of range (3 vertices)"},
      {"2 GB buffer",
       [&] {
         // 2147483648 is 2^31, one more than a signed 32-bit int holds. The message must show it
         // unaltered, though the file itself stays small.
         return edited(test::makeSign(),
                       [](json& d) { d["buffers"][0]["byteLength"] = 2147483648u; });
       },
       "declares 2147483648 bytes"},
      {"view past its buffer",
       [&] {
         // View 0 is the picture, added before any box data; 1 MiB is far more than the whole
         // buffer.
         return edited(test::makeSign(),
                       [](json& d) { d["bufferViews"][0]["byteLength"] = 1u << 20; });
       },
       "runs past the end of buffer 0"},
      {"accessor past its view",
       [&] { return edited(test::makeSign(), [](json& d) { d["accessors"][1]["count"] = 5000; }); },
       "run past the end of its view"},
      {"huge stride",
       [&] {
         // View 1 holds the post's positions. 2^40 cut down to 32 bits would be 0, so the check
         // has to see the full value.
         return edited(test::makeSign(),
                       [](json& d) { d["bufferViews"][1]["byteStride"] = 1ull << 40; });
       },
       "byteStride"},
      {"missing texture file",
       [&] {
         return edited(test::makeSign(), [](json& d) {
           d["images"][0] = {{"uri", "missing.png"}};
         });
       },
       "texture file \"missing.png\": cannot be opened"},
      {"image outside the folder",
       [&] {
         return edited(test::makeSign(), [](json& d) {
           d["images"][0] = {{"uri", "../secret.png"}};
         });
       },
       "is not a file beside the model"},
      {"texture without image",
       [&] { return edited(test::makeSign(), [](json& d) { d["textures"][0]["source"] = 9; }); },
       "names image 9"},
      {"two parents",
       [&] {
         // Node 1, the post, already has node 2 as its child, so naming 2 under node 0 as well
         // gives it two parents.
         return edited(test::makeSign(), [](json& d) { d["nodes"][0]["children"] = {1, 2}; });
       },
       "more than one parent"},
      {"scene names no node",
       [&] { return edited(test::makeSign(), [](json& d) { d["scenes"][0]["nodes"] = {7}; }); },
       "names node 7"},
      {"material out of range",
       [&] {
         return edited(test::makeSign(),
                       [](json& d) { d["meshes"][0]["primitives"][0]["material"] = 40; });
       },
       "names material 40"},
      {"joint out of range",
       [&] {
         // Two joints allow the numbers 0 and 1, but the right leg's vertices still carry joint 2.
         return edited(test::makeWalker(), [](json& d) { d["skins"][0]["joints"] = {2, 3}; });
       },
       "names joint 2 of a skin with 2"},
      {"not glTF 2",
       [&] { return edited(test::makeSign(), [](json& d) { d["asset"]["version"] = "1.0"; }); },
       "not a glTF 2.0 file"},
      {"not a model at all",
       [] {
         return std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'};
       },
       "nor glTF JSON"},
      {"key count mismatch",
       [&] {
         // The hips' sampler has 4 output values; giving it the legs' time accessor leaves them
         // against 3 keys.
         return edited(test::makeWalker(), [](json& d) {
           d["animations"][0]["samplers"][2]["input"] = d["animations"][0]["samplers"][0]["input"];
         });
       },
       "values for 3 keys"},
  };
  for (const Case& c : cases) {
    // A fresh string per case keeps an earlier message from satisfying a later check, and EXPECT
    // lets the other cases run on after a failure.
    std::string error;
    EXPECT_FALSE(import(c.make(), error, root_.string() + "/models")) << c.what;
    EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
  }
}

TEST_F(ModelImportTest, ABadModelNamedByASceneLogsOnceAndBuildsNothing) {
  auto bytes = test::makeSign().glb();
  // Cut from the end, so the header stays intact and declares 40 bytes more than the file has.
  bytes.resize(bytes.size() - 40);
  write("models/broken.glb", bytes);
  // Must exist before the scene is loaded to catch the messages logged during it.
  LogCapture log;
  Engine engine;
  Scene& s = engine.newScene("S");
  auto r = SceneLoader::loadString(
      s, R"({"objects": [{"name": "Sign", "model": "models/broken.glb"}]})", "t.json");
  GameObject* o = s.findByPath("Sign");
  // A model that fails to load does not stop the object from being created; it just gets no child
  // nodes.
  ASSERT_TRUE(o);
  EXPECT_EQ(o->childCount(), 0u);
  int modelErrors = 0;
  for (const LogEntry& e : log.entries())
    if (e.level == LogLevel::Error && e.message.find("broken.glb") != std::string::npos)
      ++modelErrors;
  EXPECT_TRUE(log.containsSubstring(
      "Resources: cannot load Model \"models/broken.glb\": the file is truncated"));
  EXPECT_GE(r.errorCount, 1);
  // The loader's message and the scene file's own, naming the object and the field.
  EXPECT_EQ(modelErrors, 2);
}

}  // namespace
}  // namespace eng
