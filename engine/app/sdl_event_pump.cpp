/*
 * Empties the SDL queue at each frame begin and routes the events: quit and focus changes go to
 * the engine, text to the current event system, and each event to the input backend if there is
 * one.
 */
#include "engine/app/sdl_event_pump.h"

#include <SDL.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/input/sdl_input_backend.h"
#include "engine/ui/event_system.h"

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
    // Typed text reaches the focused input field; Backspace, Return and Escape edit it.
    if (EventSystem* ui = EventSystem::current()) {
      if (e.type == SDL_TEXTINPUT) ui->typeText(e.text.text);
      // SDL reports editing keys as key presses, not as text, so they are turned into control
      // characters here.
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_BACKSPACE) ui->typeText("\b");
      if (e.type == SDL_KEYDOWN &&
          (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER))
        ui->typeText("\n");
      if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) ui->typeText("\x1b");
    }
    // Not an else branch: a key that edited text reaches the input backend too.
    if (input_) input_->handleEvent(e);
  }
}

}  // namespace eng
