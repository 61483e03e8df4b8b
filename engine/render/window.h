#pragma once
// The game window: an SDL2 window with an OpenGL 3.3 core context (functions through
// libepoxy). With SDL_VIDEODRIVER=offscreen the same context exists without a display, which
// tests and screenshots use.
#include <memory>
#include <string>
#include <vector>

struct SDL_Window;

namespace eng {

struct Resolution {
  int width = 0;
  int height = 0;
  int refreshRate = 0;  // Hz, 0 when unknown
  bool operator==(const Resolution&) const = default;
};

struct WindowSettings {
  std::string title = "Bus";
  int width = 1280;  // pixels
  int height = 720;
  bool fullScreen = false;
  int vSyncCount = 1;  // 0 off, 1 every refresh, 2 every second refresh
  bool hidden = false;
  bool resizable = true;
};

class Window {
 public:
  // Opens the window and makes its context current; null (and an error in the log) when the
  // video system or a 3.3 core context is not available.
  static std::unique_ptr<Window> create(const WindowSettings& settings);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Size of the drawable surface in pixels (may differ from the window size on high-DPI).
  int width() const;
  int height() const;
  bool isFullScreen() const { return fullScreen_; }
  // True when the video driver has no display (the offscreen driver).
  bool isOffscreen() const { return offscreen_; }
  const std::string& driverName() const { return driver_; }

  // Display modes the screen offers, widest first, without duplicates. A driver that reports
  // none (offscreen) gets the common 16:9 and 4:3 sizes up to 1920 x 1080.
  std::vector<Resolution> supportedResolutions() const;
  Resolution currentResolution() const;
  // Resizes the window and switches full screen on or off; true when the change took.
  bool setResolution(int width, int height, bool fullScreen);
  bool setFullScreen(bool fullScreen);
  // 0 = no vertical sync; 1 or 2 = swap every 1 or 2 refreshes (2 falls back to 1 where the
  // driver refuses it). Returns the count in force.
  int setVSyncCount(int count);
  int vSyncCount() const { return vSync_; }
  void setCursorVisible(bool visible);
  bool isCursorVisible() const;
  void setTitle(const std::string& title);

  // Shows the frame that was drawn (offscreen: submits its drawing).
  void swapBuffers();
  void makeCurrent();
  SDL_Window* sdlWindow() const { return window_; }

 private:
  Window() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool fullScreen_ = false;
  bool offscreen_ = false;
  int vSync_ = 0;
  std::string driver_;
};

}  // namespace eng
