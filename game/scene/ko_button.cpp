/*
 * Ramps buttonInput every frame, up or down by the pressing flag that the pointer handlers set.
 */
#include "game/scene/ko_button.h"

#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"

namespace game {

void KoButton::visit(eng::FieldVisitor& v) {
  eng::field(v, "sensibility", sensibility);
}

bool KoButton::handles(eng::PointerEventType type) const {
  return type == eng::PointerEventType::PointerDown || type == eng::PointerEventType::PointerUp;
}

void KoButton::update() {
  advance(eng::Time::deltaTime());
}

void KoButton::advance(float dt) {
  const float step = dt * sensibility;
  // At sensibility 3 and dt 0.02 a step is 0.06.
  buttonInput = eng::math::clamp(buttonInput + (pressing ? step : -step), 0, 1);
}

}  // namespace game
