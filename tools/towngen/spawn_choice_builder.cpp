/*
 * Builds the player's start menu and the volumes that return vehicles from the town's dead ends.
 * starts() gathers positions from the placed garage, terminal, stops and viewpoint;
 * buildSpawnChoice() turns that list into buttons and the matching fields of one component;
 * buildTeleporters() works from the network's end nodes. Both builders bind objects by path
 * strings, so object names and the paths that mention them must change together.
 */
#include "tools/towngen/spawn_choice_builder.h"

#include <cmath>
#include <limits>

#include "tools/towngen/object_factory.h"

namespace towngen {

namespace {

using Json = nlohmann::ordered_json;

// The component's button and position fields, in button order.
constexpr const char* kButtonFields[] = {"Garagem",       "PassosRazos",   "SaoMartins",
                                         "ParadaGuaiuba", "CoraisDePrata", "Ourinhos"};
// Paired with the button fields by index, so both arrays need the same length and order. The
// strings are output keys and must keep their exact spelling.
constexpr const char* kPositionFields[] = {"SpawnGaragem",        "SpawnPassosRazoss",
                                           "SpawnSaoMartinss",    "SpawnParadaGuaiubaa",
                                           "SpawnCoraisdePrataa", "SpawnOurinhoss"};
constexpr size_t kSlots = std::size(kButtonFields);
constexpr size_t kMaxStops = 3;

double round3(double v) {
  return std::round(v * 1000.0) / 1000.0;
}

}  // namespace

// Missing places are skipped and later ones move up, so a start's slot depends on what the town
// has: without a garage, the terminal takes slot 0 and its "Garagem" fields.
std::vector<SpawnChoiceBuilder::Start> SpawnChoiceBuilder::starts() const {
  std::vector<Start> out;
  const RoadNetwork& net = ctx_.net;
  const GaragePlace& g = ctx_.places.garage();
  if (g.present) {
    // On the lane beside the garage, a little before its gate, ready to turn in.
    const int lane = net.kerbLane(g.edge, g.side);
    if (lane >= 0) {
      const Lane& l = net.lanes()[size_t(lane)];
      const NetEdge& e = net.edges()[size_t(g.edge)];
      const Vec2 atGate = e.pointAt(g.at, l.offset);
      // Steps back against the lane's own direction: with the gate at 100 m, a forward lane starts
      // at 88 m and a backward one at 112 m along the edge.
      out.push_back({"Garagem", atGate - l.direction() * kGarageStartBefore, l.direction()});
    }
  }
  const TerminalPlace& t = ctx_.places.terminal();
  if (t.present) out.push_back({t.name, t.spawn, t.heading});
  size_t stops = 0;
  for (const StopPlace& s : ctx_.places.stops()) {
    // Three stops at most, which with garage, terminal and viewpoint fills the six slots exactly.
    if (stops++ == kMaxStops) break;
    out.push_back({"Parada " + s.name, s.stopPoint, s.heading});
  }
  for (const PoiPlace& p : ctx_.places.pois()) {
    if (p.kind != "viewpoint") continue;
    // On the lane that leads up to it, a little before its end, facing the view.
    const Lane* best = nullptr;
    // Picks the lane whose end lies nearest the viewpoint; on a tie the earlier lane stays.
    double bestD = std::numeric_limits<double>::max();
    for (const Lane& l : net.lanes())
      if (const double d = (l.end - p.position).length(); d < bestD) {
        bestD = d;
        best = &l;
      }
    if (best) out.push_back({p.name, best->end - best->direction() * 12.0, best->direction()});
    break;
  }
  if (out.size() > kSlots) out.resize(kSlots);
  return out;
}

SceneObject SpawnChoiceBuilder::buildSpawnChoice(const std::string& player) const {
  SceneObject canvas("SpawnChoiceCanvas");
  canvas.components.push_back(schema::uiRect(0, 0, 0, 0, 0, 0));
  canvas.components.push_back(schema::screenCanvas(5));
  Json choice{{"type", "EscolhaDeSpawn"}, {"Caminhao", "@" + player}};
  Json headings = Json::array();
  const double y0 = Levels::kRoadTop + ctx_.town.player.lift;
  double y = -16;
  // The reference from add() holds only until the canvas gets another child, so the title and each
  // button are completed before the next add().
  SceneObject& title = canvas.add(SceneObject("Title"));
  title.components.push_back(schema::uiRect(0, 1, 16, y, 200, 24));
  title.components.push_back(schema::uiText("Começar em", 16, "#ffffff"));
  y -= 30;
  const std::vector<Start> list = starts();
  for (size_t i = 0; i < list.size(); ++i) {
    const Start& s = list[i];
    const std::string name = std::string("Inicio_") + kButtonFields[i];
    SceneObject& b = canvas.add(SceneObject(name));
    b.components.push_back(schema::uiRect(0, 1, 16, y, 200, 30));
    b.components.push_back(schema::uiImage("#3d7fb8"));
    b.components.push_back(Json{{"type", "Button"}});
    SceneObject& text = b.add(SceneObject("Text"));
    text.components.push_back(schema::uiRect(0.5, 0.5, 0, 0, 200, 30));
    text.components.push_back(schema::uiText(s.label, 16, "#ffffff"));
    // The path repeats the canvas name and the button name set above.
    choice[kButtonFields[i]] = "@SpawnChoiceCanvas/" + name + "#Button";
    choice[kPositionFields[i]] =
        Json::array({round3(s.position.x), round3(y0), round3(s.position.z)});
    headings.push_back(round3(s.heading.yawDegrees()));
    // The first button sits at -16 - 30 = -46, the next at -82, then -118.
    y -= 36;
  }
  choice["headings"] = headings;
  // Attached last, once every button, position and heading has been filled in.
  canvas.components.push_back(choice);
  return canvas;
}

SceneObject SpawnChoiceBuilder::buildTeleporters() const {
  SceneObject root("Teleporters");
  const RoadNetwork& net = ctx_.net;
  const TerminalPlace& t = ctx_.places.terminal();
  // Back at the terminal's bay (or the start of the first lane), dropped like the player.
  Vec2 at = t.present ? t.spawn : net.lanes().front().start;
  // Without a terminal the first lane is read, so the network must then have at least one lane.
  Vec2 heading = t.present ? t.heading : net.lanes().front().direction();
  root.add(makeMarker("Arrival", at, Levels::kRoadTop + ctx_.town.player.lift, heading));
  // -1 matches no edge, so without a terminal every dead end gets a volume.
  const int terminalEdge = t.present ? t.edge : -1;
  for (size_t ni = 0; ni < net.nodes().size(); ++ni) {
    const NetNode& n = net.nodes()[ni];
    if (n.kind != NodeKind::End || n.edges.empty()) continue;
    const NetEdge& e = net.edges()[size_t(n.edges.front())];
    // The dead end beside the terminal is where buses turn round, not the end of the town.
    if (n.edges.front() == terminalEdge) continue;
    // At its `to` end the edge already points out of town; at its `from` end it has to be
    // reversed.
    const Vec2 outward = (e.to == static_cast<int>(ni) ? e.dir : e.dir * -1.0).normalized();
    // Covers the carriageway, both pavements and 2 m more on each side: a half width of 3.5 and a
    // pavement of 2 give 2 * 5.5 + 4 = 15 m.
    const double width = 2 * (e.halfWidth + e.desc.pavementWidth) + 4;
    SceneObject v = makeMarker("Teleporte_" + n.id, n.position + outward * kTeleportPastEnd,
                               Levels::kRoadTop, outward);
    v.layer = kTriggerLayer;
    // The centre is raised by half the height so that the box stands on the object's origin
    // instead of being half sunk.
    v.components.push_back(
        Json{{"type", "BoxCollider"},
             {"isTrigger", true},
             {"center", Json::array({0, kTeleportHeight / 2, 0})},
             {"size", Json::array({round3(width), kTeleportHeight, kTeleportDepth})}});
    v.components.push_back(
        Json{{"type", "Teleporte"}, {"destinos", Json::array({"@Teleporters/Arrival"})}});
    root.add(std::move(v));
  }
  return root;
}

}  // namespace towngen
