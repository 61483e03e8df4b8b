#pragma once
// Lights that belong to the dark: a street lamp's light and its glowing lens, lit windows. A
// DuskSwitch shows its `lit` objects while the scene is at least `switchOnAt` dark
// (RenderSettings::darkness) and hides them otherwise. It looks at the darkness only when it
// has changed, so a town of lamps costs one comparison each per frame; a lamp that is off
// costs no light and no draw.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {

class GameObject;

class DuskSwitch : public Component {
  ENG_COMPONENT(DuskSwitch, Component)

 public:
  std::vector<Handle<GameObject>> lit;  // shown only in the dark
  float switchOnAt = 0.5f;              // darkness 0 … 1 from which they are shown

  void visit(FieldVisitor& v) override;
  void start() override;
  void update() override;
  // Whether the lit objects are shown now.
  bool isOn() const { return on_; }

 private:
  void apply();
  uint64_t seenRevision_ = 0;
  bool on_ = false;
};

}  // namespace eng
