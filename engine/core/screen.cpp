/*
 * Keeps one process-wide record of the screen settings and passes changes on to a backend when one
 * is set. Without a backend, the size is simply remembered, so the same calls still succeed.
 * Requests that the backend can refuse are recorded only after it accepts them, which keeps the
 * stored flags in step with the window. The backend pointer is borrowed and never deleted here.
 */
#include "engine/core/screen.h"

#include <algorithm>
#include <string>

#include "engine/core/log.h"

namespace eng {
namespace {

constexpr int kMaxSide = 16384;  // pixels; beyond any display and any GL surface limit

struct ScreenState {
  ScreenBackend* backend = nullptr;
  DisplayMode remembered{1280, 720, 0};
  bool fullScreen = false;
  bool cursorVisible = true;
  int vSyncCount = 1;
};

ScreenState& state() {
  static ScreenState s;
  return s;
}

bool ascending(const DisplayMode& a, const DisplayMode& b) {
  if (a.width != b.width) return a.width < b.width;
  if (a.height != b.height) return a.height < b.height;
  return a.refreshRate < b.refreshRate;
}

}  // namespace

const std::vector<DisplayMode>& Screen::commonResolutions() {
  static const std::vector<DisplayMode> common = {{640, 480, 0},  {800, 600, 0},   {1024, 768, 0},
                                                  {1280, 720, 0}, {1280, 1024, 0}, {1366, 768, 0},
                                                  {1600, 900, 0}, {1920, 1080, 0}};
  return common;
}

std::vector<DisplayMode> Screen::resolutions() {
  std::vector<DisplayMode> modes;
  if (ScreenBackend* b = state().backend) modes = b->displayModes();
  // Unusable modes go before the empty test, so a backend that reports nothing but zero sizes
  // still gets the common list.
  std::erase_if(modes, [](const DisplayMode& m) { return m.width <= 0 || m.height <= 0; });
  if (modes.empty()) modes = commonResolutions();
  std::sort(modes.begin(), modes.end(), ascending);
  // unique() drops only neighbouring duplicates, so it relies on the sort, which compares the same
  // three fields as operator==.
  modes.erase(std::unique(modes.begin(), modes.end()), modes.end());
  return modes;
}

DisplayMode Screen::currentResolution() {
  if (ScreenBackend* b = state().backend) return b->current();
  return state().remembered;
}

bool Screen::setResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) {
    Log::warning("Screen: refused resolution " + std::to_string(width) + " x " +
                 std::to_string(height));
    return false;
  }
  ScreenState& s = state();
  if (s.backend) {
    if (!s.backend->applyResolution(width, height, fullScreen)) return false;
  } else {
    // Written only without a backend; a size applied through a backend is not what
    // currentResolution() gives after that backend is removed.
    s.remembered = {width, height, 0};
  }
  s.fullScreen = fullScreen;
  return true;
}

bool Screen::fullScreen() {
  return state().fullScreen;
}

bool Screen::setFullScreen(bool fullScreen) {
  ScreenState& s = state();
  // Repeating the current mode succeeds without reaching the backend.
  if (s.fullScreen == fullScreen) return true;
  if (s.backend && !s.backend->applyFullScreen(fullScreen)) return false;
  s.fullScreen = fullScreen;
  return true;
}

bool Screen::cursorVisible() {
  return state().cursorVisible;
}

void Screen::setCursorVisible(bool visible) {
  ScreenState& s = state();
  s.cursorVisible = visible;
  if (s.backend) s.backend->applyCursorVisible(visible);
}

int Screen::vSyncCount() {
  return state().vSyncCount;
}

int Screen::setVSyncCount(int count) {
  ScreenState& s = state();
  count = std::clamp(count, 0, 2);
  // Stores what the backend reports, not the request: asking for 5 clamps to 2, and a backend
  // answering 1 leaves 1.
  s.vSyncCount = s.backend ? s.backend->applyVSyncCount(count) : count;
  return s.vSyncCount;
}

void Screen::setBackend(ScreenBackend* backend) {
  ScreenState& s = state();
  s.backend = backend;
  if (!backend) return;
  backend->applyCursorVisible(s.cursorVisible);
  if (s.fullScreen) backend->applyFullScreen(true);
  s.vSyncCount = backend->applyVSyncCount(s.vSyncCount);
}

ScreenBackend* Screen::backend() {
  return state().backend;
}

void Screen::reset() {
  // Also forgets the backend, without calling it.
  state() = ScreenState{};
}

}  // namespace eng
