// The mechanisms' key drivers set "condicao" on their own animator from the number keys; a
// later key of the same frame wins and key 0 resets every mechanism.
#include <gtest/gtest.h>

#include "engine/anim/animator.h"
#include "engine/input/key_code.h"
#include "game/bus/bus_doors.h"
#include "tests/bus/bus_fixture.h"

namespace game::test {
namespace {

// An object with the door controller (its int "condicao") and one driver.
std::string mechanism(const char* name, const char* type) {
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
  auto press = [&](std::initializer_list<eng::KeyCode> keys) {
    for (eng::KeyCode k : keys) world.keyboard.press(k);
    world.frames(1);
    world.keyboard.releaseAll();
    world.frames(1);
  };
  press({eng::KeyCode::Alpha1, eng::KeyCode::Alpha2});
  EXPECT_EQ(state("Doors"), 2) << "1 and 2 in one frame: the later key wins";
  press({eng::KeyCode::Alpha3, eng::KeyCode::Alpha7, eng::KeyCode::Alpha5});
  EXPECT_EQ(state("Hatch"), 1);
  EXPECT_EQ(state("Lift"), 1);
  EXPECT_EQ(state("Wipers"), 1);
  EXPECT_EQ(state("Doors"), 2) << "other mechanisms' keys leave the doors";
  press({eng::KeyCode::Alpha4, eng::KeyCode::Alpha8, eng::KeyCode::Alpha6});
  EXPECT_EQ(state("Hatch"), 2);
  EXPECT_EQ(state("Lift"), 2);
  EXPECT_EQ(state("Wipers"), 2);
  press({eng::KeyCode::Alpha0});
  for (const char* m : {"Doors", "Hatch", "Lift", "Wipers"}) EXPECT_EQ(state(m), 0) << m;
}

}  // namespace
}  // namespace game::test
