// The mechanisms' key drivers set "condicao" on their own animator from the number keys; a
// later key of the same frame wins and key 0 resets every mechanism.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/input/key_code.h"
#include "game/bus/building_doors.h"
#include "game/bus/bus_doors.h"
#include "tests/bus/bus_fixture.h"

namespace game::test {
namespace {

// An object with the door controller (its int "condicao") and one driver.
std::string mechanism(const char* name, const char* type) {
  // Each driver sits beside an Animator of its own, so a key that reached the wrong mechanism
  // would show as a changed value on another object.
  return std::string(R"({"name":")") + name +
         R"(","components":[{"type":"Animator","controller":"animations/bus_doors"},{"type":")" +
         type + R"("}]})";
}

TEST_F(BusScene, NumberKeysDriveEachMechanismAndALaterKeyWins) {
  load(mechanism("Doors", "AnimacaoPorta") + "," + mechanism("Hatch", "AnimacaoBag") + "," +
       mechanism("Lift", "Elevador") + "," + mechanism("Wipers", "AnimWipers"));
  world.frames(1);
  auto state = [&](const char* path) {
    return component<eng::Animator>(path)->getInteger("condicao");
  };
  // All the keys go down before the one frame that reads them; the second frame sees them
  // released, so the next call makes new presses.
  auto press = [&](std::initializer_list<eng::KeyCode> keys) {
    for (eng::KeyCode k : keys) world.keyboard.press(k);
    world.frames(1);
    world.keyboard.releaseAll();
    world.frames(1);
  };
  press({eng::KeyCode::Alpha1, eng::KeyCode::Alpha2});
  EXPECT_EQ(state("Doors"), 2) << "1 and 2 in one frame: the later key wins";
  // One key for each mechanism: 3 for the hatch, 7 for the lift and 5 for the wipers set 1; their
  // partners 4, 8 and 6 set 2 below.
  press({eng::KeyCode::Alpha3, eng::KeyCode::Alpha7, eng::KeyCode::Alpha5});
  EXPECT_EQ(state("Hatch"), 1);
  EXPECT_EQ(state("Lift"), 1);
  EXPECT_EQ(state("Wipers"), 1);
  EXPECT_EQ(state("Doors"), 2) << "other mechanisms' keys leave the doors";
  press({eng::KeyCode::Alpha4, eng::KeyCode::Alpha8, eng::KeyCode::Alpha6});
  EXPECT_EQ(state("Hatch"), 2);
  EXPECT_EQ(state("Lift"), 2);
  EXPECT_EQ(state("Wipers"), 2);
  // Every mechanism stands at 2 here, so reading 0 afterwards proves a reset and not an untouched
  // start value.
  press({eng::KeyCode::Alpha0});
  for (const char* m : {"Doors", "Hatch", "Lift", "Wipers"}) EXPECT_EQ(state(m), 0) << m;
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(BusScene, AutomaticDoorOpensWhileAnythingIsInsideAndClosesWhenEmpty) {
  // The leaves rest at x -0.5 and 0.5 and open to the marker objects at -1.5 and 1.5, a way of 1 m
  // each.
  load(R"({"name":"Door","components":[{"type":"BoxCollider","isTrigger":true,"size":[4,3,4]},
            {"type":"PortaAuto","porta1":"@Door/L","porta2":"@Door/R","posAberto1":"@Door/LOpen",
             "posAberto2":"@Door/ROpen"}],
           "children":[{"name":"L","position":[-0.5,0,0]},{"name":"R","position":[0.5,0,0]},
             {"name":"LOpen","position":[-1.5,0,0]},{"name":"ROpen","position":[1.5,0,0]}]},
          {"name":"A","position":[20,0,0],"components":[{"type":"Rigidbody","useGravity":false},
            {"type":"BoxCollider","size":[0.5,0.5,0.5]}]},
          {"name":"B","position":[-20,0,0],"components":[{"type":"Rigidbody","useGravity":false},
            {"type":"BoxCollider","size":[0.5,0.5,0.5]}]})");
  world.frames(2);
  auto leftX = [&] { return object("Door/L")->transform().localPosition().x; };
  auto* door = component<PortaAuto>("Door");
  moveTo("A", 0, 0, 1);
  // The boxes are 0.5 m wide and their centres 1 m apart, so both fit in the volume without
  // pushing each other.
  moveTo("B", 0, 1, 1);
  EXPECT_EQ(door->inside(), 2);
  // 2 × 1/60 s: each frame takes 1/30 of the remaining way.
  const float before = leftX();
  world.frames(1);
  EXPECT_NEAR(leftX() - before, (-1.5f - before) / 30.0f, 1e-5f);
  // After 300 frames (29/30)^300 of the way is left, about 0.00004 m of 1 m, far below the
  // tolerance; closing gets as many frames.
  world.frames(300);
  EXPECT_NEAR(leftX(), -1.5f, 1e-3f);
  // Sixty frames would take a closing leaf about 87% of the way back, so a door that reacted to
  // the first exit could not pass.
  moveTo("A", 20, 0, 60);
  EXPECT_EQ(door->inside(), 1);
  EXPECT_NEAR(leftX(), -1.5f, 1e-3f) << "one still inside: open";
  moveTo("B", -20, 0, 300);
  EXPECT_EQ(door->inside(), 0);
  EXPECT_NEAR(leftX(), -0.5f, 1e-3f);
  EXPECT_NEAR(object("Door/R")->transform().localPosition().x, 0.5f, 1e-3f);
  door->onTriggerExit(nullptr);
  EXPECT_EQ(door->inside(), 0) << "more exits than entries keep the count at 0";
}

TEST_F(BusScene, TurningDoorStepsADegreeAFrameToItsTargets) {
  load(R"({"name":"Door","components":[{"type":"doorControl","speed":1}]})");
  world.frames(1);
  auto yaw = [&] { return doorControl::roundedYaw(object("Door")->transform().eulerAngles().y); };
  world.keyboard.press(eng::KeyCode::Alpha0);
  world.frames(1);
  world.keyboard.releaseAll();
  // The door turns one degree in each of these 45 frames; the press frame itself adds none.
  world.frames(45);
  EXPECT_EQ(yaw(), 45);
  // Without a stop at the target, sixty more frames would reach 105.
  world.frames(60);
  EXPECT_EQ(yaw(), 90) << "stops on the target";
  world.keyboard.press(eng::KeyCode::C);
  world.frames(1);
  world.keyboard.releaseAll();
  world.frames(100);
  EXPECT_EQ(yaw(), 0);
  // Halves go to the even degree, so 89.5 gives 90 but 88.5 gives 88. The result is then brought
  // into 0 to below 360: 359.6 rounds to 360 and becomes 0, and -90 becomes 270.
  for (auto [in, out] :
       {std::pair{89.5f, 90.0f}, {88.5f, 88.0f}, {-0.4f, 0.0f}, {359.6f, 0.0f}, {-90.0f, 270.0f}})
    EXPECT_EQ(doorControl::roundedYaw(in), out) << in;
}

}  // namespace
}  // namespace game::test
