/*
 * Builds scene objects and their ground geometry from plan positions and headings. The builders
 * add the results to their own groups. A box takes its turn from the heading's yaw, while a part
 * keeps its parent's turn, so its position must already be local.
 */
#include "tools/towngen/object_factory.h"

namespace towngen {

SceneObject makeBox(std::string name, Vec2 centre, double yCentre, Vec2 heading, Vec3d size,
                    const std::string& material, bool solid, std::string tag,
                    const std::string& surface) {
  SceneObject o(std::move(name));
  o.tag = std::move(tag);
  o.position = {centre.x, yCentre, centre.z};
  o.rotation = {0, heading.yawDegrees(), 0};
  schema::drawPrimitive(o, schema::Primitive::Box, size, material);
  if (solid) schema::addSolid(o, schema::Primitive::Box, surface);
  return o;
}

SceneObject makePart(std::string name, schema::Primitive shape, Vec3d position, Vec3d size,
                     const std::string& material, bool solid) {
  SceneObject o(std::move(name));
  o.position = position;
  schema::drawPrimitive(o, shape, size, material);
  if (solid) schema::addSolid(o, shape);
  return o;
}

SceneObject makeMarker(std::string name, Vec2 position, double y, Vec2 heading) {
  SceneObject o(std::move(name));
  o.position = {position.x, y, position.z};
  o.rotation = {0, heading.yawDegrees(), 0};
  return o;
}

// The half extents are stored along first, the reverse of the parameters: 4 across and 20 along
// gives 10, then 2.
Footprint footprintOf(Vec2 centre, Vec2 heading, double across, double along) {
  return {centre, 0.5 * along, 0.5 * across, heading.normalized()};
}

// The heading is normalised so that both dot products are metres; y passes through unchanged.
Vec3d toLocal(Vec2 origin, Vec2 heading, Vec2 point, double y) {
  Vec2 d = point - origin;
  Vec2 h = heading.normalized();
  return {d.dot(h.rightOf()), y, d.dot(h)};
}

}  // namespace towngen
