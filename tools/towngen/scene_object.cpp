/*
 * Serialises a scene object and its descendants to ordered JSON by recursion, writing optional
 * fields only when they differ from their defaults, so a reader has to assume those same defaults.
 */
#include "tools/towngen/scene_object.h"

#include "tools/towngen/json_format.h"

namespace towngen {

namespace {

nlohmann::ordered_json vec(const Vec3d& v) {
  return nlohmann::ordered_json::array({round3(v.x), round3(v.y), round3(v.z)});
}

}  // namespace

nlohmann::ordered_json SceneObject::toJson() const {
  nlohmann::ordered_json j;
  j["name"] = name;
  if (!model.empty()) j["model"] = model;
  if (!nodes.empty()) j["nodes"] = nodes;
  if (!tag.empty()) j["tag"] = tag;
  if (layer != 0) j["layer"] = layer;
  if (!active) j["active"] = false;
  if (isStatic) j["static"] = true;
  if (position.x != 0 || position.y != 0 || position.z != 0) j["position"] = vec(position);
  // Rotation is rounded before the zero test, so an angle that rounds to nothing is left out;
  // position is tested unrounded.
  Vec3d r{round3(rotation.x), round3(rotation.y), round3(rotation.z)};
  if (r.x != 0 || r.y != 0 || r.z != 0) j["rotation"] = vec(r);
  if (scale.x != 1 || scale.y != 1 || scale.z != 1) j["scale"] = vec(scale);
  if (!components.empty()) j["components"] = components;
  if (!children.empty()) {
    nlohmann::ordered_json c = nlohmann::ordered_json::array();
    for (const SceneObject& child : children) c.push_back(child.toJson());
    j["children"] = std::move(c);
  }
  return j;
}

}  // namespace towngen
