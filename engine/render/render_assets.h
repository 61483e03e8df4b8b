#pragma once
// Resource loaders of the renderer:
//   "Texture"  image files (PNG, JPEG, BMP, TGA) under the asset root;
//   "Mesh"     built-in shapes "Primitives/Box", "Primitives/Sphere", "Primitives/Cylinder",
//              "Primitives/Capsule", "Primitives/Plane", "Primitives/Quad";
//   "Material" JSON files: {"shader": "Standard", "color": [r, g, b, a],
//              "mainTexture": "textures/x.png", "colors": {"_EmissionColor": [...]},
//              "floats": {"_Glossiness": 0.3}, "textures": {"_EmissionMap": "..."},
//              "blend": "opaque" | "alpha" | "additive"};
//   render textures: a "Texture" whose path ends in ".rendertexture" is a JSON file
//              {"width": 256, "height": 256, "depth": 24, "filter": "bilinear"} (depth 0, 16,
//              24 or 32 bits; filter "point" or "bilinear"). A camera draws into it through
//              its "targetTexture", and a UI image ("sprite") or a material ("mainTexture",
//              "textures") shows it: every user of the path shares the one texture (the
//              minimap, the mirrors). Scene files may also declare them inline (see below).
#include <memory>
#include <string>

namespace eng {

class Material;
class Texture;

class RenderAssets {
 public:
  static void registerLoaders();
  // Builds a material from JSON text; null with `error` set when it is malformed.
  static std::shared_ptr<Material> materialFromJson(const std::string& text,
                                                    const std::string& name, std::string& error);
  static constexpr const char* kRenderTextureExtension = ".rendertexture";
  static constexpr int kMaxRenderTextureSize = 8192;  // pixels a side
  // Builds a render target from a declaration; null with `error` set when it is malformed.
  static std::shared_ptr<Texture> renderTextureFromJson(const std::string& text,
                                                        const std::string& name,
                                                        std::string& error);
};

}  // namespace eng
