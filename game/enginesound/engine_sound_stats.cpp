/*
 * Keeps one set of counters shared by the mixers of a run and copies them into a report section on
 * request.
 */
#include "game/enginesound/engine_sound_stats.h"

#include "engine/core/run_report.h"

namespace game {

EngineSoundStats& engineSoundStats() {
  // Created on the first call, then shared.
  static EngineSoundStats stats;
  return stats;
}

void fillEngineSoundReport(eng::ReportSection& s) {
  const EngineSoundStats& st = engineSoundStats();
  s.set("mixers", st.mixers);
  s.set("mixerLayersCreated", st.layersCreated);
  s.set("mixerLayerUpdates", st.layerUpdates);
  s.set("mixerLiveLayersMax", st.liveLayersMax);
}

}  // namespace game
