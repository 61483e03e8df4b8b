// Vehicle records: defaults, the gear tables and what the drivetrain formulas make of them,
// and that scene files reach every record field by its name.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/core.h"
#include "game/vehicle/drivetrain_math.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/vehicle/vehicle_fixture.h"

using game::KoVehicleController;
using game::TorqueAdjustmentClass;

// Checks the records a KoVehicleController carries: as constructed, through the free drivetrain
// functions that compute with them, and as filled from scene JSON. The gear tests build a
// TorqueAdjustmentClass alone and pass it to functions such as upShiftSpeed, roadPitch and
// gearCount, so no engine runs there. The two loading tests call registerAll before they create an
// Engine and a scene, and start a LogCapture before the load so that its messages are caught.
// Expected shift speeds are table entries times 1.3, so a changed default table or factor breaks
// several tests together.
TEST(VehicleRecords, NewVehicleHoldsTheDocumentedDefaults) {
  // Built directly, with no scene or game object, so the values below come from construction
  // alone.
  KoVehicleController v;
  EXPECT_TRUE(v.automaticGears);
  EXPECT_EQ(v._groundDetection, KoVehicleController::All);
  EXPECT_FLOAT_EQ(v.pitchAUDforRPM, 1);
  EXPECT_FLOAT_EQ(v.sounds().engineLerpRate(), 5);
  EXPECT_EQ(v.skidMarks().cacheSize(), 2400);
  EXPECT_TRUE(v.skidMarks().meshIndexes().empty());
  EXPECT_EQ(v._vehicleState, KoVehicleController::isNull);
  EXPECT_EQ(v.currentGear, 0);
  // A new vehicle drives with 7 gears, 200 km/h, 2000 kg and an infinite 50-litre tank.
  EXPECT_EQ(v._vehicleTorque.numberOfGears, 7);
  EXPECT_EQ(v._vehicleTorque.maxVelocityKMh, 200);
  EXPECT_EQ(v._vehicleSettings.vehicleMass, 2000);
  EXPECT_TRUE(v._fuel.infinityFuel);
  EXPECT_EQ(v._fuel.capacityInLiters, 50);
  EXPECT_EQ(v._fuel.startingFuel, 50);
  EXPECT_TRUE(v._groundFriction.grounds.empty());
  EXPECT_FLOAT_EQ(v._wheels.defaultFriction.ForwardFriction.ExtremumValue, 1.5f);
  EXPECT_FLOAT_EQ(v._wheels.defaultFriction.SidewaysFriction.AsymptoteValue, 0.75f);
  EXPECT_FLOAT_EQ(v._sounds.speedOfEngineSound, 3.5f);
  EXPECT_FLOAT_EQ(v._damage.damageSupported, 350);
  EXPECT_TRUE(v._AISettings.AIIsActive);
}

// Entry i has its ideal speed at 20 * (i + 1), its maximum 25 above that and its minimum 25 below,
// except that entry 0 starts at 0 instead of -5. Neighbouring bands overlap: entry 1 covers 15 to
// 65 and entry 2 covers 35 to 85.
TEST(VehicleRecords, GearTablesHoldTwelveEntriesWithTheDefaultCurves) {
  TorqueAdjustmentClass t;
  ASSERT_EQ(t.gearsArray.size(), 12u);
  EXPECT_EQ(t.minVelocityGears,
            (std::vector<int>{0, 15, 35, 55, 75, 95, 115, 135, 155, 175, 195, 215}));
  EXPECT_EQ(t.idealVelocityGears,
            (std::vector<int>{20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240}));
  EXPECT_EQ(t.maxVelocityGears,
            (std::vector<int>{45, 65, 85, 105, 125, 145, 165, 185, 205, 225, 245, 265}));
  // In entries 1 and 11 the key times sit at fixed offsets from the ideal speed: -80, -40, 0, +10
  // and +35. Entry 1 (ideal 40) gives -40, 0, 40, 50, 75 and entry 11 (ideal 240) gives 160, 200,
  // 240, 250, 275. Entry 0 has three keys, the last two again at +10 and +35 from its ideal 20.
  struct Case {
    int entry;
    std::vector<float> keyTimes;
  } cases[] = {{0, {0, 30, 55}}, {1, {-40, 0, 40, 50, 75}}, {11, {160, 200, 240, 250, 275}}};
  for (const Case& c : cases) {
    const auto& keys = t.gearsArray[static_cast<size_t>(c.entry)].keys;
    // Must be an ASSERT: the loop below runs over keys but also indexes keyTimes, so a difference
    // in length would read past its end.
    ASSERT_EQ(keys.size(), c.keyTimes.size()) << "entry " << c.entry;
    for (size_t i = 0; i < keys.size(); ++i)
      EXPECT_FLOAT_EQ(keys[i].time, c.keyTimes[i]) << "entry " << c.entry;
  }
  // Curves hold their end values outside the keys and peak at 1 inside the band.
  EXPECT_FLOAT_EQ(t.gearsArray[0].evaluate(-5), 1.4f);
  EXPECT_FLOAT_EQ(t.gearsArray[0].evaluate(80), 0);
  EXPECT_NEAR(t.gearsArray[3].evaluate(80), 1.0f, 1e-6);
  EXPECT_NEAR(t.gearsArray[3].evaluate(60), 0.58f, 0.05f);  // rising towards the band
}

// Gears count from 1 and tables from 0, so gear g uses entry g - 1. The upshift comes 17.5 above
// the ideal speed and the downshift at the ideal speed of the gear below, both times 1.3. Gear 2
// goes up at (40 + 17.5) * 1.3 = 74.75 and down at 20 * 1.3 = 26. Since 1 to 2 happens only at
// 48.75, a gap of 22.75 km/h keeps the box from hunting between two gears.
TEST(VehicleRecords, DefaultShiftSpeedsFollowTheBands) {
  TorqueAdjustmentClass t;
  struct Case {
    int gear;
    float up;    // NaN: top gear, no upshift
    float down;  // NaN: first gear, no downshift
  } cases[] = {{1, 48.75f, NAN},  {2, 74.75f, 26},   {3, 100.75f, 52}, {4, 126.75f, 78},
               {5, 152.75f, 104}, {6, 178.75f, 130}, {7, NAN, 156}};
  for (const Case& c : cases) {
    // EXPECT_NEAR fails on NaN, so the missing shifts of the first and top gear have to be
    // skipped, not compared.
    if (!std::isnan(c.up)) {
      EXPECT_NEAR(game::upShiftSpeed(t, c.gear), c.up, 1e-3) << c.gear;
    }
    if (!std::isnan(c.down)) {
      EXPECT_NEAR(game::downShiftSpeed(t, c.gear), c.down, 1e-3) << c.gear;
    }
  }
}

TEST(VehicleRecords, TwelveGearsUseEveryTableEntry) {
  TorqueAdjustmentClass t;
  // The default is 7 gears, which leaves the last five entries unused by the gears; 12 makes the
  // last entry reachable.
  t.numberOfGears = 12;
  EXPECT_EQ(game::gearCount(t), 12);
  EXPECT_EQ(t.gearsArray.size(), 12u);  // the tables do not grow with the gear count
  // Gear 11 is the highest that can still shift up here: (220 + 17.5) * 1.3 = 308.75.
  EXPECT_NEAR(game::upShiftSpeed(t, 11), 1.3f * 220 + 17.5f * 1.3f, 1e-3);
  // The top gear has the full pitch reduction, 1.05 - 0.3 * 12 / 12 = 0.75, so at the band's top
  // of 344.5 km/h the pitch is 3.5 * 0.75 = 2.625.
  EXPECT_NEAR(game::roadPitch(t, 12, 265 * 1.3f, 3.5f), 3.5f * 0.75f, 1e-4);  // top of band 11
  EXPECT_GT(game::gearCurve(t, 11, 245), 0.9f);
}

// gearCount limits the setting to between 1 and the length of the tables, so 40 becomes 12 and -3
// becomes 1. Look-ups outside a table give 0 instead of reading beyond it.
TEST(VehicleRecords, GearCountAndTableLookUpsStayInsideTheTables) {
  TorqueAdjustmentClass t;
  struct Case {
    int numberOfGears;
    int expected;
  } cases[] = {{7, 7}, {12, 12}, {13, 12}, {40, 12}, {0, 1}, {-3, 1}};
  for (const Case& c : cases) {
    t.numberOfGears = c.numberOfGears;
    EXPECT_EQ(game::gearCount(t), c.expected) << c.numberOfGears;
  }
  t.idealVelocityGears.resize(3);  // short table from level data
  t.numberOfGears = 7;
  // One short table is enough to lower the count: the other tables still have twelve entries, yet
  // 7 gears become 3.
  EXPECT_EQ(game::gearCount(t), 3);
  EXPECT_EQ(game::tableValue(t.idealVelocityGears, 5), 0);
  EXPECT_EQ(game::tableValue(t.idealVelocityGears, -1), 0);
  // gearsArray keeps its twelve curves here, so this index is out of range by itself, whatever the
  // shortened table holds.
  EXPECT_FLOAT_EQ(game::gearCurve(t, 20, 10), 0);
}

// Within a band the pitch is speed / band top * S * f, where f = 1.05 - 0.3 * gear / gear count,
// capped at 1. Seventh gear at 200 km/h gives 200 / 214.5 * 3.5 * 0.75, about 2.45. Neutral uses
// band 0 and may fall to 0, while a gear driven below its band gives 0.85.
TEST(VehicleRecords, RoadPitchSpansIdleToTopAndZeroBandsAreSafe) {
  TorqueAdjustmentClass t;
  const float S = 3.5f;
  struct Case {
    int gear;
    float kmh;
    float pitch;
  } cases[] = {
      {0, 0, 0},                                 // neutral at rest: lo 0
      {0, 58.5f, S},                             // neutral at the top of band 0 (45 x 1.3)
      {1, 58.5f, S},                             // first gear, f = 1.05 - 0.3/7 > 1 -> 1
      {7, 200, 200 / (165 * 1.3f) * S * 0.75f},  // seventh gear sounds lower at its top
      {3, 10, 0.85f},                            // below the band's low end: idle pitch
  };
  for (const Case& c : cases)
    EXPECT_NEAR(game::roadPitch(t, c.gear, c.kmh, S), c.pitch, 1e-4) << c.gear << " " << c.kmh;
  // With the maximum speeds at 0 there is no band top to divide by; both neutral and a gear then
  // fall back to the idle pitch.
  t.maxVelocityGears.assign(12, 0);
  EXPECT_FLOAT_EQ(game::roadPitch(t, 2, 50, S), 0.85f);
  EXPECT_FLOAT_EQ(game::roadPitch(t, 0, 50, S), 0.85f);
  // The zeroed table stays in place, so both factors of the band top are now 0. Only a finite
  // result is required, no particular value.
  t.speedOfGear = 0;
  EXPECT_TRUE(std::isfinite(game::roadPitch(t, 2, 50, S)));
}

// Use per second is consumption * pitch / full pitch / 10, with the pitch raised to at least 0.85.
// Pitch 0 therefore burns as much as idle, 0.2 * 0.85 / 3.5 / 10, about 0.00486. A full pitch of 0
// gives 0 instead of a division by zero.
TEST(VehicleRecords, FuelUseIsATenthOfConsumptionPerSecondAtFullPitch) {
  EXPECT_NEAR(game::fuelUsePerSecond(3.5f, 3.5f, 0.2f), 0.02f, 1e-6);
  EXPECT_NEAR(game::fuelUsePerSecond(0.85f, 3.5f, 0.2f), 0.2f * 0.85f / 3.5f / 10, 1e-6);
  EXPECT_NEAR(game::fuelUsePerSecond(0.0f, 3.5f, 0.2f), 0.2f * 0.85f / 3.5f / 10, 1e-6);
  EXPECT_FLOAT_EQ(game::fuelUsePerSecond(2, 0, 0.2f), 0);
}

TEST(VehicleRecords, SceneFilesSetNestedRecordFieldsByName) {
  vehicletest::registerAll();
  eng::Engine engine;
  eng::Scene& scene = engine.newScene("Records");
  eng::LogCapture log;
  auto r = eng::SceneLoader::loadString(scene, R"({"objects": [{"name": "Car", "active": false,
    "components": [{"type": "KoVehicleController",
      "automaticGears": false,
      "substeps": {"speedThreshold": 12, "stepsBelowThreshold": 5, "stepsAboveThreshold": 2},
      "_vehicleTorque": {"maxVelocityKMh": 90, "numberOfGears": 12, "idealVelocityGears": [1, 2],
                         "gearsArray": [[[0, 1, 0], [10, 2, 0]]]},
      "_suspension": {"vehicleCustomHeights": [0.2, 0.4], "suspensionHardness": 60000},
      "_vehiclePhysicStabilizers": {"centerOfMass": "@Car/Com", "extraGravity": 2},
      "_brakes": {"ABS": false, "vehicleBrakingForce": 1.5},
      "_vehicleSettings": {"vehicleMass": 9000, "startOn": false},
      "_steeringWheel": {"maxAngle": 40, "rotationType": 0},
      "_fuel": {"infinityFuel": false, "startingFuel": 80},
      "_damage": {"damageSupported": 500, "affectVolant": true},
      "_wheels": {"wheelMass": 40, "extraWheels": [{"wheelDrive": false, "wheelPosition": 1}],
                  "rightFrontWheel": {"wheelTurn": true, "adjustCustomFriction": {"ForwardFriction": {"ExtremumSlip": 0.7}}}},
      "_groundDetection": 0,
      "_groundFriction": {"standardSideFriction": 1.1,
                          "grounds": [{"name": "Mud", "groundTag": "Mud", "terrainTextureIndices": [2, 3], "torqueInThisGround": 0.3}]},
      "_AISettings": {"_enableTheUseOfAI": true},
      "_cameras": {"vehicleCameras": [{"rotationType": 3, "volume": 0.5}],
                   "cameraSettings": {"collilsionDetection": 1, "orbitalCamera": {"maxDistance": 80}}},
      "_sounds": {"speedOfEngineSound": 4}, "_skidMarks": {"maxTrailLength": 0}}],
    "children": [{"name": "Com", "position": [0, 0.3, 0]}]}]})",
                                        "records.json");
  // Both checks are needed: errorCount covers what the loader counts as errors, and the loop turns
  // every other captured log message into a failure too.
  EXPECT_EQ(r.errorCount, 0);
  for (const auto& e : log.entries()) ADD_FAILURE() << e.message;
  auto* v = scene.findByPath("Car")->getComponent<KoVehicleController>();
  ASSERT_NE(v, nullptr);
  EXPECT_FALSE(v->automaticGears);
  EXPECT_EQ(v->substeps.stepsAboveThreshold, 2);
  EXPECT_EQ(v->_vehicleTorque.maxVelocityKMh, 90);
  EXPECT_EQ(v->_vehicleTorque.idealVelocityGears, (std::vector<int>{1, 2}));
  // An array in the file replaces the default one instead of overwriting its first elements, so
  // the twelve default curves shrink to one.
  ASSERT_EQ(v->_vehicleTorque.gearsArray.size(), 1u);
  EXPECT_FLOAT_EQ(v->_vehicleTorque.gearsArray[0].evaluate(10), 2);
  EXPECT_EQ(v->_suspension.vehicleCustomHeights.size(), 2u);
  // The reference names a child that appears later in the same JSON, so it can only be resolved
  // once the children exist.
  EXPECT_EQ(v->_vehiclePhysicStabilizers.centerOfMass.get(), scene.findByPath("Car/Com"));
  EXPECT_FALSE(v->_brakes.ABS);
  EXPECT_EQ(v->_vehicleSettings.vehicleMass, 9000);
  // Enum fields are written as plain integers, here 0, so reordering the enumerators would change
  // what existing scene files mean.
  EXPECT_EQ(v->_steeringWheel.rotationType, game::VolantSettingsClass::RotationInY);
  // The file leaves capacityInLiters at its default of 50, so this also shows that loading stores
  // 80 as written and does not limit it to the tank.
  EXPECT_EQ(v->_fuel.startingFuel, 80);
  EXPECT_TRUE(v->_damage.affectVolant);
  ASSERT_EQ(v->_wheels.extraWheels.size(), 1u);
  EXPECT_EQ(v->_wheels.extraWheels[0].wheelPosition, game::WheelClass::Left);
  EXPECT_FLOAT_EQ(v->_wheels.rightFrontWheel.adjustCustomFriction.ForwardFriction.ExtremumSlip,
                  0.7f);
  EXPECT_EQ(v->_groundDetection, KoVehicleController::Tag);
  ASSERT_EQ(v->_groundFriction.grounds.size(), 1u);
  EXPECT_EQ(v->_groundFriction.grounds[0].terrainTextureIndices, (std::vector<int>{2, 3}));
  EXPECT_TRUE(v->_AISettings._enableTheUseOfAI);
  ASSERT_EQ(v->_cameras.vehicleCameras.size(), 1u);
  EXPECT_EQ(v->_cameras.vehicleCameras[0].rotationType, game::CameraTypeClass::Orbital);
  EXPECT_EQ(v->_cameras.cameraSettings.collilsionDetection, game::CameraSettingsClass::Linecast);
  EXPECT_FLOAT_EQ(v->_cameras.cameraSettings.orbitalCamera.maxDistance, 80);
  // The 0 in the file is the enumerator's value, not a length: it selects _600.
  EXPECT_EQ(v->_skidMarks.maxTrailLength, game::VehicleSkidMarksClass::_600);
}

TEST(VehicleRecords, MisspelledRecordFieldIsReportedByItsPath) {
  vehicletest::registerAll();
  eng::Engine engine;
  eng::Scene& scene = engine.newScene("Records");
  eng::LogCapture log;
  auto r = eng::SceneLoader::loadString(scene, R"({"objects": [{"name": "Car", "active": false,
    "components": [{"type": "KoVehicleController", "_brakes": {"absForce": 2}}]}]})",
                                        "typo.json");
  // One unknown key counts as exactly one error, and the message must give the component type and
  // the nested path so that the author of a scene can find it.
  EXPECT_EQ(r.errorCount, 1);
  EXPECT_TRUE(log.containsSubstring("KoVehicleController._brakes.absForce"));
}

// The result is always in 0 to size - 1 for a non-empty list. In C++ -4 % 3 is -1, so negative
// remainders need the size added to reach 2, while -3 must stay at 0 and not become 3. An empty
// list has no valid index and gives -1.
TEST(VehicleRecords, RepeatedArrayIndexWrapsBothWays) {
  const std::vector<int> list{10, 20, 30};
  struct Case {
    int index;
    int expected;
  } cases[] = {{0, 0}, {2, 2}, {3, 0}, {-1, 2}, {-3, 0}, {-4, 2}, {7, 1}, {-3001, 2}};
  for (const Case& c : cases)
    EXPECT_EQ(KoVehicleController::GetRepeatedArrayIndex(list, c.index), c.expected) << c.index;
  EXPECT_EQ(KoVehicleController::GetRepeatedArrayValue(list, -1), 30);
  EXPECT_EQ(KoVehicleController::GetRepeatedArrayIndex(std::vector<int>{}, 3), -1);
}
