#pragma once
// The town's traffic network, written from the road graph: one traffic path per lane chain
// (lanes joined through corners, where there is no choice), one short connecting path per
// turn a junction allows (straight, right, left; U-turns only at dead ends, around a turning
// loop), crossings that lead from each chain's end into its connecting paths and from each
// connecting path into the next chain, slow-down points before stop lines and in turns,
// traffic lights with signal heads and red stop boxes at every signalled approach (every car
// stops for them), spawners
// along the chains, and the scene's traffic budget.
//
// Layers (they keep the AI cars' sensor rays to what they must see): 9 vehicles, 10 signal
// stop boxes, 11 trigger volumes the rays must not see (spawn boxes).
#include <string>
#include <vector>

#include "tools/towngen/build_context.h"
#include "tools/towngen/scene_object.h"

namespace towngen {

class TrafficBuilder {
 public:
  static constexpr int kVehicleLayer = 9;
  static constexpr int kSignalLayer = 10;
  static constexpr int kTriggerLayer = 11;
  static constexpr double kPointSpacing = 12;  // m, most between points along a lane
  static constexpr double kEntryOffset = 6;    // m after the pad edge: a chain's first point
  // The points of the slow zone before a junction: metres before the stop line, limit in km/h
  // and DistanceMultiple.
  struct SlowPoint {
    double before;
    int speed;
    double reach;
  };
  static constexpr SlowPoint kSlowZone[] = {
      {36, 30, 5}, {26, 20, 4}, {18, 15, 3}, {11, 15, 2}, {5, 15, 2}};
  // Limits through a junction. A car does not speed up past the limit of the point it drives
  // to, and brakes near a point it comes to too fast; a point it passes still too fast is
  // taken as passed.
  static constexpr int kRightTurnSpeed = 15;      // km/h
  static constexpr int kLeftTurnSpeed = 20;       // km/h
  static constexpr int kStraightSpeed = 30;       // km/h over a junction
  static constexpr int kLoopSpeed = 15;           // km/h around a dead end's turning loop
  static constexpr double kRightTurnRadius = 10;  // m, of the lane arc in a right turn
  static constexpr double kArcSpacing = 3.5;      // m, most between points round a turn
  static constexpr double kStraightSpacing = 8;   // m, most between points over a junction
  // The branch point, past the stop line: a car waiting at the red stop box is too far from
  // it to take it, so it stays on the approach while it waits.
  static constexpr double kCrossingPastStopLine = 3;  // m
  static constexpr double kSpawnHeight = 0.75;        // m: AI templates' origin above the road
  static constexpr int kLightPhaseSeconds = 10;
  static constexpr int kMaxCars = 30;
  static constexpr double kSpawnMaxDistance = 400;  // m
  static constexpr double kMinSpawnChainLength = 40;

  explicit TrafficBuilder(BuildContext& ctx) : ctx_(ctx) {}
  SceneObject build();

  // The AI vehicle templates every spawner may create; the first is twice as likely.
  static const std::vector<std::string>& vehicleTemplates();

 private:
  struct PointSpec {
    Vec2 at;
    int maxSpeed = 0;
    double distanceMultiple = 1;
    bool brakeZone = false;
  };
  struct Chain {
    std::string name;
    std::vector<int> lanes;
    std::vector<PointSpec> points;
    int endNode = -1;
    std::vector<int> connectorsOut, connectorsIn;
    double length = 0;
  };
  struct Connector {
    std::string name;
    int node = -1, fromChain = -1, toChain = -1, connection = -1;
    std::vector<PointSpec> points;
  };

  bool breaksChains(int node) const;
  bool sharesCorner(const Chain& a, const Chain& b) const;
  void buildChains();
  void buildConnectors();
  std::vector<PointSpec> lanePoints(int lane, bool first, bool last) const;
  std::vector<PointSpec> turnPoints(int fromLane, int toLane, int turn) const;
  std::vector<PointSpec> loopPoints(int fromLane, int toLane) const;
  std::string pathRef(const std::string& pathName) const;
  std::string pointRef(const std::string& pathName, int index) const;
  SceneObject pathObject(const std::string& name, const std::vector<PointSpec>& points,
                         const std::vector<std::string>& detects,
                         const std::vector<std::string>& crossingTargets) const;
  SceneObject junctions();
  SceneObject signal(int approach, int lane, const std::string& objectPath);
  SceneObject spawners() const;

  BuildContext& ctx_;
  std::vector<Chain> chains_;
  std::vector<int> chainOfFirstLane_;  // lane -> chain starting with it, or -1
  std::vector<int> chainOfLastLane_;   // lane -> chain ending with it, or -1
  std::vector<Connector> connectors_;
};

}  // namespace towngen
