/*
 * Forwards the frame loop's events to the shared PreferenceStore and keeps no state of its own.
 */
#include "engine/app/prefs_module.h"

#include "engine/core/time.h"
#include "engine/prefs/preference_store.h"

namespace eng {

void PrefsModule::endFrame() {
  PreferenceStore::instance().tick(Time::realtimeSinceStartup());
}
void PrefsModule::sceneLoaded(Scene&) {
  PreferenceStore::instance().onSceneLoad();
}
void PrefsModule::applicationPaused(bool paused) {
  // Resuming is ignored; only going into pause reaches the store.
  if (paused) PreferenceStore::instance().onPause();
}
void PrefsModule::applicationQuitting() {
  PreferenceStore::instance().onQuit();
}

}  // namespace eng
