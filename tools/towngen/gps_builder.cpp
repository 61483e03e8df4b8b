#include "tools/towngen/gps_builder.h"

#include <string>

#include "tools/towngen/component_schema.h"
#include "tools/towngen/object_factory.h"

namespace towngen {

namespace {
// Waypoints sit this far above the road, where the minimap camera sees the route line above
// the road surface.
constexpr double kRouteLift = 0.3;
constexpr double kRouteWidth = 3.0;  // m, about a lane
}  // namespace

SceneObject GpsBuilder::buildGps(const std::string& player) const {
  SceneObject gps("GPS");
  MaterialSpec look;
  look.base = "gps_route";
  look.colour = look.emission = "#1e90ff";
  look.glossiness = 0;
  const std::string material = ctx_.materials.library().use(look);
  gps.components.push_back(schema::gps("@" + player, "@PlayerIcon"));
  gps.components.push_back(schema::routeDrawer(material, kRouteWidth));
  const std::vector<Waypoint>& waypoints = ctx_.net.waypoints();
  for (size_t i = 0; i < waypoints.size(); ++i) {
    const Waypoint& w = waypoints[i];
    SceneObject p("P" + std::to_string(i));
    const Vec3d at{w.position.x, Levels::kRoadTop + kRouteLift, w.position.z};
    p.position = at;
    std::vector<std::string> links;
    for (int next : w.next) links.push_back("@GPS/P" + std::to_string(next) + "#PointEdit");
    p.components.push_back(schema::pointEdit(static_cast<int>(i), at, links));
    gps.add(std::move(p));
  }
  return gps;
}

SceneObject GpsBuilder::buildDestinations() const {
  SceneObject list("GPSDestinations");
  for (const PoiPlace& poi : ctx_.places.pois())
    list.add(makeMarker(poi.id, poi.position, Levels::kRoadTop, {0, 1}));
  for (const StopPlace& stop : ctx_.places.stops())
    list.add(makeMarker(stop.id, stop.stopPoint, Levels::kRoadTop, stop.heading));
  return list;
}

SceneObject GpsBuilder::buildPlayerIcon() const {
  // A flat arrow-like marker on the minimap layer, pointing the way the player faces.
  SceneObject icon("PlayerIcon");
  icon.layer = kMinimapLayer;
  // Shown only with a minimap camera (the only camera that draws the minimap layer).
  icon.active = false;
  MaterialSpec look;
  look.base = "gps_icon";
  look.colour = look.emission = "#ffd400";
  look.glossiness = 0;
  const std::string material = ctx_.materials.library().use(look);
  SceneObject& body = icon.add(SceneObject("Marker"));
  body.layer = kMinimapLayer;
  body.position = {0, 1.0, 0};
  schema::drawPrimitive(body, schema::Primitive::Box, {4, 0.2, 7}, material, false);
  SceneObject& tip = icon.add(SceneObject("Tip"));
  tip.layer = kMinimapLayer;
  tip.position = {0, 1.0, 4.5};
  tip.rotation = {0, 45, 0};
  schema::drawPrimitive(tip, schema::Primitive::Box, {2.8, 0.2, 2.8}, material, false);
  return icon;
}

}  // namespace towngen
