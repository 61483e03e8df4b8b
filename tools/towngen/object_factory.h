#pragma once
// Shorthands for the shapes the town is made of: boxes laid on the ground plane along a
// heading, and small parts placed in their parent's frame.
#include <string>

#include "tools/towngen/component_schema.h"
#include "tools/towngen/footprint.h"
#include "tools/towngen/scene_object.h"
#include "tools/towngen/vec2.h"

namespace towngen {

// A box centred at (centre, yCentre) whose local z runs along `heading`. `size` is (across,
// height, along) in metres. With `solid` it gets a static collider; `tag` names its ground
// and `surface` is the collider's surface material (resource path).
SceneObject makeBox(std::string name, Vec2 centre, double yCentre, Vec2 heading, Vec3d size,
                    const std::string& material, bool solid, std::string tag = {},
                    const std::string& surface = {});
// A part in its parent's frame (no turn): position and size in metres.
SceneObject makePart(std::string name, schema::Primitive shape, Vec3d position, Vec3d size,
                     const std::string& material, bool solid);
// An empty marker object: a place later systems look up by name.
SceneObject makeMarker(std::string name, Vec2 position, double y, Vec2 heading);

// What a box made by makeBox covers on the ground.
Footprint footprintOf(Vec2 centre, Vec2 heading, double across, double along);

// A point expressed in the frame of an object at `origin` facing `heading`.
Vec3d toLocal(Vec2 origin, Vec2 heading, Vec2 point, double y);

}  // namespace towngen
