#pragma once
// What the scene's rear-view mirrors did, for the run report's "mirrors" section
// (docs/report.md): how many mirrors there are and how many pictures their cameras drew.
#include "engine/core/run_report.h"
#include "engine/core/scene.h"

namespace game {

class MirrorStats : public eng::SceneService {
 public:
  static MirrorStats& of(eng::Scene& scene);

  int mirrors = 0;  // mirrors that started
  int renders = 0;  // mirror pictures drawn

 private:
  eng::ReportRegistration report_;
};

}  // namespace game
