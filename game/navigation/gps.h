#pragma once
// Minimap GPS: the player's icon on the minimap and guidance along a route through the town's
// waypoint graph (the `PointEdit` children of this object, flattened into `points`).
//
// Guidance starts with `LigarGPS` (origin, destination). Every 0.1 s it drops the waypoints the
// player has passed and searches again from the nearest waypoint when that one lies ahead
// within 60° of the heading; it switches itself off within `distanciadestino` of the
// destination. The search's rules are kept exactly (see route_search.h).
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/run_report.h"
#include "engine/math/types.h"
#include "game/navigation/nearest_waypoint.h"
#include "game/navigation/route_search.h"
#include "game/navigation/waypoint_graph.h"

namespace game {

class RouteDrawer;

// One authored waypoint as stored in the GPS.
struct Point {
  int origin = 0;               // kept from authoring; nothing reads it
  std::vector<int> neighbours;  // indices of the waypoints reachable from this one
  eng::Vec3 position{0, 0, 0};
  int weight = 0;
  void visit(eng::FieldVisitor& v);
};

class GPS : public eng::Component {
  ENG_COMPONENT(GPS, eng::Component)

 public:
  // Authoring display settings: cleared or unused at run time.
  float gizmoSize = 1;
  bool mostrarGizmos = true;
  float alturaAutomatica = 1;
  eng::Handle<eng::GameObject> DirectionalGizmo;

  eng::Handle<eng::GameObject> playerReal;   // the player in the world
  eng::Handle<eng::GameObject> playerIcone;  // the player's icon on the minimap
  std::vector<Point> points;                 // the authored graph
  float distanciadestino = 20;               // arrival distance, m

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void awake() override;
  void start() override;
  void update() override;

  // Rebuilds `points` from the `PointEdit` children, in child order.
  void LoadGPSData();
  void LigarGPS(eng::GameObject* origin, eng::GameObject* destination);
  // Switches guidance off and hides the route.
  void DesligarGPS();
  // Searches from waypoint `start` to `destination`; stores and draws the route and returns it
  // (waypoint indices, start first), or returns an empty route when there is none.
  const std::vector<int>& FindRoute(int start, int destination);
  // Squared distance between two waypoints, fraction dropped.
  int64_t CalcularDistancia(int a, int b) const;
  // The waypoint nearest a position (lowest index on ties), -1 without waypoints.
  int FindNearestPoint(eng::Vec3 position) const { return nearest_.find(position); }

  bool guidanceOn() const { return gpsAtivado_; }
  const std::vector<int>& route() const { return rota_; }
  const nav::WaypointGraph& graph() const { return graph_; }

  // What the guidance did in this run, for the run report.
  struct Stats {
    int searches = 0;
    double totalSearchMicros = 0;
    double maxSearchMicros = 0;
    float routeLengthM = 0;  // length of the last route found
  };
  const Stats& stats() const { return stats_; }

 private:
  void buildGraph();
  void drawRoute();
  void hideRoute();

  eng::Handle<eng::GameObject> origemT_, destinoT_;
  nav::WaypointGraph graph_;
  nav::RouteSearch search_;
  nav::NearestWaypoint nearest_;
  std::vector<int> rota_;
  std::vector<eng::Vec3> linePoints_;
  eng::Handle<RouteDrawer> routeDrawer_;
  float tempo_ = 0;
  float limiteTempo_ = 0.1f;
  bool gpsAtivado_ = false;
  float distanciadestinosqr_ = 400;
  bool built_ = false;
  Stats stats_;
  eng::ReportRegistration report_;  // last: its final fill reads the stats above
};

}  // namespace game
