/*
 * Builds the scene objects for route guidance: the waypoint graph, the destination markers, the
 * player's icon with its overhead camera, and the screen canvas with the map and its buttons. They
 * are separate trees that find each other through "@" name strings, so a name changed in one
 * method must be changed wherever another refers to it. Waypoints and destinations come from the
 * build context's network and places.
 */
#include "tools/towngen/gps_builder.h"

#include <string>

#include "tools/towngen/component_schema.h"
#include "tools/towngen/object_factory.h"

namespace towngen {

namespace {
// Waypoints sit this far above the road, where the minimap camera sees the route line above
// the road surface.
constexpr double kRouteLift = 0.3;
constexpr double kRouteWidth = 3.0;          // m, about a lane
constexpr double kMinimapHeight = 150.0;     // m above the icon
constexpr double kMinimapHalfHeight = 90.0;  // m of town from the icon to the map's edge
}  // namespace

SceneObject GpsBuilder::buildGps(const std::string& player) const {
  SceneObject gps("GPS");
  MaterialSpec look;
  look.base = "gps_route";
  look.colour = look.emission = "#1e90ff";
  look.glossiness = 0;
  // Besides returning the path that the drawer needs, this registers the look with the shared
  // library, which is what gets its material file generated.
  const std::string material = ctx_.materials.library().use(look);
  gps.components.push_back(schema::gps("@" + player, "@PlayerIcon"));
  gps.components.push_back(schema::routeDrawer(material, kRouteWidth));
  const std::vector<Waypoint>& waypoints = ctx_.net.waypoints();
  for (size_t i = 0; i < waypoints.size(); ++i) {
    const Waypoint& w = waypoints[i];
    SceneObject p("P" + std::to_string(i));
    // The network's town coordinates serve directly as the child's local position, which holds
    // only while the GPS object stays at the origin, unturned and unscaled.
    const Vec3d at{w.position.x, Levels::kRoadTop + kRouteLift, w.position.z};
    p.position = at;
    std::vector<std::string> links;
    // Links go by index, so the child names must follow the network's waypoint order: a next list
    // of 4 and 7 gives "@GPS/P4#PointEdit" and "@GPS/P7#PointEdit". A link may name a child that
    // is added later.
    for (int next : w.next) links.push_back("@GPS/P" + std::to_string(next) + "#PointEdit");
    p.components.push_back(schema::pointEdit(static_cast<int>(i), at, links));
    gps.add(std::move(p));
  }
  return gps;
}

SceneObject GpsBuilder::buildDestinations() const {
  SceneObject list("GPSDestinations");
  // The id becomes the marker's name, which the canvas buttons look up. Places of interest get a
  // fixed +z heading, while stops pass on their own.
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
  // Turned by 45 degrees, the square shows a corner forwards. Its half diagonal is about 1.98, so
  // it spans z 2.52 to 6.48, overlaps the body's front end at 3.5 and is about as wide as the
  // body.
  tip.rotation = {0, 45, 0};
  schema::drawPrimitive(tip, schema::Primitive::Box, {2.8, 0.2, 2.8}, material, false);
  // The minimap camera: high above the icon, looking down, the icon's forward at the top.
  SceneObject& camera = icon.add(SceneObject("MinimapCamera"));
  camera.position = {0, kMinimapHeight, 0};
  camera.rotation = {90, 0, 0};
  camera.components.push_back(
      schema::minimapCamera(kMinimapTexture, kMinimapHalfHeight, kMinimapHeight + 20));
  return icon;
}

SceneObject GpsBuilder::buildMinimapCanvas(const std::string& player) const {
  SceneObject canvas("MinimapCanvas");
  canvas.components.push_back(schema::uiRect(0, 0, 0, 0, 0, 0));
  canvas.components.push_back(schema::screenCanvas(5));
  canvas.components.push_back(schema::gpsButtons("@" + player, "@GPS#GPS"));
  SceneObject& frame = canvas.add(SceneObject("Frame"));
  frame.components.push_back(schema::uiRect(1, 1, -16, -16, 236, 236));
  frame.components.push_back(schema::uiImage("#10161f"));
  SceneObject& map = frame.add(SceneObject("Map"));
  // The map leaves a border of 6 inside the 236 frame. With 90 m from the icon to the edge, 180 m
  // of town fill 224 units, about 1.24 per metre.
  map.components.push_back(schema::uiRect(0.5, 0.5, 0, 0, 224, 224));
  map.components.push_back(schema::uiImage("#ffffff", kMinimapTexture));
  // Destination buttons: the places of interest, then the stops.
  double y = -262;
  // Adds a button at the current y, then moves y down by the height of 30 plus a gap of 6: -262,
  // -298, -334 and so on. The order of the calls is therefore the order on screen.
  auto button = [&](const std::string& id, const std::string& label) {
    SceneObject b("Ir_" + id);
    b.components.push_back(schema::uiRect(1, 1, -16, y, 236, 30));
    b.components.push_back(schema::uiImage("#eeab1c"));
    // The target path must match a marker from buildDestinations, so both methods use the same
    // ids.
    b.components.push_back(
        schema::uiButton("@MinimapCanvas", "AtivarGPS", "LigarGPS", "@GPSDestinations/" + id));
    SceneObject& text = b.add(SceneObject("Text"));
    text.components.push_back(schema::uiRect(0.5, 0.5, 0, 0, 236, 30));
    text.components.push_back(schema::uiText(label, 16, "#1a1408"));
    canvas.add(std::move(b));
    y -= 36;
  };
  for (const PoiPlace& poi : ctx_.places.pois()) button(poi.id, poi.name);
  for (const StopPlace& stop : ctx_.places.stops()) button(stop.id, "Parada " + stop.name);
  SceneObject& off = canvas.add(SceneObject("DesligarGPS"));
  // Takes the y left by the last destination button, so it must be built after both loops.
  off.components.push_back(schema::uiRect(1, 1, -16, y, 236, 30));
  off.components.push_back(schema::uiImage("#5a6470"));
  off.components.push_back(schema::uiButton("@MinimapCanvas", "AtivarGPS", "DesligarGPS", ""));
  SceneObject& text = off.add(SceneObject("Text"));
  text.components.push_back(schema::uiRect(0.5, 0.5, 0, 0, 236, 30));
  text.components.push_back(schema::uiText("Desligar GPS", 16, "#ffffff"));
  return canvas;
}

}  // namespace towngen
