#pragma once
// A traffic path: a scene object whose descendants carry the path's points, in hierarchy
// order (depth first, parents before children). Cars hold an index into `pathPoints`, so the
// list keeps its order while cars use it. The path also names the other paths whose cars its
// own cars treat as obstacles (`pathsDetect`).
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

class TRX_PathPoint;

class TRX_Path : public eng::Component {
  ENG_COMPONENT(TRX_Path, eng::Component)

 public:
  static constexpr const char* kPointTemplate = "Templates/Point";
  static constexpr const char* kTrafficLightTemplate = "Templates/TrafficLight";

  std::vector<eng::Handle<TRX_PathPoint>> pathPoints;  // collected from the children
  bool UpdateRunTime = false;  // recollect every frame (paths that change while running)
  std::vector<eng::Handle<TRX_Path>> pathsDetect;  // paths whose cars count as obstacles
  bool DrawDebugTexts = false;                     // editor display only

  void awake() override;
  void start() override;
  void update() override;
  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;

  // Rebuilds `pathPoints` from the active points of this object and its descendants and
  // makes this path their `PathParent`.
  void UpdatePathPoints();
  // Authoring aids: a new point under the path, a traffic light at the path's position.
  void SpawnPoint();
  void SpawnTrafficLights();

  int pointCount() const { return static_cast<int>(pathPoints.size()); }
  // The point at `index`, or null when out of range or gone.
  TRX_PathPoint* pointAt(int index) const;
  // Index of `point` in `pathPoints`, or -1.
  int indexOf(const TRX_PathPoint* point) const;
  // Whether cars on `other` count as obstacles for the cars of this path.
  bool detects(const TRX_Path* other) const;

 private:
  std::vector<TRX_PathPoint*> scratch_;
};

}  // namespace game
