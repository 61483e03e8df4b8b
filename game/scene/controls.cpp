/*
 * Expands the shared command list once for the key array and once for the visited fields, so both
 * follow the declared order.
 */
#include "game/scene/controls.h"

#include "engine/core/game_object.h"

namespace game {

std::array<eng::KeyCode, Controls::kCommandCount> Controls::keys() const {
// The list must not outgrow kCommandCount; a shorter one would leave zero-valued keys at the end.
#define GAME_CONTROL_KEY(stem, button, key) stem,
  return {GAME_CONTROL_COMMANDS(GAME_CONTROL_KEY)};
#undef GAME_CONTROL_KEY
}

void Controls::visit(eng::FieldVisitor& v) {
#define GAME_CONTROL_VISIT(stem, button, key)                                     \
  eng::field(v, "enable_" #stem "_Input_key", enable_##stem##_Input_key);         \
  eng::field(v, "enable_" #stem "_Button_Mobile", enable_##stem##_Button_Mobile); \
  eng::field(v, #stem, stem);                                                     \
  eng::field(v, #button, button);
  GAME_CONTROL_COMMANDS(GAME_CONTROL_VISIT)
#undef GAME_CONTROL_VISIT
}

}  // namespace game
