#pragma once
// The screen as game code sees it: the list of resolutions, the current one, full screen, the
// cursor and vertical sync, all through this one facade, applied at once. A windowed run sets
// a backend over its window; without one (headless runs, tests) the screen is a remembered
// one with the common desktop sizes, so menus that list and pick resolutions work the same.
//
// The list is ascending (smallest first): menus take the last entry as the largest, and the
// full options menu's default is entry 7. Main thread only.
#include <vector>

namespace eng {

struct DisplayMode {
  int width = 0;        // pixels
  int height = 0;       // pixels
  int refreshRate = 0;  // Hz, 0 when unknown
  bool operator==(const DisplayMode&) const = default;
};

// What a real screen does with the facade's requests (the app implements it over the window).
class ScreenBackend {
 public:
  virtual ~ScreenBackend() = default;
  virtual std::vector<DisplayMode> displayModes() const = 0;  // any order, duplicates allowed
  virtual DisplayMode current() const = 0;
  // True when the change took.
  virtual bool applyResolution(int width, int height, bool fullScreen) = 0;
  virtual bool applyFullScreen(bool fullScreen) = 0;
  virtual void applyCursorVisible(bool visible) = 0;
  // Returns the count in force (a driver may refuse 2, or any).
  virtual int applyVSyncCount(int count) = 0;
};

class Screen {
 public:
  // Ascending by width, then height, then refresh rate; no duplicates; never empty.
  static std::vector<DisplayMode> resolutions();
  static DisplayMode currentResolution();
  static int width() { return currentResolution().width; }
  static int height() { return currentResolution().height; }
  // A size of at most 16384 pixels a side; false (and a warning) otherwise or when refused.
  static bool setResolution(int width, int height, bool fullScreen);

  static bool fullScreen();
  static bool setFullScreen(bool fullScreen);
  static bool cursorVisible();
  static void setCursorVisible(bool visible);
  // 0 off, 1 every refresh, 2 every second refresh (clamped); returns the count in force.
  static int vSyncCount();
  static int setVSyncCount(int count);

  // Not owned; null returns to the remembered screen. A new backend gets the cursor, full
  // screen and vertical sync in force.
  static void setBackend(ScreenBackend* backend);
  static ScreenBackend* backend();
  // The remembered screen's common sizes (640 x 480 ... 1920 x 1080), ascending.
  static const std::vector<DisplayMode>& commonResolutions();
  // Back to the remembered screen at 1280 x 720, windowed, cursor shown, vertical sync 1.
  static void reset();
};

}  // namespace eng
