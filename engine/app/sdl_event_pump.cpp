#include "engine/app/sdl_event_pump.h"

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/input/sdl_input_backend.h"

namespace eng {

void SdlEventPump::beginFrame(float) {
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (e.type == SDL_QUIT) {
      closed_ = true;
      engine_.requestQuit();
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      engine_.setPaused(true);
    } else if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
      engine_.setPaused(false);
    }
    if (input_) input_->handleEvent(e);
  }
}

}  // namespace eng
