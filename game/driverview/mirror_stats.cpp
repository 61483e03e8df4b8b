/*
 * Creates the scene's mirror counters on first request and reports them.
 */
#include "game/driverview/mirror_stats.h"

#include <memory>

namespace game {

// The callback reads the counters when it runs, through a reference to the heap-held service.
MirrorStats& MirrorStats::of(eng::Scene& scene) {
  if (MirrorStats* s = scene.service<MirrorStats>()) return *s;
  MirrorStats& stats = scene.addService(std::make_unique<MirrorStats>());
  stats.report_ = eng::RunReport::addSection("mirrors", [&stats](eng::ReportSection& section) {
    section.set("mirrors", static_cast<int64_t>(stats.mirrors));
    section.set("renders", static_cast<int64_t>(stats.renders));
  });
  return stats;
}

}  // namespace game
