// The run report's count of the player vehicle's body contacts: driving on the asphalt counts
// nothing (the wheels ride on rays), driving into the test track's wall counts one contact
// with its impact speed and the time spent against it.
#include <gtest/gtest.h>

#include "engine/math/rotation.h"
#include "game/vehicle/body_contact_report.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/vehicle/vehicle_fixture.h"

namespace {

using game::BodyContactReport;

TEST(BodyContactReport, CountsTheWallNotTheRoad) {
  vehicletest::World world;
  ASSERT_TRUE(world.load("TestTrack"));
  game::KoVehicleController* v = world.findVehicle();
  ASSERT_NE(v, nullptr);
  // Totals last the process; this test reads what it adds.
  const BodyContactReport::Totals before = BodyContactReport::totals();
  // 12 m short of the obstacle wall (its face at z = 399.5, 20 m wide at x = -30).
  vehicletest::teleport(*v, {-30, 0.3f, 386}, eng::math::identity());
  world.run(3.0);
  world.throttle(1);
  world.run(1.5);
  EXPECT_EQ(BodyContactReport::totals().contacts, before.contacts)
      << "driving on the asphalt counted a body contact";
  world.run(6.0);
  world.throttle(0);
  const BodyContactReport::Totals& after = BodyContactReport::totals();
  EXPECT_GE(after.contacts - before.contacts, 1) << "the wall was not counted";
  EXPECT_GT(after.maxImpactSpeed, 2.0) << "the impact speed was not taken";
  EXPECT_GT(after.touchingSeconds - before.touchingSeconds, 0.5)
      << "pressing against the wall was not timed";
}

}  // namespace
