/*
 * Registers the physics component types with the component registry and hands Resources a loader
 * for surface materials. The loader starts from a PhysicMaterial with default values, names it
 * after its path, and overwrites just the numbers that the matching JSON file provides.
 */
#include "engine/physics/register_physics.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/resources.h"
#include "engine/core/type_info.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/box_collider_2d.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/circle_collider_2d.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/mesh_collider.h"
#include "engine/physics/physic_material.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/sphere_collider.h"
#include "engine/physics/terrain.h"
#include "engine/physics/terrain_collider.h"
#include "engine/physics/wheel_collider.h"

namespace eng {

namespace {

// A surface material file: {"dynamicFriction": 0.6, "staticFriction": 0.6, "bounciness": 0}
// (every key optional). The path names the material; identity is what game code compares.
std::shared_ptr<void> loadMaterial(const std::string& path, std::string& error) {
  auto m = std::make_shared<PhysicMaterial>();
  m->name = path;
  std::ifstream in(Resources::filePath(path, ".json"));
  if (!in) return m;  // a name alone makes a material with default values
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions turned off, malformed text comes back as a discarded value. The check below
  // also refuses well-formed JSON of another kind, such as an array, since the key lookups need an
  // object.
  nlohmann::json j = nlohmann::json::parse(text.str(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return nullptr;
  }
  // A missing key, or a value that is not a number such as a quoted 0.6, leaves the material's
  // default in place without an error.
  auto number = [&](const char* key, float& out) {
    if (j.contains(key) && j[key].is_number()) out = j[key].get<float>();
  };
  number("dynamicFriction", m->dynamicFriction);
  number("staticFriction", m->staticFriction);
  number("bounciness", m->bounciness);
  return m;
}

}  // namespace

void registerPhysicsTypes() {
  ComponentRegistry::add<Rigidbody>();
  ComponentRegistry::add<Collider>();
  ComponentRegistry::add<BoxCollider>();
  ComponentRegistry::add<SphereCollider>();
  ComponentRegistry::add<CapsuleCollider>();
  ComponentRegistry::add<MeshCollider>();
  ComponentRegistry::add<TerrainCollider>();
  ComponentRegistry::add<WheelCollider>();
  ComponentRegistry::add<Terrain>();
  ComponentRegistry::add<ConfigurableJoint>();
  ComponentRegistry::add<Rigidbody2D>();
  ComponentRegistry::add<Collider2D>();
  ComponentRegistry::add<BoxCollider2D>();
  ComponentRegistry::add<CircleCollider2D>();
  Resources::registerLoader(PhysicMaterial::kAssetKind, loadMaterial);
}

}  // namespace eng
