// The bus game: the engine's main loop with the game's component types, telemetry columns and
// the demo drive report.
#include "engine/app/app.h"

int main(int argc, char** argv) {
  eng::AppHooks hooks;
  hooks.defaultScene = "Sample";
  return eng::runApplication(argc, argv, hooks);
}
