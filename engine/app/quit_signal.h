#pragma once
// Ctrl+C and a polite kill (SIGINT, SIGTERM) end the run through the normal quit path, so the
// application-quit callbacks run (the options save), the store commits and the asked-for
// outputs (report, trace, telemetry) are written. A second signal ends the process at once.
namespace eng {

void installQuitSignals();
bool quitSignalled();

}  // namespace eng
