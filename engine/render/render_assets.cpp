/*
 * Turns asset paths and JSON text into textures, meshes and materials. registerLoaders() ties one
 * load function to each asset kind; these read the file and, for JSON, pass its text to the public
 * builders, which can also be called with text directly. Failure is reported as a null result with
 * a message in error. A material loads its textures through Resources, so one texture that does
 * not load fails the whole material.
 */
#include "engine/render/render_assets.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/resources.h"
#include "engine/core/scene_loader.h"
#include "engine/render/material.h"
#include "engine/render/primitive_mesh.h"
#include "engine/render/texture.h"

namespace eng {

namespace {
using nlohmann::json;

// Writes out only after every element has passed. Three numbers get alpha 1, so [1, 0.5, 0]
// becomes (1, 0.5, 0, 1); values are not limited to 0 ... 1.
bool readColor(const json& j, Color& out) {
  if (!j.is_array() || j.size() < 3 || j.size() > 4) return false;
  for (const auto& e : j)
    if (!e.is_number()) return false;
  out = {j[0].get<float>(), j[1].get<float>(), j[2].get<float>(),
         j.size() == 4 ? j[3].get<float>() : 1.0f};
  return true;
}

// Tries the path as written first, then the extensions in order, so a .png wins over a .jpg of the
// same name. The error_code overload keeps a failed file query from throwing.
std::string existingFile(const std::string& path) {
  for (const char* ext : {"", ".png", ".jpg", ".jpeg", ".tga", ".bmp"}) {
    std::string f = Resources::filePath(path, ext);
    std::error_code ec;
    if (std::filesystem::is_regular_file(f, ec)) return f;
  }
  return {};
}

}  // namespace

std::shared_ptr<Texture> RenderAssets::renderTextureFromJson(const std::string& text,
                                                             const std::string& name,
                                                             std::string& error) {
  // With exceptions switched off, malformed text comes back as a discarded value, which the next
  // line tests.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "a render texture is a JSON object {\"width\": ..., \"height\": ..., \"depth\": ...}";
    return nullptr;
  }
  // Compares in 64 bits before narrowing: 4294967552 would otherwise turn into 256 and pass. A
  // value written as 256.0 is not an integer to the parser and is refused.
  auto size = [&](const char* key, int& out) {
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer() || it->get<int64_t>() < 1 ||
        it->get<int64_t>() > kMaxRenderTextureSize) {
      error = std::string("\"") + key + "\" must be a whole number of pixels, 1 ... " +
              std::to_string(kMaxRenderTextureSize);
      return false;
    }
    out = static_cast<int>(it->get<int64_t>());
    return true;
  };
  // Width and height are required; depth keeps 24 when the field is absent.
  int width = 0, height = 0, depth = 24;
  if (!size("width", width) || !size("height", height)) return nullptr;
  if (auto d = j.find("depth"); d != j.end()) {
    if (!d->is_number_integer() || (d->get<int64_t>() != 0 && d->get<int64_t>() != 16 &&
                                    d->get<int64_t>() != 24 && d->get<int64_t>() != 32)) {
      error = "\"depth\" must be 0 (no depth buffer), 16, 24 or 32 bits";
      return nullptr;
    }
    depth = static_cast<int>(d->get<int64_t>());
  }
  FilterMode filter = FilterMode::Bilinear;
  if (auto f = j.find("filter"); f != j.end()) {
    std::string v = f->is_string() ? f->get<std::string>() : "";
    if (v == "point")
      filter = FilterMode::Point;
    else if (v == "bilinear")
      filter = FilterMode::Bilinear;
    else {
      error = "\"filter\" must be \"point\" or \"bilinear\"";
      return nullptr;
    }
  }
  // Unknown keys are errors, so a misspelt optional field such as "dept" is reported instead of
  // quietly leaving the default in place.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "width" && it.key() != "height" && it.key() != "depth" &&
        it.key() != "filter") {
      error = "unknown render texture field \"" + it.key() + "\"";
      return nullptr;
    }
  }
  // Created only once every field has been checked, so a bad declaration allocates no render
  // target.
  auto t = Texture::createRenderTarget(width, height, depth, name);
  t->setFilterMode(filter);
  t->setWrapMode(WrapMode::Clamp);
  return t;
}

namespace {

bool endsWith(const std::string& s, const std::string& suffix) {
  // The length test must come first, since the subtraction on the next line would wrap for a
  // string shorter than the suffix.
  return s.size() >= suffix.size() &&
         s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::shared_ptr<void> loadTexture(const std::string& path, std::string& error) {
  // The extension alone decides between a JSON declaration and an image file; both are the same
  // asset kind.
  if (endsWith(path, RenderAssets::kRenderTextureExtension)) {
    std::ifstream in(Resources::filePath(path));
    if (!in) {
      error = "no render texture file '" + path + "'";
      return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    auto t = RenderAssets::renderTextureFromJson(text.str(), path, error);
    // Puts the path in front of the builder's message, which does not mention it.
    if (!t) error = "render texture '" + path + "': " + error;
    return t;
  }
  std::string file = existingFile(path);
  if (file.empty()) {
    error = "no image file for texture '" + path + "'";
    return nullptr;
  }
  auto t = std::make_shared<Texture>(1, 1, path);
  if (!t->loadFile(file)) {
    error = "'" + file + "' is not a readable image";
    return nullptr;
  }
  return t;
}

// Names are compared whole and with case, and "Cube" is a second name for the box. Each call
// builds a new mesh with the default sizes of PrimitiveMesh.
std::shared_ptr<void> loadMesh(const std::string& path, std::string& error) {
  static const std::pair<const char*, PrimitiveType> kinds[] = {
      {"Primitives/Box", PrimitiveType::Box},
      {"Primitives/Cube", PrimitiveType::Box},
      {"Primitives/Sphere", PrimitiveType::Sphere},
      {"Primitives/Cylinder", PrimitiveType::Cylinder},
      {"Primitives/Capsule", PrimitiveType::Capsule},
      {"Primitives/Plane", PrimitiveType::Plane},
      {"Primitives/Quad", PrimitiveType::Quad},
  };
  for (const auto& [name, type] : kinds) {
    if (path == name) return PrimitiveMesh::create(type);
  }
  error = "mesh '" + path + "' is neither a built-in primitive nor a known mesh";
  return nullptr;
}

std::shared_ptr<void> loadMaterial(const std::string& path, std::string& error) {
  // The path may be given with or without its .json ending.
  std::ifstream in(Resources::filePath(path, path.ends_with(".json") ? "" : ".json"));
  if (!in) {
    error = "no material file for '" + path + "'";
    return nullptr;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  return RenderAssets::materialFromJson(ss.str(), path, error);
}
}  // namespace

std::shared_ptr<Material> RenderAssets::materialFromJson(const std::string& text,
                                                         const std::string& name,
                                                         std::string& error) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "material '" + name + "' is not a JSON object";
    return nullptr;
  }
  const Shader* shader = Shader::standard();
  if (j.contains("shader")) {
    // The type test runs before get(), which would throw on a non-string. The assignment inside
    // the condition makes a failed lookup, a null shader, take the same error path.
    if (!j["shader"].is_string() || !(shader = Shader::find(j["shader"].get<std::string>()))) {
      error = "material '" + name + "': unknown shader";
      return nullptr;
    }
  }
  auto m = std::make_shared<Material>(shader, name);
  Color c;
  if (j.contains("color")) {
    if (!readColor(j["color"], c)) {
      error = "material '" + name + "': field color is not [r, g, b(, a)]";
      return nullptr;
    }
    m->setColor(c);
  }
  // Sets error itself on both failures, so callers only have to return null when it does. field
  // appears only in the message.
  auto texture = [&](const json& v, const std::string& field) -> std::shared_ptr<Texture> {
    if (!v.is_string()) {
      error = "material '" + name + "': field " + field + " is not a texture path";
      return nullptr;
    }
    auto t = Resources::load<Texture>(v.get<std::string>());
    if (!t) error = "material '" + name + "': texture '" + v.get<std::string>() + "' did not load";
    return t;
  };
  if (j.contains("mainTexture")) {
    auto t = texture(j["mainTexture"], "mainTexture");
    if (!t) return nullptr;
    m->setMainTexture(t);
  }
  // Tiling and offset of the main texture: a long road repeats its lane-marking tile.
  for (const char* key : {"mainTextureScale", "mainTextureOffset"}) {
    // An absent key leaves the value the material was created with.
    if (!j.contains(key)) continue;
    const json& v = j[key];
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) {
      error = "material '" + name + "': field " + key + " is not [u, v]";
      return nullptr;
    }
    Vec2 uv(v[0].get<float>(), v[1].get<float>());
    // Converted to a string because comparing two char pointers would compare addresses, not text.
    if (std::string(key) == "mainTextureScale")
      m->params().mainTextureScale = uv;
    else
      m->params().mainTextureOffset = uv;
  }
  // The named properties are applied after the short forms above, so an entry for the same
  // property is the one written last.
  if (j.contains("colors") && j["colors"].is_object()) {
    for (auto& [k, v] : j["colors"].items()) {
      if (!readColor(v, c)) {
        error = "material '" + name + "': colour " + k + " is not [r, g, b(, a)]";
        return nullptr;
      }
      m->setColor(k, c);
    }
  }
  if (j.contains("floats") && j["floats"].is_object()) {
    for (auto& [k, v] : j["floats"].items()) {
      if (!v.is_number()) {
        error = "material '" + name + "': float " + k + " is not a number";
        return nullptr;
      }
      m->setFloat(k, v.get<float>());
    }
  }
  if (j.contains("textures") && j["textures"].is_object()) {
    for (auto& [k, v] : j["textures"].items()) {
      auto t = texture(v, k);
      if (!t) return nullptr;
      m->setTexture(k, t);
    }
  }
  // Without this field the material keeps the blend mode it was constructed with.
  if (j.contains("blend")) {
    std::string b = j["blend"].is_string() ? j["blend"].get<std::string>() : "";
    if (b == "opaque") {
      m->setBlendMode(BlendMode::Opaque);
    } else if (b == "alpha") {
      m->setBlendMode(BlendMode::AlphaBlend);
    } else if (b == "additive") {
      m->setBlendMode(BlendMode::Additive);
    } else {
      error = "material '" + name + "': blend is not opaque, alpha or additive";
      return nullptr;
    }
  }
  return m;
}

void RenderAssets::registerLoaders() {
  Resources::registerLoader(Texture::kAssetKind, loadTexture);
  // The section passes path first and text second, while the builder takes the text first and uses
  // the path as the texture's name. The cast to void still shares ownership, so the texture is
  // destroyed as a Texture.
  SceneLoader::registerDeclarationSection(
      "renderTextures", Texture::kAssetKind,
      [](const std::string& path, const std::string& text, std::string& error) {
        return std::static_pointer_cast<void>(renderTextureFromJson(text, path, error));
      });
  Resources::registerLoader(Mesh::kAssetKind, loadMesh);
  Resources::registerLoader(Material::kAssetKind, loadMaterial);
}

}  // namespace eng
