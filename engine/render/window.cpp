/*
 * Wraps an SDL2 window and its OpenGL context, from start-up to orderly teardown. create() brings
 * up the video system, the window and the context in that order, and any failure after the first
 * step lets the destructor undo what exists so far. The driver name decides early whether the
 * window is offscreen, and the resolution, full-screen and swap methods branch on that flag. The
 * full-screen and vertical-sync members hold the last accepted state, so their getters need no SDL
 * call.
 */
#include "engine/render/window.h"

#include <SDL2/SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "engine/core/log.h"

namespace eng {

std::unique_ptr<Window> Window::create(const WindowSettings& s) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    Log::error(std::string("Window: cannot start the video system: ") + SDL_GetError());
    return nullptr;
  }
  // Made only after the video system has started, since the destructor always calls
  // SDL_QuitSubSystem and must match one successful start.
  std::unique_ptr<Window> w(new Window());
  const char* driver = SDL_GetCurrentVideoDriver();
  w->driver_ = driver ? driver : "";
  w->offscreen_ = w->driver_ == "offscreen" || w->driver_ == "dummy";

  // SDL reads these attributes when it creates the window and context, so they must be set before
  // both.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (s.hidden || w->offscreen_) flags |= SDL_WINDOW_HIDDEN;
  if (s.resizable) flags |= SDL_WINDOW_RESIZABLE;
  if (s.fullScreen && !w->offscreen_) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  w->window_ = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                std::max(1, s.width), std::max(1, s.height), flags);
  if (!w->window_) {
    Log::error(std::string("Window: cannot open a window: ") + SDL_GetError());
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    Log::error(std::string("Window: no OpenGL 3.3 core context: ") + SDL_GetError());
    return nullptr;
  }
  SDL_GL_MakeCurrent(w->window_, static_cast<SDL_GLContext>(w->context_));
  // libepoxy encodes the version as major * 10 + minor, so 3.3 is 33. The query needs a current
  // context, hence its place after SDL_GL_MakeCurrent.
  if (epoxy_gl_version() < 33) {
    Log::error("Window: OpenGL " + std::to_string(epoxy_gl_version() / 10) + "." +
               std::to_string(epoxy_gl_version() % 10) + " is older than the 3.3 needed");
    return nullptr;
  }
  w->fullScreen_ = s.fullScreen && !w->offscreen_;
  // Setting the swap interval also needs the current context. The result may be lower than the
  // setting asked for.
  w->setVSyncCount(s.vSyncCount);
  return w;
}

Window::~Window() {
  // The context goes before its window, and the video system last. The null checks cover a
  // create() that stopped halfway.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

int Window::width() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return w;
}

int Window::height() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return h;
}

std::vector<Resolution> Window::supportedResolutions() const {
  std::vector<Resolution> out;
  // SDL returns a negative index on failure; display 0 is used then.
  int display = std::max(0, SDL_GetWindowDisplayIndex(window_));
  int n = SDL_GetNumDisplayModes(display);
  for (int i = 0; i < n; ++i) {
    SDL_DisplayMode m;
    if (SDL_GetDisplayMode(display, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
    Resolution r{m.w, m.h, m.refresh_rate};
    // The refresh rate is part of the comparison, so 1920 x 1080 at 60 Hz and at 144 Hz are both
    // kept.
    if (std::find(out.begin(), out.end(), r) == out.end()) out.push_back(r);
  }
  // Reached when SDL reports no modes or an error, as a count of zero or below skips the loop.
  // These entries have refresh rate 0, meaning unknown.
  if (out.empty()) {
    for (Resolution r : {Resolution{1920, 1080}, Resolution{1600, 900}, Resolution{1366, 768},
                         Resolution{1280, 1024}, Resolution{1280, 720}, Resolution{1024, 768},
                         Resolution{800, 600}, Resolution{640, 480}}) {
      out.push_back(r);
    }
  }
  std::sort(out.begin(), out.end(), [](const Resolution& a, const Resolution& b) {
    if (a.width != b.width) return a.width > b.width;
    if (a.height != b.height) return a.height > b.height;
    return a.refreshRate > b.refreshRate;
  });
  return out;
}

// The size is in window units, unlike width() and height(), which give drawable pixels; the two
// can differ on high-DPI screens.
Resolution Window::currentResolution() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_DisplayMode m;
  int rate = SDL_GetWindowDisplayMode(window_, &m) == 0 ? m.refresh_rate : 0;
  return {w, h, rate};
}

bool Window::setResolution(int width, int height, bool fullScreen) {
  if (width <= 0 || height <= 0) {
    Log::warning("Window: refused resolution " + std::to_string(width) + " x " +
                 std::to_string(height));
    return false;
  }
  if (offscreen_) {
    // The offscreen surface keeps the size it was made with (a resized window would draw
    // into a surface that no longer matches it); the full-screen request is remembered.
    fullScreen_ = fullScreen;
    return width == this->width() && height == this->height();
  }
  // Leaves full screen first so that the new size applies to an ordinary window.
  if (fullScreen_ && !fullScreen) setFullScreen(false);
  SDL_SetWindowSize(window_, width, height);
  if (fullScreen) {
    SDL_DisplayMode mode;
    // The display mode must be chosen before entering full screen, because SDL_WINDOW_FULLSCREEN
    // switches the screen to the window's mode. SDL picks the closest mode available.
    if (SDL_GetWindowDisplayMode(window_, &mode) == 0) {
      mode.w = width;
      mode.h = height;
      SDL_SetWindowDisplayMode(window_, &mode);
    }
    setFullScreen(true);
  }
  // Reads the size back, since the window system may not grant the request. In full screen the
  // size is not compared.
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  return fullScreen_ || (w == width && h == height);
}

bool Window::setFullScreen(bool fullScreen) {
  if (offscreen_) {
    // No display to fill: the request is remembered so that settings read back as written.
    fullScreen_ = fullScreen;
    return true;
  }
  // This is a real mode switch, whereas create() uses the desktop variant, which keeps the desktop
  // resolution. The flag changes only after SDL succeeds.
  if (SDL_SetWindowFullscreen(window_, fullScreen ? SDL_WINDOW_FULLSCREEN : 0) != 0) {
    Log::warning(std::string("Window: cannot change full screen: ") + SDL_GetError());
    return false;
  }
  fullScreen_ = fullScreen;
  return true;
}

int Window::setVSyncCount(int count) {
  count = std::clamp(count, 0, 2);
  // A refused 2 is retried as 1, and if that fails too the count becomes 0 with a warning. An
  // input of 5 is clamped to 2 first; a failed request for 0 still stores 0.
  if (SDL_GL_SetSwapInterval(count) != 0 && count > 0) {
    if (count == 2 && SDL_GL_SetSwapInterval(1) == 0) {
      count = 1;
    } else {
      Log::warning(std::string("Window: vertical sync is not available: ") + SDL_GetError());
      count = 0;
    }
  }
  vSync_ = count;
  return vSync_;
}

void Window::setCursorVisible(bool visible) {
  SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

bool Window::isCursorVisible() const {
  return SDL_ShowCursor(SDL_QUERY) == SDL_ENABLE;
}

void Window::setTitle(const std::string& title) {
  SDL_SetWindowTitle(window_, title.c_str());
}

void Window::swapBuffers() {
  // An offscreen surface has nothing to swap, and a software rasteriser then never hands the
  // frame's commands over: they pile up (memory grows by the frame) until something reads
  // pixels. A flush per frame submits them as a swap would.
  if (offscreen_) glFlush();
  SDL_GL_SwapWindow(window_);
}

void Window::makeCurrent() {
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
}

}  // namespace eng
