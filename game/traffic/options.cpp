/*
 * Shows the average frame rate since the start and lets a named operation toggle the obstacle
 * object. SpawnCars reads MaxCars as its limit and appends to Cars.
 */
#include "game/traffic/options.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/text.h"

namespace game {

void Options::update() {
  const double since = eng::Time::time();
  // No frame rate yet at the very start (and never an infinity converted to an int).
  const double rate = since > 0 ? static_cast<double>(eng::Time::frameCount()) / since : 0.0;
  // The bound keeps the cast within int range, and the cast truncates: 599 frames in 10 s show as
  // 59.
  avgFrameRate = std::isfinite(rate) && rate < 1e9 ? static_cast<int>(rate) : 0;
  if (eng::Text* text = FPSText.get()) text->setText("FPS " + std::to_string(avgFrameRate));
}

void Options::visit(eng::FieldVisitor& v) {
  eng::field(v, "ObjstacleObj", ObjstacleObj);
  eng::field(v, "FPSText", FPSText);
  eng::field(v, "MaxCars", MaxCars);
  eng::field(v, "Cars", Cars);
  eng::field(v, "avgFrameRate", avgFrameRate);
}

void Options::operations(eng::OperationList& ops) {
  ops.add("Objstacle", this, &Options::Objstacle);
}

void Options::Objstacle() {
  if (eng::GameObject* o = ObjstacleObj.get()) o->setActive(!o->activeSelf());
}

}  // namespace game
