// The truck's speed bands (when a tick shifts up or down), its revs and its steering angle.
#include "game/offroad/truck_bands.h"

#include <gtest/gtest.h>

namespace {

using game::truck::bandPosition;
using game::truck::revs;
using game::truck::shiftFor;
using game::truck::speedFraction;
using game::truck::steerAngle;

// 20 bands over 140 mph: each band is 7 mph wide.
TEST(TruckBands, ShiftsAtEachSevenMphEdgeOfTwentyBands) {
  struct Case {
    float mph;
    int gear;
    bool down, up;
  } cases[] = {
      {6.9f, 0, false, false},     // inside the first band
      {7.1f, 0, false, true},      // past its upper edge
      {13.9f, 1, false, false},    // inside band 1 (7 … 14)
      {14.1f, 1, false, true},     //
      {20.9f, 3, true, false},     // below band 3's lower edge (21): one down, no up
      {21.1f, 3, false, false},    //
      {0.0f, 0, false, false},     // standing in the first band
      {139.9f, 19, false, false},  // the top band never shifts up
      {150.0f, 19, false, false},  // nor above the top speed
      {50.0f, 19, true, false},    // far below the top band: one band per tick
  };
  for (const Case& c : cases) {
    const auto d = shiftFor(speedFraction(c.mph, 140), c.gear, 20);
    EXPECT_EQ(d.down, c.down) << c.mph << " mph in band " << c.gear;
    EXPECT_EQ(d.up, c.up) << c.mph << " mph in band " << c.gear;
  }
}

TEST(TruckBands, RevsClimbThroughEachBandFromAHigherFloor) {
  EXPECT_FLOAT_EQ(revs(0, 20, 0), 0.0f);
  EXPECT_FLOAT_EQ(revs(0, 20, 1), 1.0f);
  EXPECT_FLOAT_EQ(revs(10, 20, 0), 0.75f);  // 1 − (1 − 0.5)²
  EXPECT_FLOAT_EQ(revs(10, 20, 0.5f), 0.875f);
  EXPECT_NEAR(bandPosition(speedFraction(24.5f, 140), 3, 20), 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(bandPosition(speedFraction(60, 140), 3, 20), 1.0f);
  EXPECT_FLOAT_EQ(bandPosition(speedFraction(1, 140), 3, 20), 0.0f);
}

TEST(TruckBands, DegenerateSettingsGiveFiniteFigures) {
  EXPECT_FLOAT_EQ(speedFraction(30, 0), 0.0f);  // no top speed: no division by zero
  EXPECT_FLOAT_EQ(bandPosition(0.5f, 0, 0), 0.5f);
  EXPECT_FALSE(shiftFor(0.9f, 0, 0).up);  // one band only
  EXPECT_FLOAT_EQ(steerAngle(0.02f, 1, 10, 0, 7, 25), 0.02f * 43 * 25);
}

// The factor divides |v| in m/s by the top-speed figure, so the narrowest angle is reached at
// 140 m/s for a 140 mph truck; at 140 mph (62.6 m/s) the wheels still turn about 17°.
TEST(TruckBands, SteeringNarrowsWithSpeed) {
  const float dt = 0.02f;
  EXPECT_FLOAT_EQ(steerAngle(dt, 1, 0, 140, 7, 25), dt * 43 * 25);
  EXPECT_FLOAT_EQ(steerAngle(dt, -0.5f, 0, 140, 7, 25), -0.5f * dt * 43 * 25);
  EXPECT_FLOAT_EQ(steerAngle(dt, 1, 140, 140, 7, 25), dt * 43 * 7);
  EXPECT_NEAR(steerAngle(dt, 1, 140 / 2.2369363f, 140, 7, 25) / (dt * 43), 16.95f, 0.01f);
}

}  // namespace
