#pragma once
// One object of the scene being generated: what the scene file lists for it. Components are
// kept as JSON made by the component schema (component_schema.h), the only place that knows
// the engine's component and field names.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace towngen {

struct Vec3d {
  double x = 0, y = 0, z = 0;
};

struct SceneObject {
  std::string name;
  std::string tag;  // empty: untagged
  int layer = 0;
  bool active = true;
  // Never moves: the renderer may merge its meshes with its neighbours' (set on the roots of
  // the town's fixed parts; it covers their descendants).
  bool isStatic = false;
  Vec3d position;  // m, local to the parent
  Vec3d rotation;  // Euler degrees (pitch, yaw, roll), local
  Vec3d scale{1, 1, 1};
  std::string model;  // resource path of a model file whose nodes become children, or empty
  // Fields set on the model's nodes, by node path ("Red/Lit": {"active": false}).
  nlohmann::ordered_json nodes = nlohmann::ordered_json::object();
  std::vector<nlohmann::ordered_json> components;
  std::vector<SceneObject> children;

  SceneObject() = default;
  explicit SceneObject(std::string n) : name(std::move(n)) {}
  // Adds a child and returns it (valid until the next child is added).
  SceneObject& add(SceneObject child) {
    children.push_back(std::move(child));
    return children.back();
  }
  // The object as a scene-file entry; fields at their defaults are left out.
  nlohmann::ordered_json toJson() const;
};

}  // namespace towngen
