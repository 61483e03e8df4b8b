#include "tools/towngen/places_builder.h"

#include <algorithm>

#include "tools/towngen/object_factory.h"

namespace towngen {

using schema::Primitive;

SceneObject PlacesBuilder::buildTerminal() {
  SceneObject root("Terminal");
  root.isStatic = true;
  const TerminalPlace& t = ctx_.places.terminal();
  if (!t.present) return root;
  const NetEdge& e = ctx_.net.edges()[t.edge];
  const double kh = ctx_.town.kerbHeight, sg = sideSign(t.side);
  // The canopy over the platform: bays of the canopy model side by side, columns along the
  // platform's back edge and the roof reaching to the bay, so that the bus's mirrors clear it.
  const double roofHeight = 3.4;
  const double platformWidth = 2 * t.platform.halfAcross, depth = platformWidth - 0.6;
  const int bays = std::max(1, static_cast<int>((t.s1 - t.s0 - 6) / kCanopyBay));
  const double len = bays * kCanopyBay;
  Vec2 roofAt = t.platform.centre;
  SceneObject& shelter = root.add(makeMarker("Shelter", roofAt, kh, e.dir));
  // Solid where it stands: the roof slab and the columns (the model only draws).
  SceneObject roof("Roof");
  roof.position = {0, roofHeight + 0.1, 0};
  roof.scale = {depth, 0.2, len};
  schema::addSolid(roof, Primitive::Box);
  shelter.add(std::move(roof));
  const double backX = sg * (0.5 * depth - 0.15);
  for (int i = 0; i <= bays; ++i) {
    SceneObject post("Post" + std::to_string(i));
    post.position = {backX, 0.5 * roofHeight, -0.5 * len + kCanopyBay * i};
    post.scale = {0.16, roofHeight, 0.16};
    schema::addSolid(post, Primitive::Box);
    shelter.add(std::move(post));
  }
  SceneObject& look = shelter.add(SceneObject("Canopy"));
  for (int i = 0; i < bays; ++i) {
    SceneObject bay("Bay" + std::to_string(i));
    bay.model =
        i + 1 < bays ? "models/town_terminal_canopy.glb" : "models/town_terminal_canopy_end.glb";
    bay.position = {0, 0, -0.5 * len + kCanopyBay * (i + 0.5)};
    // The model's front (+z) faces the bay, its length (x) runs along the platform.
    bay.rotation = {0, t.side == Side::Right ? -90.0 : 90.0, 0};
    bay.scale = {1, 1, depth / kCanopyModelDepth};
    look.add(std::move(bay));
  }
  ctx_.solids.push_back(footprintOf(roofAt, e.dir, platformWidth - 0.6, len));
  double h = t.buildingHeight;
  // The solid box; the town model draws the building facing the street, with shop fronts.
  SceneObject building("Building");
  building.position = {t.building.centre.x, 0.5 * (h + Levels::kSlabBottom), t.building.centre.z};
  building.rotation = {0, e.dir.yawDegrees(), 0};
  building.scale = {2 * t.building.halfAcross, h - Levels::kSlabBottom, 2 * t.building.halfAlong};
  schema::addSolid(building, Primitive::Box);
  root.add(std::move(building));
  TownModel::Building shell;
  shell.group = "Terminal";
  shell.centre = t.building.centre;
  shell.facing = e.right * -sg;
  shell.frontage = 2 * t.building.halfAlong;
  shell.depth = 2 * t.building.halfAcross;
  shell.height = h;
  shell.facade = BuildingStyle::Facade::Shops;
  shell.colour = "#d9cfb8";
  shell.awning = 2;
  model_.addBuilding(shell);
  ctx_.solids.push_back(t.building);
  return root;
}

SceneObject PlacesBuilder::buildGarage() {
  SceneObject root("Garage");
  root.isStatic = true;
  const GaragePlace& g = ctx_.places.garage();
  if (!g.present) return root;
  // Built in a frame whose +z points from the gate into the garage.
  root.position = {g.gate.x, 0, g.gate.z};
  root.rotation = {0, g.inward.yawDegrees(), 0};
  const double w = 2 * g.building.halfAlong, d = 2 * g.building.halfAcross, h = g.height;
  const double gate = g.gateWidth, wall = kWall, bottom = Levels::kSlabBottom;
  const double wallH = h - bottom, wallY = 0.5 * (h + bottom);
  const std::string m = ctx_.materials.concrete();
  SceneObject floor("Floor");
  floor.tag = "Asphalt";
  floor.position = {0, 0.5 * bottom, 0.5 * d};
  schema::drawPrimitive(floor, Primitive::Box, {w, -bottom, d}, ctx_.materials.asphalt(w, d));
  schema::addSolid(floor, Primitive::Box, ctx_.materials.surface(TownMaterials::Ground::Asphalt));
  root.add(floor);
  root.add(
      makePart("BackWall", Primitive::Box, {0, wallY, d - 0.5 * wall}, {w, wallH, wall}, m, true));
  root.add(makePart("LeftWall", Primitive::Box, {-0.5 * (w - wall), wallY, 0.5 * d},
                    {wall, wallH, d}, m, true));
  root.add(makePart("RightWall", Primitive::Box, {0.5 * (w - wall), wallY, 0.5 * d},
                    {wall, wallH, d}, m, true));
  double pier = 0.5 * (w - gate);
  root.add(makePart("FrontLeft", Primitive::Box, {-0.5 * (gate + pier), wallY, 0.5 * wall},
                    {pier, wallH, wall}, m, true));
  root.add(makePart("FrontRight", Primitive::Box, {0.5 * (gate + pier), wallY, 0.5 * wall},
                    {pier, wallH, wall}, m, true));
  root.add(makePart("Lintel", Primitive::Box, {0, 0.5 * (h + kGateHeight), 0.5 * wall},
                    {gate, h - kGateHeight, wall}, m, true));
  root.add(makePart("Roof", Primitive::Box, {0, h + 0.15, 0.5 * d}, {w + 0.4, 0.3, d + 0.4},
                    ctx_.materials.roof(), true));
  ctx_.solids.push_back(g.building);
  return root;
}

SceneObject PlacesBuilder::shelter(const StopPlace& s) {
  // At the back of the pavement, upstream of the sign: the kerb in front of it stays clear for
  // the bus's doors and the passengers boarding, and the shelter's open front and the floor
  // in front of its bench leave room for those who wait.
  const NetEdge& e = ctx_.net.edges()[s.edge];
  const double sg = sideSign(s.side), kh = ctx_.town.kerbHeight;
  const double fromKerb = e.desc.pavementWidth - 0.1 - 0.5 * kShelterDepth;
  const Vec2 along = s.heading;
  const Vec2 at = s.kerbPoint - along * kShelterBehindSign + e.right * (sg * fromKerb);
  SceneObject o("Shelter");
  o.position = toLocal(s.stopPoint, s.heading, at, kh);
  // The model's front (+z) faces the road.
  o.rotation = {0, s.side == Side::Right ? -90.0 : 90.0, 0};
  o.model = "models/town_bus_shelter.glb";
  // Solid where it is closed: the back wall with its posts, the map panel's end.
  SceneObject back("BackWall");
  back.position = {0, 1.3, -0.5 * kShelterDepth + 0.04};
  schema::addSolidBox(back, {kShelterLength + 0.08, 2.6, 0.1});
  o.add(std::move(back));
  SceneObject end("MapEnd");
  end.position = {-0.5 * kShelterLength, 1.3, -0.3};
  schema::addSolidBox(end, {0.1, 2.6, 0.9});
  o.add(std::move(end));
  SceneObject roof("Roof");
  roof.position = {0, 2.6, 0.1};
  schema::addSolidBox(roof, {kShelterLength + 0.3, 0.1, kShelterDepth + 0.5});
  o.add(std::move(roof));
  ctx_.solids.push_back(footprintOf(at, along, kShelterDepth, kShelterLength));
  return o;
}

SceneObject PlacesBuilder::buildPlaces() {
  SceneObject places("Places");
  places.isStatic = true;
  const double kh = ctx_.town.kerbHeight;
  const TerminalPlace& t = ctx_.places.terminal();
  if (t.present) {
    SceneObject& term =
        places.add(makeMarker("Terminal", t.bay.centre, Levels::kRoadTop, t.heading));
    Vec2 half = t.heading * t.bay.halfAlong;
    term.add(SceneObject("BayStart")).position =
        toLocal(t.bay.centre, t.heading, t.bay.centre - half, 0);
    term.add(SceneObject("BayEnd")).position =
        toLocal(t.bay.centre, t.heading, t.bay.centre + half, 0);
  }
  SceneObject& stops = places.add(SceneObject("Stops"));
  for (const StopPlace& s : ctx_.places.stops()) {
    SceneObject& stop = stops.add(makeMarker(s.id, s.stopPoint, Levels::kRoadTop, s.heading));
    stop.add(SceneObject("Kerb")).position = toLocal(s.stopPoint, s.heading, s.kerbPoint, kh);
    // The stop sign on the pavement, its board across the pavement so that it reads along the
    // street; its pole collides.
    SceneObject& sign = stop.add(SceneObject("Sign"));
    sign.position = toLocal(s.stopPoint, s.heading, s.signPoint, kh);
    sign.rotation = {0, s.side == Side::Right ? 0.0 : 180.0, 0};  // the board away from the road
    sign.model = "models/town_stop_sign.glb";
    schema::addSolidBox(sign, {0.08, 2.9, 0.08});
    sign.components.back()["center"] = nlohmann::ordered_json::array({0, 1.45, 0});
    stop.add(shelter(s));
  }
  const GaragePlace& g = ctx_.places.garage();
  if (g.present) {
    SceneObject& gate = places.add(makeMarker("GarageGate", g.gate, Levels::kRoadTop, g.inward));
    gate.add(SceneObject("Approach")).position = {0, 0, -(TownPlaces::kGarageApron + 4)};
    gate.add(SceneObject("Inside")).position = {0, 0, 0.5 * (2 * g.building.halfAcross)};
  }
  const StartPlace& start = ctx_.places.mainStreetStart();
  if (start.present)
    places.add(makeMarker("MainStreetStart", start.position, Levels::kRoadTop, start.heading));
  SceneObject& pois = places.add(SceneObject("POIs"));
  for (const PoiPlace& p : ctx_.places.pois())
    pois.add(makeMarker(p.id, p.position, Levels::kRoadTop, {0, 1}));
  return places;
}

SceneObject PlacesBuilder::buildBusSpawn() {
  const TerminalPlace& t = ctx_.places.terminal();
  if (t.present) return makeMarker("BusSpawn", t.spawn, Levels::kRoadTop, t.heading);
  // Without a terminal, the start of the first lane.
  const Lane& l = ctx_.net.lanes().front();
  return makeMarker("BusSpawn", l.start, Levels::kRoadTop, l.direction());
}

}  // namespace towngen
