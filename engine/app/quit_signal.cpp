#include "engine/app/quit_signal.h"

#include <csignal>

namespace eng {
namespace {

volatile std::sig_atomic_t gSignalled = 0;

extern "C" void onQuitSignal(int signal) {
  if (gSignalled) {
    // Asked twice: the user wants out now.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    return;
  }
  gSignalled = 1;
}

}  // namespace

void installQuitSignals() {
  gSignalled = 0;
  std::signal(SIGINT, onQuitSignal);
  std::signal(SIGTERM, onQuitSignal);
}

bool quitSignalled() {
  return gSignalled != 0;
}

}  // namespace eng
