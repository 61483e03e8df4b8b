#include "tools/towngen/places_builder.h"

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
  // Shelter over the platform: a roof on a row of posts along its back edge, so that the
  // bus's mirrors clear the front.
  const double roofHeight = 3.4, len = t.s1 - t.s0 - 6;
  const double platformWidth = 2 * t.platform.halfAcross;
  Vec2 roofAt = t.platform.centre;
  SceneObject& shelter = root.add(makeMarker("Shelter", roofAt, kh, e.dir));
  shelter.add(makePart("Roof", Primitive::Box, {0, roofHeight, 0}, {platformWidth - 0.6, 0.15, len},
                       ctx_.materials.concrete(), true));
  double backX = sg * (0.5 * platformWidth - 0.3);
  int posts = static_cast<int>(len / 6) + 1;
  for (int i = 0; i < posts; ++i) {
    double z = -0.5 * len + len * i / (posts - 1);
    shelter.add(makePart("Post" + std::to_string(i), Primitive::Cylinder,
                         {backX, 0.5 * roofHeight, z}, {0.15, roofHeight, 0.15},
                         ctx_.materials.metal(), true));
  }
  ctx_.solids.push_back(footprintOf(roofAt, e.dir, platformWidth - 0.6, len));
  double h = t.buildingHeight;
  root.add(makeBox("Building", t.building.centre, 0.5 * (h + Levels::kSlabBottom), e.dir,
                   {2 * t.building.halfAcross, h - Levels::kSlabBottom, 2 * t.building.halfAlong},
                   ctx_.materials.facade("terminal", "#d9cfb8"), true));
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
