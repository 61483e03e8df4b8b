#pragma once
// Which engine modules the game runs with, and their component types.
#include <memory>
#include <string>

#include "engine/math/types.h"

namespace eng {

class Engine;
class Renderer;
class UiModule;
}  // namespace eng
struct SDL_Window;
namespace eng {

// Registers the component types and resource loaders of every engine module.
void registerEngineTypes();

// Creates the engine modules: real backends (window, renderer, sound) for a windowed run,
// null backends for a headless one, and hooks them into the engine in their frame order.
class EngineModules {
 public:
  // `wantPixels`: a headless run that still renders (for a screenshot). `realSound`: a
  // headless run that still plays through OpenAL (a sound capture).
  EngineModules(bool headless, const std::string& title, bool wantPixels, bool realSound = false);
  ~EngineModules();
  void addTo(Engine& engine);
  SDL_Window* sdlWindow() const;
  UiModule& ui();
  Renderer& renderer();
  Vec2 screenSize() const;  // pixels
  // "openal" or "null": the sound backend in use.
  const char* audioBackendName() const;
  // Renders the current scene into a PNG (through the offscreen driver when headless).
  bool screenshot(Engine& engine, const std::string& file);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace eng
