// Minimap GPS guidance (see header).
#include "game/navigation/gps.h"

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/time.h"
#include "game/navigation/point_edit.h"
#include "game/navigation/route_drawer.h"

namespace game {

using eng::field;

namespace {
// Guidance re-searches from the nearest waypoint when it lies within this cosine of the
// heading (60°).
constexpr float kAheadCosine = 0.5f;
// Below this distance the icon and the waypoint count as the same place.
constexpr float kSamePlace = 0.00001f;
}  // namespace

void Point::visit(eng::FieldVisitor& v) {
  field(v, "origin", origin);
  field(v, "neighbours", neighbours);
  field(v, "position", position);
  field(v, "weight", weight);
}

void GPS::awake() {
  // The callback reads stats_ when the report is filled, so it gives the numbers of that moment
  // and not those of awake().
  report_ = eng::RunReport::addSection("gps", [this](eng::ReportSection& s) {
    s.set("searches", stats_.searches);
    // With no searches the mean is reported as 0 instead of dividing by zero.
    s.set("meanSearchMicros", stats_.searches ? stats_.totalSearchMicros / stats_.searches : 0.0);
    s.set("maxSearchMicros", stats_.maxSearchMicros);
    s.set("routeLengthM", stats_.routeLengthM);
  });
}

void GPS::visit(eng::FieldVisitor& v) {
  field(v, "gizmoSize", gizmoSize);
  field(v, "mostrarGizmos", mostrarGizmos);
  field(v, "alturaAutomatica", alturaAutomatica);
  field(v, "DirectionalGizmo", DirectionalGizmo);
  field(v, "playerReal", playerReal);
  field(v, "playerIcone", playerIcone);
  field(v, "points", points);
  field(v, "distanciadestino", distanciadestino);
}

void GPS::operations(eng::OperationList& ops) {
  ops.add("LoadGPSData", this, &GPS::LoadGPSData);
  ops.add("DesligarGPS", this, &GPS::DesligarGPS);
}

void GPS::LoadGPSData() {
  // Children in child order; a child without a waypoint (the drawer's lines) is not one.
  std::vector<PointEdit*> edits;
  for (size_t c = 0; c < gameObject()->childCount(); ++c)
    if (auto* e = gameObject()->child(c)->getComponent<PointEdit>()) edits.push_back(e);
  // Every point starts from defaults, so nothing of an earlier load survives; origin stays 0
  // because it is not copied below.
  points.assign(edits.size(), Point{});
  for (size_t i = 0; i < edits.size(); ++i) {
    const PointEdit& e = *edits[i];
    // Links are stored as the neighbour's own index, while points are numbered by their place in
    // this list, so the two must agree. A waypoint with index 5 at place 3 would receive its links
    // at place 5.
    if (e.index != static_cast<int>(i))
      eng::Log::warning("GPS: waypoint \"" + e.gameObject()->path() + "\" has index " +
                        std::to_string(e.index) + " but is waypoint " + std::to_string(i));
    points[i].position = e.position;
    points[i].weight = e.weight;
    points[i].neighbours.clear();
    for (const eng::Handle<PointEdit>& n : e.neighbours)
      points[i].neighbours.push_back(n ? n->index : -1);  // an unset link is skipped later
  }
}

// Turns points into the graph that the search and the nearest-waypoint grid work on. The children
// are read only when no points were stored. Later changes to points, including a call to
// LoadGPSData(), have no effect on guidance until this runs again.
void GPS::buildGraph() {
  if (points.empty() && gameObject()->childCount() > 0) LoadGPSData();
  std::vector<nav::WaypointGraph::Waypoint> waypoints(points.size());
  for (size_t i = 0; i < points.size(); ++i)
    waypoints[i] = {points[i].position, points[i].weight, points[i].neighbours};
  // The graph must be filled first: the two lines below hand it to search_ and nearest_, and
  // nearest_ keeps a pointer to it and sizes its grid from these positions.
  graph_ = nav::WaypointGraph(waypoints);
  search_.setGraph(&graph_);
  nearest_.build(graph_);
  built_ = true;
}

void GPS::start() {
  rota_.clear();
  routeDrawer_ = getComponent<RouteDrawer>();
  mostrarGizmos = false;
  // Squared once here because update() compares squared distances: 20 m becomes 400. A later
  // change to distanciadestino is not picked up.
  distanciadestinosqr_ = distanciadestino * distanciadestino;
  buildGraph();
}

int64_t GPS::CalcularDistancia(int a, int b) const {
  // An index outside the graph, such as the -1 of a failed lookup, gives 0, the same result as two
  // waypoints at one place.
  if (a < 0 || b < 0 || a >= graph_.size() || b >= graph_.size()) return 0;
  return nav::truncatedCost(graph_.position(a), graph_.position(b));
}

// The returned reference is to rota_ itself, so the next search, a dropped waypoint or switching
// guidance off changes what the caller holds.
const std::vector<int>& GPS::FindRoute(int start, int destination) {
  // Done before the clock starts, so building the graph does not count as search time.
  if (!built_) buildGraph();
  const auto t0 = std::chrono::steady_clock::now();
  const bool found = search_.find(start, destination, rota_);
  const double micros =
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count();
  ++stats_.searches;
  stats_.totalSearchMicros += micros;
  if (micros > stats_.maxSearchMicros) stats_.maxSearchMicros = micros;
  if (!found) {
    // No route: say so and show none, rather than leave the last route standing as if it led
    // to the new destination.
    eng::Log::warning("GPS: no route from waypoint " + std::to_string(start) + " to waypoint " +
                      std::to_string(destination));
    hideRoute();
    return rota_;
  }
  // Sums the straight legs between successive waypoints: (0,0,0), (3,0,4), (3,0,10) gives 5 + 6 =
  // 11. A route of one waypoint has length 0.
  float length = 0;
  for (size_t i = 1; i < rota_.size(); ++i)
    length += glm::length(graph_.position(rota_[i]) - graph_.position(rota_[i - 1]));
  stats_.routeLengthM = length;
  drawRoute();
  return rota_;
}

void GPS::drawRoute() {
  if (!routeDrawer_) return;
  linePoints_.clear();
  // A one-waypoint route has no line; an old line must not stay behind.
  if (rota_.size() > 1)
    for (int i : rota_) linePoints_.push_back(graph_.position(i));
  routeDrawer_->DesenharRota(linePoints_);
}

// Unlike DesligarGPS(), this leaves gpsAtivado_ as it is and also empties the route line's points.
void GPS::hideRoute() {
  rota_.clear();
  if (routeDrawer_) {
    linePoints_.clear();
    routeDrawer_->DesenharRota(linePoints_);
    routeDrawer_->DesativarLinhas();
  }
}

void GPS::LigarGPS(eng::GameObject* origin, eng::GameObject* destination) {
  if (!origin || !destination) {
    eng::Log::warning("GPS: guidance needs an origin and a destination");
    return;
  }
  // Guidance may be asked for before start() has run; without the grid both lookups below would
  // return -1.
  if (!built_) buildGraph();
  origemT_ = origin;
  destinoT_ = destination;
  const int from = nearest_.find(origin->transform().position());
  const int to = nearest_.find(destination->transform().position());
  gpsAtivado_ = true;
  // Must come before FindRoute(), which hides the lines again when there is no route. In the other
  // order a failed search would end with them shown.
  if (routeDrawer_) routeDrawer_->AtivarLinhas();
  FindRoute(from, to);
}

void GPS::DesligarGPS() {
  gpsAtivado_ = false;
  rota_.clear();
  if (routeDrawer_) routeDrawer_->DesativarLinhas();
}

void GPS::update() {
  eng::GameObject* player = playerReal.get();
  eng::GameObject* icon = playerIcone.get();
  if (player && icon) {
    // The icon follows the player even with guidance off. Its position is taken relative to this
    // object: a player at (110,0,50) with the GPS at (100,0,0) puts the icon at (10,0,50).
    icon->transform().setPositionAndRotation(
        player->transform().position() - transform().position(), player->transform().rotation());
  }
  if (!gpsAtivado_) return;
  eng::GameObject* origin = origemT_.get();
  eng::GameObject* destination = destinoT_.get();
  if (!origin || !destination) {
    DesligarGPS();  // what guidance followed is gone
    return;
  }
  const eng::Vec3 here = origin->transform().position();
  // Runs every frame, ahead of the timer below, so the line from the player moves smoothly between
  // route checks.
  if (!rota_.empty() && routeDrawer_)
    routeDrawer_->LinhaPlayer(here, graph_.position(rota_.front()));
  tempo_ += eng::Time::deltaTime();

  // Arrival is tested only once the route is down to its last waypoint or empty, and then every
  // frame. With a radius of 20 m, 15 m away gives 225 < 400 and guidance ends; exactly 20 m does
  // not.
  if (rota_.size() < 2) {
    if (nav::squaredDistance(here, destination->transform().position()) < distanciadestinosqr_) {
      gpsAtivado_ = false;
      if (routeDrawer_) routeDrawer_->DesativarLinhas();
    }
    return;
  }
  // The checks below run at most once per limiteTempo_. With frames of 0.04 s that is every third
  // frame, at 0.12 s, and the surplus is dropped.
  if (tempo_ < limiteTempo_) return;
  tempo_ = 0;
  // Only the nearest waypoint so far; whether it lies ahead is tested below. It is a valid index,
  // since a route of two waypoints means the graph is not empty.
  const int nearestAhead = nearest_.find(here);
  // The icon stands for the player on the minimap; without one, the player itself.
  const eng::Transform& marker = icon ? icon->transform() : origin->transform();
  const eng::Vec3 toNearest = graph_.position(nearestAhead) - marker.position();
  const float len = glm::length(toNearest);
  // On top of the waypoint there is no direction to normalise. The zero vector makes the dot
  // product 0, which fails the test below, so no search starts.
  const eng::Vec3 dir = len < kSamePlace ? eng::Vec3(0) : toNearest / len;
  // A waypoint 45° off the heading gives about 0.71 and passes, one at 70° gives about 0.34 and
  // does not. The second condition avoids repeating the search while the route already starts
  // there.
  if (glm::dot(dir, marker.forward()) > kAheadCosine && nearestAhead != rota_.front()) {
    FindRoute(nearestAhead, nearest_.find(destination->transform().position()));
    return;
  }
  const float toSecond = nav::squaredDistance(marker.position(), graph_.position(rota_[1]));
  const float firstToSecond =
      nav::squaredDistance(graph_.position(rota_[0]), graph_.position(rota_[1]));
  // The first waypoint counts as passed once the marker is nearer to the second than the first is.
  // With waypoints at 0 and 10 on a line, a marker at 2 gives 64 < 100 and drops it; at -1, 121
  // keeps it. One waypoint goes per check, so at least one always remains.
  if (toSecond < firstToSecond) {
    rota_.erase(rota_.begin());
    drawRoute();
  }
}

}  // namespace game
