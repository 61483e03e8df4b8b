#include "game/traffic/trx_traffic_light_control.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "game/traffic/trx_traffic_lights.h"

namespace game {

void TRX_TrafficLightControl::awake() {
  index = std::max(0, eng::Random::range(-1, 1));  // always 0: A starts green
  started = true;
  if (timer <= 0) {
    // A zero or negative period would switch on every timer pass; show the first phase once.
    eng::Log::warning(std::string(kBadTimerMessage) + " (" + gameObject()->path() + ")");
    invoke([this] { EnableLights(); }, 0);
    return;
  }
  invokeRepeating([this] { EnableLights(); }, 0, static_cast<float>(timer));
}

void TRX_TrafficLightControl::visit(eng::FieldVisitor& v) {
  eng::field(v, "trafficLights_A", trafficLights_A);
  eng::field(v, "trafficLights_B", trafficLights_B);
  eng::field(v, "index", index);
  eng::field(v, "timer", timer);
  eng::field(v, "started", started);
}

void TRX_TrafficLightControl::operations(eng::OperationList& ops) {
  ops.add("EnableLights", this, &TRX_TrafficLightControl::EnableLights);
}

void TRX_TrafficLightControl::show(bool groupAGreen) {
  // A is switched before B, so a signal listed in both ends with B's aspect.
  for (const auto& l : trafficLights_A)
    if (TRX_TrafficLights* s = l.get()) s->Light(groupAGreen);
  for (const auto& l : trafficLights_B)
    if (TRX_TrafficLights* s = l.get()) s->Light(!groupAGreen);
}

void TRX_TrafficLightControl::EnableLights() {
  if (started) {
    if (index == 0) show(true);
    if (index == 1) show(false);
    started = false;
    return;
  }
  if (index == 0) {
    index = 1;
    show(false);
  } else if (index == 1) {
    index = 0;
    show(true);
  }
}

}  // namespace game
