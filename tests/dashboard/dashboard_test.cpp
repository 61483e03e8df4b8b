// The dashboard: the on-screen panel (model 1) and the cab instruments (model 2), driven by a
// vehicle whose state the tests set directly.
#include <gtest/gtest.h>

#include "engine/core/core.h"
#include "engine/math/mathf.h"
#include "engine/ui/text.h"
#include "game/dashboard/ko_vs_gauges.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/support/game_types.h"

namespace {

using game::KoVehicleController;
using game::KoVSGauges;

class Dashboard : public ::testing::Test {
 protected:
  void SetUp() override {
    support::registerGameTypes();
    eng::LogCapture log;
    panelObject = eng::instantiate("Templates/GaugePanel");
    ASSERT_NE(panelObject, nullptr);
    EXPECT_TRUE(log.entries().empty()) << log.entries()[0].message;
    panel = panelObject->getComponent<KoVSGauges>();
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->background(), nullptr) << "the panel's parts are found by path";
  }
  eng::Text* text(const char* path) {
    eng::GameObject* o = panelObject->find(path);
    return o ? o->getComponent<eng::Text>() : nullptr;
  }
  float needleZ(const char* path) {
    float z = panelObject->find(path)->transform().localEulerAngles().z;
    return z > 180 ? z - 360 : z;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1 / 60.0f);
  }

  eng::Engine engine;
  eng::Scene& scene = engine.newScene("Dash");
  eng::GameObject* panelObject = nullptr;
  KoVSGauges* panel = nullptr;
};

TEST_F(Dashboard, PanelShowsClampedValuesTextsAndNeedles) {
  struct Case {
    int kmh, rpm, gear;
    float damage, fuelEmpty;
    const char* kmhText;
    const char* mphText;
    const char* gearText;
    const char* damageText;
    bool automatic = true;
  } cases[] = {
      {100, 1500, 5, 0.6f, 0, "100 km/h", "62", "D5", "Damage: 60%"},
      {-5, 12000, -1, 0, 1, "0 km/h", "0", "R", "Damage: 0%"},
      {0, 650, 0, 2, 0.5f, "0 km/h", "0", "D0", "Damage: 100%"},
      {500, 0, 20, 0, 0, "420 km/h", "260", "D12", "Damage: 0%"},
      // Manual mode shows the chosen gear itself.
      {60, 1200, 2, 0, 0, "60 km/h", "37", "2", "Damage: 0%", false},
      {0, 650, 0, 0, 0, "0 km/h", "0", "N", "Damage: 0%", false},
      {-3, 900, -1, 0, 0, "0 km/h", "0", "R", "Damage: 0%", false},
  };
  panel->enableDamageText = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kmhText);
    panel->enabledGauge = true;
    panel->vehicleKmh = c.kmh;
    panel->vehicleCurrentRpm = c.rpm;
    panel->vehicleCurrentGear = c.gear;
    panel->autoGears = c.automatic;
    panel->vehiclePercentDamage = c.damage;
    panel->vehiclePercentFuel = c.fuelEmpty;
    panel->vehiclePercentkmh = 0.5f;
    frames(8);  // texts refresh at most every 0.1 s
    EXPECT_EQ(text("background/kmhText")->text, c.kmhText);
    EXPECT_EQ(text("background/speed/mphText")->text, c.mphText);
    EXPECT_EQ(text("background/rpm/gearText")->text, c.gearText);
    EXPECT_EQ(text("background/damageText")->text, c.damageText);
    EXPECT_EQ(panelObject->find("background/engine")->activeSelf(),
              panel->vehiclePercentDamage > 0.5f);
    // Speed needle: 270 degrees clockwise over the whole range, from its rest pose (135).
    EXPECT_NEAR(needleZ("background/speed/pointer"), 135 - 135, 0.05);
    // Fuel needle rests at a full tank and turns 135 degrees as the tank empties.
    EXPECT_NEAR(needleZ("background/fuel/pointer"), -67.5f + 135 * panel->vehiclePercentFuel, 0.05);
  }
}

TEST_F(Dashboard, PanelHidesWhenDisabledAndClampsItsScale) {
  panel->enabledGauge = true;
  panel->uiScaler = 2;
  frames(1);
  EXPECT_TRUE(panel->background()->activeSelf());
  EXPECT_FLOAT_EQ(panel->uiScaler, 1.5f);
  EXPECT_FLOAT_EQ(panel->background()->transform().localScale().x, 1.5f);
  panel->enabledGauge = false;
  frames(1);
  EXPECT_FALSE(panel->background()->activeSelf());
}

}  // namespace

namespace {

// The vehicle feeds the panel: its own per-frame work is not running (the object is inactive),
// the test sets the vehicle's state and calls the dashboard step once per frame.
class VehicleDashboard : public Dashboard {
 protected:
  void SetUp() override {
    Dashboard::SetUp();
    eng::GameObject* o = scene.createObject("Bus");
    o->setActive(false);
    vehicle = o->addComponent<KoVehicleController>();
    vehicle->_speedometer._speedometerModel1.canvas_Gauges = panel;
    vehicle->_vehicleTorque.maxVelocityKMh = 200;
    vehicle->_vehicleSettings.maxVehicleRPM = 2400;
    vehicle->_fuel.capacityInLiters = 200;
    vehicle->currentFuelLiters = 200;
    vehicle->_damage.damageSupported = 350;
    vehicle->vehicleLife = 350;
    vehicle->groundedWheels = 4;
    vehicle->theEngineIsRunning = true;
    vehicle->_vehicleState = KoVehicleController::isPlayer;
  }
  void drive(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60); ++i) {
      engine.frame(1 / 60.0f);
      vehicle->SpeedometerAndOthers();
    }
  }
  KoVehicleController* vehicle = nullptr;
};

TEST_F(VehicleDashboard, SpeedNeedleFollowsTheEngineAndHoldsInTheAir) {
  vehicle->KMh = 100;
  drive(3);
  EXPECT_NEAR(needleZ("background/speed/pointer"), 135 - 135, 1.0)
      << "half of 200 km/h: 135 degrees from rest";
  EXPECT_EQ(text("background/kmhText")->text, "100 km/h");
  EXPECT_EQ(text("background/speed/mphText")->text, "62");

  vehicle->groundedWheels = 0;  // a jump: the panel keeps its last speed
  vehicle->KMh = 60;
  drive(1);
  EXPECT_EQ(text("background/kmhText")->text, "100 km/h");
  EXPECT_NEAR(needleZ("background/speed/pointer"), 0, 1.0);

  vehicle->groundedWheels = 4;
  vehicle->KMh = 50;
  vehicle->theEngineIsRunning = false;  // rolling with the engine off: the needle rests
  drive(2);
  EXPECT_NEAR(needleZ("background/speed/pointer"), 135, 1.0);
  EXPECT_EQ(text("background/kmhText")->text, "50 km/h");
}

TEST_F(VehicleDashboard, GearDamageFuelAndScale) {
  struct Case {
    int gear;
    float life, fuel;
    const char* gearText;
    const char* damageText;
    bool lamp;
    float fuelNeedle;
  } cases[] = {
      {-1, 350, 200, "R", "Damage: 0%", false, -67.5f},
      {0, 140, 100, "D0", "Damage: 60%", true, 0},
      {5, 350, 0, "D5", "Damage: 0%", false, 67.5f},
  };
  panel->enableDamageText = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.gearText);
    vehicle->currentGear = c.gear;
    vehicle->vehicleLife = c.life;
    vehicle->currentFuelLiters = c.fuel;
    drive(0.3f);
    EXPECT_EQ(text("background/rpm/gearText")->text, c.gearText);
    EXPECT_EQ(text("background/damageText")->text, c.damageText);
    EXPECT_EQ(panelObject->find("background/engine")->activeSelf(), c.lamp);
    EXPECT_NEAR(needleZ("background/fuel/pointer"), c.fuelNeedle, 0.1);
  }
  vehicle->_speedometer._speedometerModel1._UIScale = 2;
  drive(0.1f);
  EXPECT_FLOAT_EQ(panel->background()->transform().localScale().x, 1.5f);
  vehicle->_vehicleState = KoVehicleController::isNull;
  drive(0.1f);
  EXPECT_FALSE(panel->background()->activeSelf()) << "only the driven vehicle shows the panel";
}

TEST_F(VehicleDashboard, ASharedPanelShowsWhileAnyOfItsVehiclesIsDrivenWhateverTheOrder) {
  eng::GameObject* o = scene.createObject("ParkedBus");
  o->setActive(false);
  auto* parked = o->addComponent<KoVehicleController>();
  parked->_speedometer._speedometerModel1.canvas_Gauges = panel;
  parked->_vehicleState = KoVehicleController::isNull;
  // The parked vehicle is fed before and after the driven one: the panel stays up.
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order);
    for (int i = 0; i < 10; ++i) {
      if (order == 0) parked->SpeedometerAndOthers();
      vehicle->SpeedometerAndOthers();
      if (order == 1) parked->SpeedometerAndOthers();
      engine.frame(1 / 60.0f);
      ASSERT_TRUE(panel->enabledGauge);
    }
  }
  // The player changes vehicles; the one left, fed after the one entered, leaves it shown.
  vehicle->_vehicleState = KoVehicleController::isNull;
  parked->_vehicleState = KoVehicleController::isPlayer;
  parked->SpeedometerAndOthers();
  vehicle->SpeedometerAndOthers();
  EXPECT_TRUE(panel->enabledGauge);
  // The driven one is left: the panel hides.
  parked->_vehicleState = KoVehicleController::isNull;
  vehicle->SpeedometerAndOthers();
  parked->SpeedometerAndOthers();
  EXPECT_FALSE(panel->enabledGauge);
}

}  // namespace

namespace {

// Model 2: needles and a gear text inside the cab, turned directly by the vehicle.
TEST_F(VehicleDashboard, CabInstrumentsTurnTheirNeedlesAndShowOnlyForThePlayer) {
  eng::GameObject* master = scene.createObject("CabInstruments");
  eng::GameObject* speed = scene.createObject("SpeedNeedle", master);
  eng::GameObject* fuel = scene.createObject("FuelNeedle", master);
  speed->transform().setLocalEulerAngles(eng::Vec3(0, 0, 10));
  eng::GameObject* gearObject = scene.createObject("Gear", master);
  auto* gear = gearObject->addComponent<eng::Text>();
  auto& m2 = vehicle->_speedometer._speedometerModel2;
  m2.masterObject = master;
  m2.speedometerSpeedPointer = speed;
  m2.speedometerFuelPointer = fuel;
  m2.rotationAxisFUEL = game::SpeedometerModel2::RotationInY;
  m2.gearText = gear;
  vehicle->PrepareSpeedometers();
  EXPECT_EQ(gear->text, "D0");

  vehicle->KMh = 100;  // half of 200 km/h
  vehicle->currentGear = 3;
  vehicle->currentFuelLiters = 100;  // half a tank
  drive(3);
  EXPECT_TRUE(master->activeSelf());
  // 10 degrees at rest, minus half of 270 x 0.95.
  float z = speed->transform().localEulerAngles().z;
  EXPECT_NEAR(z > 180 ? z - 360 : z, 10 - 0.5f * 270 * 0.95f, 1.0f);
  EXPECT_NEAR(fuel->transform().localEulerAngles().y, 0.5f * 135, 0.5f)
      << "fuel turns about y here";
  EXPECT_EQ(gear->text, "D3");

  vehicle->_vehicleState = KoVehicleController::isAI;
  drive(0.1f);
  EXPECT_FALSE(master->activeSelf()) << "the cab instruments show only while the player drives";
}

}  // namespace
