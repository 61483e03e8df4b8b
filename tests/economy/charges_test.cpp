// Charges in small scenes with real trigger volumes: speed cameras, toll and garage gates with
// their barrier, the collision penalty and fuel stations.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/math/rotation.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/economy/barrier_gate.h"
#include "game/economy/fuel.h"
#include "game/economy/game_data.h"
#include "game/economy/speed_camera.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/economy/economy_fixture.h"

namespace game::test {
namespace {

// The vehicle component with its four wheels (hanging in the air: the body floats).
std::string vehicle(const std::string& name) {
  // Wheel references use the path name/wheel, such as "@Bus/rightFrontWheel#WheelCollider", so the
  // name must be the body's own name and the wheels must be its direct children.
  std::string wheels;
  for (const char* w : {"rightFrontWheel", "leftFrontWheel", "rightRearWheel", "leftRearWheel"})
    wheels += std::string(wheels.empty() ? "" : ",") + "\"" + w + "\":{\"wheelCollider\":\"@" +
              name + "/" + w + "#WheelCollider\"}";
  // The leading comma is needed because body() pastes this text straight after the box collider's
  // entry.
  return R"(,{"type":"KoVehicleController","_wheels":{)" + wheels + "}}";
}
// Makes the child objects that vehicle() points at. The two name lists must stay the same, or the
// wheel references find nothing. There is no leading comma here, as body() puts the text at the
// start of its children array.
std::string wheelChildren() {
  std::string c;
  for (const char* w : {"rightFrontWheel", "leftFrontWheel", "rightRearWheel", "leftRearWheel"})
    c += std::string(c.empty() ? "" : ",") + "{\"name\":\"" + w +
         "\",\"components\":[{\"type\":\"WheelCollider\"}]}";
  return c;
}
// Both optional texts are pasted into JSON: extraComponents must begin with a comma, while
// children must not, since the comma after the wheels is added here.
std::string vehicleBody(const std::string& name, const std::string& tag, float x, float z,
                        const std::string& extraComponents = "", const std::string& children = "") {
  return body(name, tag, x, z, vehicle(name) + extraComponents,
              wheelChildren() + (children.empty() ? "" : "," + children));
}

class Charges : public EconomyScene {
 protected:
  // Teleports the object at height 0, so nothing between the two places is touched. The four
  // frames give physics and the scripts time to notice the volumes entered and left.
  void moveTo(const std::string& path, float x, float z) {
    object(path)->transform().setPosition({x, 0, z});
    world.frames(4);
  }
  // Sideways, along the camera's long volume; the vehicle reads its speed from its body.
  void setSpeed(const std::string& path, float kmh) {
    // Converts km/h to m/s: 75 becomes about 20.8 along x. In the few frames of a test that is a
    // metre or two, well inside a volume 400 wide.
    component<eng::Rigidbody>(path)->setVelocity({kmh / 3.6f, 0, 0});
    world.frames(1);  // the vehicle takes its speed in its frame update
  }
};

TEST_F(Charges, SpeedCameraFinesAboveTheLimitOnlyAndMeasuresTheEnteringVehicle) {
  load(R"({"name":"Cam","components":[{"type":"BoxCollider","isTrigger":true,"size":[400,4,2]},
            {"type":"Radar2","Tag":"Player","Limite":60,"Multaa":"@Notice"}]},
          {"name":"Notice","active":false},)" +
       vehicleBody("Other", "Untagged", 50, 50) + "," + vehicleBody("Bus", "Player", 0, 30));
  world.frames(1);
  auto* cam = component<Radar2>("Cam");
  // The fine rule itself: strictly above the limit.
  cam->Vel = 60;
  // Called directly with a hand-set speed, so the limit is tested without any body entering the
  // volume.
  cam->Multa();
  EXPECT_EQ(DataGame::money(), 0) << "at the limit: no fine";
  // The first vehicle of the scene is slow; the entering bus is fast and is the one measured.
  setSpeed("Other", 30);
  // Capturing starts only now, so the count of one below belongs to the bus's entry alone.
  eng::LogCapture log;
  setSpeed("Bus", 75);  // the parked vehicle brakes a little on the way in
  moveTo("Bus", 0, 0);
  // The bound leaves room for braking, yet lies far above the other vehicle's 30, so the reading
  // can only be the bus's.
  EXPECT_GT(cam->Vel, 65.0f);
  EXPECT_EQ(DataGame::money(), -2500);
  EXPECT_EQ(log.count("Multado"), 1);
  EXPECT_TRUE(object("Notice")->activeSelf());
  EXPECT_EQ(DataGame::ledger().tally(MoneyKind::Fine).count, 1);
}

// Each fine hides the notice 8 s after its own start, whatever other fines are running. The second
// fine, at 5 s, therefore does not prolong the notice beyond 8 s.
TEST_F(Charges, FineNoticeSequencesAreNotCoordinated) {
  load(R"({"name":"Cam","components":[{"type":"Radar2","Tag":"Player","Limite":60,
            "Multaa":"@Notice"}]},{"name":"Notice","active":false})");
  world.frames(1);
  auto* cam = component<Radar2>("Cam");
  cam->Vel = 90;
  cam->Multa();  // at 0 s
  world.frames(60 * 5);
  cam->Multa();  // at 5 s
  EXPECT_EQ(DataGame::money(), -5000);
  // Now at frame 470, about 7.8 s after the first fine; the next 20 frames cross the 8 s mark.
  world.frames(60 * 3 - 10);
  EXPECT_TRUE(object("Notice")->activeSelf());
  world.frames(20);
  EXPECT_FALSE(object("Notice")->activeSelf()) << "the first fine's 8 s hide the notice";
  // Runs to about 14.2 s, past the second fine's own end at 13 s, to show that its end does not
  // bring the notice back.
  world.frames(60 * 6);
  EXPECT_FALSE(object("Notice")->activeSelf());
}

constexpr const char* kToll = R"(
  {"name":"Toll","components":[{"type":"MepPedagio","objBloqueio":"@Block",
                                "objetoPraRotacionar":"@Arm"}]},
  {"name":"Block"}, {"name":"Arm"},
  {"name":"In","position":[0,0,0],"components":[{"type":"BoxCollider","size":[6,4,2]},
     {"type":"MepPedagioEntrada","scriptPedagio":"@Toll#MepPedagio"}]},
  {"name":"Out","position":[0,0,10],"components":[{"type":"BoxCollider","size":[6,4,2]},
     {"type":"MepPedagioSaida","scriptPedagio":"@Toll#MepPedagio"}]})";

// The player's bus as the town has it: the body tagged "Player" and a sensor tagged "Player2".
std::string playerBus(const std::string& name, float z) {
  // The sensor is smaller than the 2 by 2 by 4 body box and sits inside it, so one teleport brings
  // both tags into a gate's volume together.
  return vehicleBody(name, "Player", 0, z, "",
                     R"({"name":"Sensor","tag":"Player2","components":[
                   {"type":"BoxCollider","isTrigger":true,"size":[1.5,1.5,3]}]})");
}

TEST_F(Charges, TollGateChargesEachVisitOnceAndRunsItsBarrier) {
  load(std::string(kToll) + "," + playerBus("Bus", -30) + "," + playerBus("Bus2", -60) + "," +
       body("AI", "AIBus", 30, -30));
  world.frames(2);
  auto* gate = component<MepPedagio>("Toll");
  EXPECT_EQ(gate->state(), BarrierGate::State::Idle);
  EXPECT_FALSE(object("Block")->activeSelf());
  moveTo("Bus", 0, 0);
  EXPECT_EQ(DataGame::money(), -40);
  EXPECT_EQ(gate->state(), BarrierGate::State::InLane);
  EXPECT_TRUE(object("Block")->activeSelf());
  // Two seconds for the arm to swing up; the one degree of tolerance allows for an unfinished
  // swing.
  world.frames(120);
  EXPECT_NEAR(object("Arm")->transform().localEulerAngles().x, 90.0f, 1.0f);
  // A second bus in the lane pays again; the first one's exit closes the barrier anyway.
  moveTo("Bus2", 0, 0);
  EXPECT_EQ(DataGame::money(), -80);
  // At z 10 the bus covers 8 to 12, which touches the exit volume (9 to 11) but not the entry (-1
  // to 1). Bus2 stays in the entry meanwhile.
  moveTo("Bus", 0, 10);
  moveTo("Bus", 0, 40);
  EXPECT_EQ(gate->state(), BarrierGate::State::Left);
  EXPECT_FALSE(object("Block")->activeSelf());
  world.frames(120);
  // A w of 1 means no rotation, so the arm is back down; at 90 degrees it would be about 0.71.
  EXPECT_NEAR(object("Arm")->transform().rotation().w, 1.0f, 1e-3f);
  // An AI bus opens the barrier without charging the player.
  moveTo("AI", 0, 0);
  EXPECT_EQ(gate->state(), BarrierGate::State::InLane);
  EXPECT_EQ(DataGame::money(), -80);
  EXPECT_EQ(DataGame::ledger().tally(MoneyKind::Toll).count, 2);
}

TEST_F(Charges, GarageGateChargesTheBusOnceThoughBothItsTagsEnter) {
  load(R"({"name":"Gate","components":[{"type":"Garagem","objBloqueio":"@Block"}]},
          {"name":"Block"},
          {"name":"Open","components":[{"type":"BoxCollider","size":[6,4,2]},
             {"type":"GaragemAbre","scriptPedagio":"@Gate#Garagem"}]},
          {"name":"Close","position":[0,0,10],"components":[{"type":"BoxCollider","size":[6,4,2]},
             {"type":"GaragemFecha","scriptPedagio":"@Gate#Garagem"}]},)" +
       playerBus("Bus", -30));
  world.frames(2);
  moveTo("Bus", 0, 0);
  EXPECT_EQ(DataGame::money(), -40);
  EXPECT_EQ(component<Garagem>("Gate")->state(), BarrierGate::State::InLane);
  moveTo("Bus", 0, 10);
  moveTo("Bus", 0, 40);
  EXPECT_EQ(component<Garagem>("Gate")->state(), BarrierGate::State::Left);
  // The gate books under its own kind, and the total still being one charge shows that leaving
  // cost nothing.
  EXPECT_EQ(DataGame::ledger().tally(MoneyKind::GarageGate).amount, -40);
}

TEST_F(Charges, CollisionPenaltyTakesOneHundredPerTrafficVisit) {
  load(R"({"name":"Guard","components":[{"type":"BoxCollider","isTrigger":true,"size":[4,4,8]},
            {"type":"DescontaColisão"}]},)" +
       body("Car", "Traffic", 0, 30, "",
            R"({"name":"Bumper","components":[{"type":"BoxCollider","size":[2,1,1]}]})") +
       "," + body("Crate", "Untagged", 30, 0));
  world.frames(2);
  moveTo("Crate", 0, 0);
  EXPECT_EQ(DataGame::money(), 0);
  moveTo("Car", 0, 0);
  // Half a second of contact would expose a charge made per frame or per collider.
  world.frames(30);
  EXPECT_EQ(DataGame::money(), -100) << "a car of two colliders, touching for a while";
  // The car has to leave first, so that its return counts as a new visit.
  moveTo("Car", 0, 30);
  moveTo("Car", 0, 0);
  EXPECT_EQ(DataGame::money(), -200);
}

TEST_F(Charges, FuelStationFillsWithinTheTankOncePerVisitAndChargesItsLitres) {
  load(R"({"name":"Pump","components":[{"type":"BoxCollider","size":[6,4,6]},
            {"type":"GasStation","fuel":20,"precoPorLitro":6}]},)" +
       playerBus("Bus", 30) + "," + body("Crate", "Untagged", 30, 0));
  world.frames(2);
  auto* bus = component<KoVehicleController>("Bus");
  bus->_fuel.capacityInLiters = 100;
  bus->currentFuelLiters = 95;
  moveTo("Crate", 0, 0);  // no vehicle: nothing happens
  moveTo("Bus", 0, 0);
  EXPECT_EQ(bus->currentFuelLiters, 100.0f);
  EXPECT_EQ(DataGame::money(), -30) << "5 litres at 6";
  // Draining the tank while parked makes a second fill visible; a full tank would hide it.
  bus->currentFuelLiters = 10;
  world.frames(10);
  EXPECT_EQ(bus->currentFuelLiters, 10.0f) << "staying inside adds nothing";
  moveTo("Bus", 0, 30);
  moveTo("Bus", 0, 0);
  // This time the station's 20 litres all fit: 10 + 20 = 30, costing 120 on top of the earlier 30.
  EXPECT_EQ(bus->currentFuelLiters, 30.0f);
  EXPECT_EQ(DataGame::money(), -150);
}

TEST_F(Charges, FuelPanelRefillsAndGaugeColours) {
  load(vehicleBody("Bus", "Player", 0, 0,
                   R"(,{"type":"UI_Elements","TextoFuel":"@Fuel#Text",
               "TextoVelocidade":"@Speed#Text"})") +
       R"(,{"name":"Fuel","components":[{"type":"Text"}]},
          {"name":"Speed","components":[{"type":"Text"}]})");
  world.frames(2);
  auto* bus = component<KoVehicleController>("Bus");
  // Set below the button's 500, so the next check shows that this refill is not capped by the
  // tank, unlike the station's.
  bus->_fuel.capacityInLiters = 300;
  component<UI_Elements>("Bus")->MAISGASOLINACONVE();
  EXPECT_EQ(bus->currentFuelLiters, 500.0f) << "the refill buttons fill to their amount";
  setSpeed("Bus", 42.4f);
  world.frames(1);
  // The figure is the litres themselves with a percent sign, not a share of the capacity, which
  // would be about 167.
  EXPECT_EQ(component<eng::Text>("Fuel")->text, "500 %");
  EXPECT_EQ(component<eng::Text>("Speed")->text, "42 Km/h");
  // Needs no scene, as the colour follows from the fraction passed in. The samples sit on the
  // edges: exactly 0.5 already counts as amarelo and exactly 0.3 as vermelho.
  SistemaDeGasolinaESono gauge;
  EXPECT_EQ(gauge.colourFor(0.51f), gauge.verde);
  EXPECT_EQ(gauge.colourFor(0.5f), gauge.amarelo);
  EXPECT_EQ(gauge.colourFor(0.31f), gauge.amarelo);
  EXPECT_EQ(gauge.colourFor(0.3f), gauge.vermelho);
}

}  // namespace
}  // namespace game::test
