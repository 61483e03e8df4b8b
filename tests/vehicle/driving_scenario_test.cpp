// Driving scenarios on the TestTrack scene, headless, with the keyboard axes the scene
// controller reads: what a player would see of the test vehicle with default records.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/core.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/drivetrain_math.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/vehicle/vehicle_fixture.h"

using game::KoVehicleController;
using vehicletest::World;

namespace {

class Track : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(world.load("TestTrack"));
    v = world.findVehicle();
    ASSERT_NE(v, nullptr);
    world.run(3.0);  // settle (the engine runs: the scene controller started in the vehicle)
  }
  eng::Vec3 position() const { return v->gameObject()->transform().position(); }
  eng::Rigidbody& body() { return *v->ko_Rigidbody.get(); }
  // Puts the vehicle at rest on a surface point with the surface's rotation.
  void place(eng::Vec3 p, eng::Quat rotation) { vehicletest::teleport(*v, p, rotation); }
  // Full throttle until `kmh` (or `limit` seconds); returns the time taken.
  double accelerateTo(float kmh, double limit = 30) {
    world.throttle(1);
    return world.run(limit, [&] { return v->KMh < kmh; });
  }
  World world;
  KoVehicleController* v = nullptr;
};

TEST_F(Track, SettlesOnItsWheelsAndStaysPut) {
  EXPECT_EQ(v->_vehicleState, KoVehicleController::isPlayer);
  EXPECT_TRUE(v->theEngineIsRunning);
  EXPECT_EQ(v->groundedWheels, 4);
  const eng::Vec3 start = position();
  world.run(10.0);
  EXPECT_LT(glm::length(position() - start), 0.005f);
  EXPECT_TRUE(v->brakingAuto);
}

TEST_F(Track, FullThrottleShiftsUpThroughEveryGearAndTopsOutNear200) {
  struct Shift {
    int gear;
    float kmh;
  };
  std::vector<Shift> shifts;
  std::vector<float> speeds;
  int gear = v->currentGear;
  shifts.push_back({gear, v->KMh});  // first gear is chosen while standing (no pedal, m = 0)
  double time100 = -1, t = 0;
  world.throttle(1);
  world.run(45.0, [&] {
    t += 1.0 / 60;
    if (v->currentGear != gear) {
      gear = v->currentGear;
      shifts.push_back({gear, v->KMh});
    }
    if (time100 < 0 && v->KMh >= 100) time100 = t;
    speeds.push_back(v->KMh);
    return true;
  });
  // 1 -> 7 in order, each upshift after its up point was passed.
  std::vector<int> order;
  for (const Shift& s : shifts) order.push_back(s.gear);
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7}));
  for (const Shift& s : shifts) {
    if (s.gear < 2) continue;
    const float up = game::upShiftSpeed(v->_vehicleTorque, s.gear - 1);
    EXPECT_GE(s.kmh, up - 1) << "into gear " << s.gear;
    EXPECT_LE(s.kmh, up + 12) << "into gear " << s.gear;
  }
  EXPECT_GE(time100, 4.0);
  EXPECT_LE(time100, 10.0);
  const float top = *std::max_element(speeds.end() - 600, speeds.end());
  const float low = *std::min_element(speeds.end() - 600, speeds.end());
  EXPECT_GE(low, 195);
  EXPECT_LE(top, 205);
  // Rising apart from short dips at the shifts: never more than 2 km/h below the best so far.
  float best = 0;
  for (float s : speeds) {
    best = std::max(best, s);
    ASSERT_GT(s, best - 2.0f);
  }
  RecordProperty("seconds_0_100", std::to_string(time100));
  RecordProperty("top_speed_kmh", std::to_string(top));
}

TEST_F(Track, BrakingFrom100StopsStraightWithinThirtyToFiftyMetres) {
  struct Case {
    bool abs;
    float minMetres, maxMetres;
  } cases[] = {{true, 30, 50}, {false, 0, 80}};
  for (const Case& c : cases) {
    place({0, 0.3f, 0}, eng::math::identity());
    world.run(1.0);
    v->_brakes.ABS = c.abs;
    accelerateTo(100);
    const eng::Vec3 from = position();
    const float heading = vehicletest::headingDegrees(*v);
    float minUp = 1;
    bool locked = false;
    world.throttle(-1);
    world.run(15.0, [&] {
      minUp = std::min(minUp, vehicletest::upright(*v));
      // A locked wheel stands still while the vehicle still moves.
      if (v->KMh > 10)
        for (auto& h : v->wheelColliderList)
          if (std::fabs(h->rpm()) < 1) locked = true;
      return v->KMh > 0.5f;
    });
    world.throttle(0);
    const float metres = glm::length(position() - from);
    EXPECT_GE(metres, c.minMetres) << "ABS " << c.abs;
    EXPECT_LE(metres, c.maxMetres) << "ABS " << c.abs;
    EXPECT_LT(std::fabs(eng::math::deltaAngle(heading, vehicletest::headingDegrees(*v))), 2.0f)
        << "ABS " << c.abs;
    EXPECT_GT(minUp, 0.95f);
    EXPECT_FALSE(locked) << "ABS " << c.abs;
    RecordProperty(c.abs ? "brake_100_abs_m" : "brake_100_no_abs_m", std::to_string(metres));
  }
}

TEST_F(Track, ReleasedThrottleCoastsSmoothly) {
  accelerateTo(100);
  world.throttle(0);
  float previous = v->KMh, worstDrop = 0;
  world.run(5.0, [&] {
    worstDrop = std::max(worstDrop, previous - v->KMh);
    previous = v->KMh;
    return true;
  });
  EXPECT_GT(v->KMh, 60);                // still rolling after five seconds
  EXPECT_LT(worstDrop * 60 / 3.6f, 6);  // never decelerating harder than 6 m/s²
}

TEST_F(Track, FullLockAt40CirclesWithoutSpinningOrTipping) {
  accelerateTo(40);
  world.throttle(0.3f);
  world.steer(1);
  int steps = 0, allGrounded = 0;
  float minUp = 1, maxSlide = 0;
  world.run(10.0, [&] {
    ++steps;
    if (v->groundedWheels == 4) ++allGrounded;
    minUp = std::min(minUp, vehicletest::upright(*v));
    const eng::Vec3 vel = body().velocity();
    if (glm::length(vel) > 2)
      maxSlide = std::max(maxSlide, eng::math::angle(vel, v->gameObject()->transform().forward()));
    return true;
  });
  EXPECT_GT(minUp, 0.8f);
  EXPECT_GE(allGrounded, steps * 9 / 10);
  EXPECT_LT(maxSlide, 30);  // no spin-out
  EXPECT_GT(v->KMh, 10);
}

TEST_F(Track, SteeringAt100IsLimitedAndDoesNotRoll) {
  accelerateTo(100);
  world.steer(1);
  float minUp = 1, angle = 0;
  world.run(3.0, [&] {
    minUp = std::min(minUp, vehicletest::upright(*v));
    angle = std::max(angle, v->finalAngleDegress);
    return true;
  });
  EXPECT_LT(angle, 17.5f);
  EXPECT_GT(angle, 12);
  EXPECT_GT(minUp, 0.8f);
}

TEST_F(Track, HoldsOnTheTenDegreeSlope) {
  eng::GameObject* slope = world.scene().findByPath("Slope10");
  ASSERT_NE(slope, nullptr);
  const eng::Transform& s = slope->transform();
  const eng::Vec3 top = s.position() + s.up() * 0.6f;  // half the box's thickness and a little
  // Player driving, engine running, no pedal: the holding brake keeps it.
  place(top, s.rotation());
  world.run(3.0);
  eng::Vec3 start = position();
  world.run(10.0);
  EXPECT_LT(glm::length(position() - start), 0.1f);
  // Parked with nobody driving: the hand brake and parking brake keep it.
  v->ExitTheVehicle();
  world.run(2.0);
  start = position();
  world.run(60.0);
  EXPECT_LT(glm::length(position() - start), 0.01f);
}

TEST_F(Track, DrivesAKilometreStraightUnderFullThrottle) {
  const eng::Vec3 start = position();
  float worst = 0;
  int airborneSteps = 0;
  world.throttle(1);
  world.run(40.0, [&] {
    worst = std::max(worst, std::fabs(position().x - start.x));
    if (v->groundedWheels < 4) ++airborneSteps;
    return position().z - start.z < 1000;
  });
  EXPECT_GE(position().z - start.z, 1000);
  EXPECT_LT(worst, 1.0f);
  EXPECT_EQ(airborneSteps, 0);
}

// Keys by game time (the scene has settled for 3 s): full throttle, a right turn at top speed
// that takes the vehicle off the asphalt onto the grass beside it, then full braking and the
// hand brake. It stays on the ground, upright, and stops.
TEST_F(Track, TurnsOffTheRoadAtTopSpeedBrakesAndStops) {
  ASSERT_TRUE(world.playInput(std::string(BUS_SOURCE_DIR) +
                              "/tests/vehicle/data/drive_off_road_and_brake.json"));
  float lowest = 1, minUp = 1, top = 0;
  world.run(27.0, [&] {
    lowest = std::min(lowest, position().y);
    minUp = std::min(minUp, vehicletest::upright(*v));
    top = std::max(top, v->KMh);
    return true;
  });
  EXPECT_GT(top, 190);
  EXPECT_GT(lowest, -0.3f);
  EXPECT_GT(minUp, 0.9f);
  EXPECT_EQ(v->groundedWheels, 4);
  EXPECT_LT(v->KMh, 1);
  EXPECT_TRUE(vehicletest::allFinite(*v));
}

TEST_F(Track, RampJumpLevelsInTheAirAndLandsOnItsWheels) {
  place({30, 0.3f, 880}, eng::math::identity());
  world.run(1.0);
  accelerateTo(70);
  world.throttle(0.4f);
  bool flew = false, landed = false;
  float worstTilt = 0;
  world.run(12.0, [&] {
    if (v->groundedWheels == 0) {
      flew = true;
      worstTilt = std::max(worstTilt, std::acos(std::clamp(vehicletest::upright(*v), -1.0f, 1.0f)) *
                                          eng::math::kRad2Deg);
    } else if (flew && v->groundedWheels == 4) {
      landed = true;
    }
    return !(landed && position().z > 1030);
  });
  EXPECT_TRUE(flew);
  EXPECT_TRUE(landed);
  EXPECT_LT(worstTilt, 20);
  EXPECT_GT(vehicletest::upright(*v), 0.95f);
}

TEST_F(Track, GrassGivesLessGripAndTorqueThanAsphalt) {
  struct Run {
    eng::Vec3 at;
    float kmh = 0;
  } runs[] = {{{0, 0.3f, 0}}, {{150, 0.3f, -50}}};
  for (Run& r : runs) {
    place(r.at, eng::math::identity());
    world.throttle(0);
    world.run(1.5);
    world.throttle(1);
    world.run(4.0);
    r.kmh = v->KMh;
  }
  EXPECT_LT(runs[1].kmh, runs[0].kmh * 0.9f);
  // The ground entry's stiffness is in the colliders while on grass.
  EXPECT_FLOAT_EQ(v->wheelAt(0)->sidewaysFriction.stiffness, 0.6f);
  RecordProperty("kmh_after_4s_asphalt", std::to_string(runs[0].kmh));
  RecordProperty("kmh_after_4s_grass", std::to_string(runs[1].kmh));
}

// Ten minutes of scripted driving: laps of throttle, braking and steering, the ramp and the
// wall, with teleports back to the start. Nothing in the body, the wheels or the vehicle may
// become NaN or infinite.
TEST_F(Track, TenMinutesOfRoughDrivingStaysFinite) {
  struct Leg {
    eng::Vec3 start;
    float throttle, steer, seconds;
  } legs[] = {
      {{0, 0.3f, 0}, 1, 0, 20},       // flat out
      {{0, 0.3f, 0}, -1, 0.3f, 5},    // reverse and turn
      {{30, 0.3f, 850}, 1, 0, 12},    // over the ramp
      {{-30, 0.3f, 300}, 1, 0, 10},   // into the wall
      {{0, 0.3f, 100}, 1, 1, 15},     // circles at full lock
      {{0, 0.3f, 100}, 1, -0.6f, 8},  // the other way
  };
  double t = 0;
  size_t leg = 0;
  bool finite = true;
  while (t < 600 && finite) {
    const Leg& l = legs[leg++ % (sizeof legs / sizeof legs[0])];
    place(l.start, eng::math::identity());
    world.throttle(l.throttle);
    world.steer(l.steer);
    t += world.run(l.seconds, [&] {
      finite = vehicletest::allFinite(*v);
      return finite;
    });
    // Alternate hand brake stops between legs.
    world.holdKey("Space", true);
    world.throttle(0);
    t += world.run(1.0, [&] { return finite = vehicletest::allFinite(*v); });
    world.holdKey("Space", false);
  }
  EXPECT_TRUE(finite) << "at t = " << t;
  EXPECT_GE(t, 600);
}

}  // namespace
