#pragma once
// An on-screen press-and-ramp button (the pedals, the steering arrows, the zoom buttons): while
// a pointer holds it, `buttonInput` rises by `sensibility` per second up to 1; released, it
// falls back the same way to 0 (at the default rate a full press takes 1/3 s).
#include "engine/core/component.h"
#include "engine/ui/pointer_event.h"

namespace game {

class KoButton : public eng::Component, public eng::PointerHandler {
  ENG_COMPONENT(KoButton, eng::Component)

 public:
  float buttonInput = 0;  // the output, 0..1
  float sensibility = 3;  // ramp rate, 1/s
  bool pressing = false;

  void visit(eng::FieldVisitor& v) override;
  void update() override;
  // Ramps the output over `dt` seconds (each frame, from update).
  void advance(float dt);

  bool handles(eng::PointerEventType type) const override;
  void onPointerDown(eng::PointerEventData&) override { pressing = true; }
  void onPointerUp(eng::PointerEventData&) override { pressing = false; }
};

}  // namespace game
