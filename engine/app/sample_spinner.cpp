/*
 * Turns the object by a time-scaled step on each update and sums the sizes of those steps, which a
 * repeating timer set up at start logs.
 */
#include "engine/app/sample_spinner.h"

#include <cmath>
#include <cstdio>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {

void SampleSpinner::start() {
  if (reportInterval > 0) {
    invokeRepeating(
        [this] {
          char text[160];
          std::snprintf(
              text, sizeof text, "Spinner \"%s\": turned %.0f degrees in %.1f s, heading %.0f",
              gameObject()->name().c_str(), turned_, Time::time(), transform().eulerAngles().y);
          Log::info(text);
        },
        reportInterval, reportInterval);
  }
}

void SampleSpinner::update() {
  float step = degreesPerSecond * Time::deltaTime();
  // At -90 deg/s the total still grows: 2 s adds 180.
  turned_ += std::abs(step);
  transform().rotate(Vec3(0, 1, 0), step, Space::Self);
}

}  // namespace eng
