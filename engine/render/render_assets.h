#pragma once
// Resource loaders of the renderer:
//   "Texture"  image files (PNG, JPEG, BMP, TGA) under the asset root;
//   "Mesh"     built-in shapes "Primitives/Box", "Primitives/Sphere", "Primitives/Cylinder",
//              "Primitives/Capsule", "Primitives/Plane", "Primitives/Quad";
//   "Material" JSON files: {"shader": "Standard", "color": [r, g, b, a],
//              "mainTexture": "textures/x.png", "colors": {"_EmissionColor": [...]},
//              "floats": {"_Glossiness": 0.3}, "textures": {"_EmissionMap": "..."},
//              "blend": "opaque" | "alpha" | "additive"}.
#include <memory>
#include <string>

namespace eng {

class Material;

class RenderAssets {
 public:
  static void registerLoaders();
  // Builds a material from JSON text; null with `error` set when it is malformed.
  static std::shared_ptr<Material> materialFromJson(const std::string& text,
                                                    const std::string& name, std::string& error);
};

}  // namespace eng
