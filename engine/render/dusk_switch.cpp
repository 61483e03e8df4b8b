/*
 * Applies the scene's darkness to a list of objects, once at start and then whenever the darkness
 * revision moves.
 */
#include "engine/render/dusk_switch.h"

#include "engine/core/game_object.h"
#include "engine/render/render_settings.h"

namespace eng {

void DuskSwitch::visit(FieldVisitor& v) {
  field(v, "lit", lit);
  field(v, "switchOnAt", switchOnAt);
}

void DuskSwitch::start() {
  apply();
}

void DuskSwitch::update() {
  if (RenderSettings::darknessRevision() != seenRevision_) apply();
}

void DuskSwitch::apply() {
  seenRevision_ = RenderSettings::darknessRevision();
  // The threshold itself counts as dark. Empty handles are skipped, and objects already in the
  // right state are left alone.
  on_ = RenderSettings::darkness() >= switchOnAt;
  for (const Handle<GameObject>& h : lit)
    if (GameObject* o = h.get(); o && o->activeSelf() != on_) o->setActive(on_);
}

}  // namespace eng
