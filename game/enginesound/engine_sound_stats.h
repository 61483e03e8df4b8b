#pragma once
// What the engine-sound mixers of a run did, for the run report's "sound" section: counted by
// every mixer as it works (a few additions per frame), reported when the report is written.
#include <cstdint>

namespace eng {
class ReportSection;
}

namespace game {

struct EngineSoundStats {
  int mixers = 0;             // mixers created
  int64_t layersCreated = 0;  // layer sources created (a band becoming audible)
  int64_t layerUpdates = 0;   // layer volume and pitch updates (audible layers only)
  int liveLayersMax = 0;      // the most live layer sources of one mixer at one time
};

EngineSoundStats& engineSoundStats();
// The mixers' keys of the "sound" section.
void fillEngineSoundReport(eng::ReportSection& section);

}  // namespace game
