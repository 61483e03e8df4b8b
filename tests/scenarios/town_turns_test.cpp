// The city bus turns right and left in CENA1 inside its lane: the committed drive
// (assets/input/city_bus_turns.json) pulls out of the terminal bay, turns right at A2 into Rua
// Oeste and left at A1 into Rua das Flores. The bus must never touch anything, no wheel may
// climb a kerb, and no corner of the body may cross the centre line of a street it uses (the
// rounded corners of the junctions give it the room). The one exception is the front's swing
// after the right turn: a 12 m bus on 3.5 m lanes cannot keep it in lane, so the stop line of
// the opposing lane stands back from the junction and the swing must end before that line.
// Traffic is switched off: this is about the town's geometry.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/input_module.h"
#include "engine/audio/audio_backend_factory.h"
#include "engine/audio/audio_module.h"
#include "engine/core/core.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_module.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/support/game_types.h"

namespace {

TEST(TownTurns, CityBusTurnsRightAndLeftInsideItsLane) {
  support::registerGameTypes();
  eng::Engine engine;
  eng::InputModule input;
  eng::PhysicsModule physics;
  eng::AudioModule audio{eng::createAudioBackend(eng::AudioBackendChoice::Null)};
  engine.addModule(&input);
  engine.addModule(&physics);
  engine.addModule(&audio);
  ASSERT_TRUE(engine.loadSceneNow(std::string(BUS_SOURCE_DIR) + "/assets/scenes/CENA1.json"));
  if (eng::GameObject* traffic = engine.activeScene()->findByPath("Traffic"))
    traffic->setActive(false);
  eng::GameObject* bus = engine.activeScene()->findByPath("CityBus");
  ASSERT_NE(bus, nullptr);
  auto* vehicle = bus->getComponent<game::KoVehicleController>();
  ASSERT_NE(vehicle, nullptr);
  std::vector<eng::WheelCollider*> wheels;
  for (const char* w : {"Wheels/FR", "Wheels/FL", "Wheels/RR", "Wheels/RL"})
    wheels.push_back(bus->find(w)->getComponent<eng::WheelCollider>());
  // The timeline plays through the same backend as `busgame --input`.
  eng::ScriptedInputBackend script;
  ASSERT_TRUE(script.loadFile(std::string(BUS_SOURCE_DIR) + "/assets/input/city_bus_turns.json"));
  eng::Input::setBackend(&script);

  int touchingFrames = 0, kerbFrames = 0;
  // m past the centre line (negative: short of it): on the straights, in the room before the
  // opposing stop line after the right turn, and in the 15 m after the left turn.
  float straightOver = -1e9f, rightExitOver = -1e9f, leftExitOver = -1e9f;
  // Rua Oeste's northbound stop line at A2: the junction reaches 15.5 m from the node (90),
  // the line stands 13 m further back.
  const float opposingStopLineZ = 90 - 15.5f - 13;
  bool turnedRight = false, turnedLeft = false;
  const float dt = 1 / 60.0f;
  for (int frame = 0; frame < 48 * 60; ++frame) {
    engine.frame(dt);
    if (vehicle->damage().touching()) ++touchingFrames;
    for (eng::WheelCollider* w : wheels) {
      eng::WheelHit hit;
      if (w->getGroundHit(hit) && hit.collider && hit.collider->gameObject()->tag() != "Asphalt")
        ++kerbFrames;
    }
    // Body corners against the centre lines of the three streets outside the junctions (which
    // reach 15.5 m from their nodes); the stretches after the turns are measured apart.
    const eng::Vec3 p = bus->transform().position();
    const eng::Vec3 f = bus->transform().forward(), r = bus->transform().right();
    for (float sx : {-1.275f, 1.275f}) {
      for (float sz : {-6.0f, 6.0f}) {
        const eng::Vec3 c = p + r * sx + f * sz;
        if (c.x < -15.5f && c.z > 80) straightOver = std::max(straightOver, c.z - 90);
        if (c.z > 15.5f && c.z < 74.5f && c.x < 10) {
          if (c.z > opposingStopLineZ)
            rightExitOver = std::max(rightExitOver, c.x);  // leaving A2
          else
            straightOver = std::max(straightOver, c.x);
        }
        if (c.x > 15.5f && c.z < 10) {
          if (c.x < 30.5f)
            leftExitOver = std::max(leftExitOver, c.z);  // leaving A1
          else
            straightOver = std::max(straightOver, c.z);
        }
      }
    }
    if (p.x > -5 && p.x < 5 && p.z < 60) turnedRight = true;
    if (p.x > 25 && p.z < 5) turnedLeft = true;
  }
  eng::Input::setBackend(nullptr);
  EXPECT_TRUE(turnedRight) << "the bus did not reach Rua Oeste";
  EXPECT_TRUE(turnedLeft) << "the bus did not reach Rua das Flores";
  EXPECT_EQ(touchingFrames, 0) << "the body touched something";
  EXPECT_EQ(kerbFrames, 0) << "a wheel stood on a kerb or pavement";
  // On the straights the body stays on its side of the line (within the paint's width).
  // On the straights (past the opposing stop line too) the body stays on its side of the line
  // (within the paint's width).
  EXPECT_LT(straightOver, 0.15f) << "the body crossed a centre line on a straight";
  // Before the opposing stop line the front may use the empty half of the opposing lane.
  EXPECT_LT(rightExitOver, 1.75f)
      << "the front swung far into the opposing lane after the right turn";
  EXPECT_LT(leftExitOver, 0.15f) << "the body crossed the centre line after the left turn";
  std::printf(
      "[ drive    ] body past the centre line: %.2f m on the straights, %.2f m before the "
      "opposing stop line after the right turn, %.2f m after the left turn\n",
      straightOver, rightExitOver, leftExitOver);
  engine.shutdown();
}

}  // namespace
