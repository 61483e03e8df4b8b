// The driver's view: a rear-view mirror renders only while looked at from close by, once every
// (skip + 1) such frames; the cab camera's drag limits and its ease back; the chase camera's
// pinch and its swing to the front when reversing; the seat step buttons' limits.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/input/scripted_input_backend.h"
#include "engine/math/rotation.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/driverview/cam_config.h"
#include "game/driverview/camera_int.h"
#include "game/driverview/posic_camera.h"
#include "game/driverview/retrovisor_vehicle.h"
#include "tests/support/engine_world.h"
#include "tests/support/game_types.h"

namespace game::test {
namespace {

using eng::Vec3;

class DriverViewTest : public ::testing::Test {
 protected:
  void SetUp() override { support::registerGameTypes(); }
  eng::Scene& scene() { return world.scene(); }
  // Plays a pointer timeline (JSON events) through the input layer.
  void play(const std::string& events) {
    ASSERT_TRUE(script.loadString("{\"events\": [" + events + "]}", "test"));
    eng::Input::setBackend(&script);
  }
  void TearDown() override { eng::Input::setBackend(nullptr); }

  support::EngineWorld world{"DriverView", support::WorldModules{.input = true, .audio = false}};
  eng::ScriptedInputBackend script;
};

TEST_F(DriverViewTest, MirrorRendersOnlyWhileLookedAtFromCloseBy) {
  struct Case {
    const char* label;
    float driverZ;  // the driver sits behind the mirror, looking along +z
    float yaw;      // the driver's head turn, degrees
    int skip;
    int expectedRenders;  // in 12 frames
  };
  const Case cases[] = {
      {"3.9 m, looking at it, every third frame", -3.9f, 0, 2, 4},
      {"4 m away", -4.0f, 0, 2, 0},
      {"looking away", -2.0f, 90, 2, 0},
      {"never", -2.0f, 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    eng::GameObject* mirrorCam = scene().createObject("MirrorCam");
    auto* cam = mirrorCam->addComponent<eng::Camera>();
    eng::GameObject* driver = scene().createObject("Driver");
    driver->transform().setPosition(Vec3(0, 0, c.driverZ));
    driver->transform().setRotation(eng::math::fromEuler(Vec3(0, c.yaw, 0)));
    eng::GameObject* mirror = scene().createObject("Mirror");
    auto* m = mirror->addComponent<RetrovisorVehicle>();
    m->cam = cam;
    m->cameraPlayer = driver;
    m->valorMotorista = c.skip;
    m->anguloLimite = 30;
    world.frames(1);  // starts
    const int before = m->renders();
    world.frames(12);
    EXPECT_EQ(m->renders() - before, c.expectedRenders);
    EXPECT_TRUE(cam->renderOnDemandOnly) << "the mirror camera never renders on its own";
    for (eng::GameObject* o : {mirrorCam, driver, mirror}) scene().destroy(o);
    world.frames(1);
  }
}

TEST_F(DriverViewTest, CabCameraDragStopsAtItsLimitsAndEasesBack) {
  eng::GameObject* head = scene().createObject("Head");
  auto* cab = head->addComponent<CameraInt>();
  // A finger down at the screen's middle and dragged far right, then far left, then lifted.
  play(R"({"t": 0.1, "pointer": 0, "phase": "down", "x": 600, "y": 300},
          {"t": 0.2, "pointer": 0, "phase": "move", "x": 900, "y": 300},
          {"t": 0.3, "pointer": 0, "phase": "move", "x": 1200, "y": 300},
          {"t": 0.4, "pointer": 0, "phase": "move", "x": 1500, "y": 300},
          {"t": 0.5, "pointer": 0, "phase": "move", "x": 1800, "y": 300},
          {"t": 0.6, "pointer": 0, "phase": "move", "x": 2100, "y": 300},
          {"t": 0.7, "pointer": 0, "phase": "move", "x": 2400, "y": 300},
          {"t": 0.8, "pointer": 0, "phase": "move", "x": 2700, "y": 300},
          {"t": 0.9, "pointer": 0, "phase": "move", "x": 3000, "y": 300},
          {"t": 1.0, "pointer": 0, "phase": "move", "x": 3300, "y": 300},
          {"t": 1.1, "pointer": 0, "phase": "move", "x": 3600, "y": 300},
          {"t": 1.2, "pointer": 0, "phase": "move", "x": 3900, "y": 300},
          {"t": 1.5, "pointer": 0, "phase": "up", "x": 3900, "y": 300})");
  world.frames(90);
  EXPECT_FLOAT_EQ(cab->RotY, CameraInt::kMaxYaw);
  // Five seconds after the finger lifts the head eases back towards straight ahead.
  world.frames(60 * 5);
  EXPECT_TRUE(cab->Back);
  world.frames(60 * 4);
  EXPECT_LT(std::fabs(cab->RotY), 1.0f);
}

TEST_F(DriverViewTest, ChaseCameraPinchesCloserAndSwingsToTheFrontWhenReversing) {
  eng::GameObject* car = scene().createObject("Car");
  auto* body = car->addComponent<eng::Rigidbody>();
  body->setUseGravity(false);
  eng::GameObject* camObj = scene().createObject("Chase");
  auto* chase = camObj->addComponent<CamConfig>();
  chase->car = car;
  // Two fingers moving 100 pixels apart (each 50 pixels outwards).
  play(R"({"t": 0.1, "pointer": 1, "phase": "down", "x": 500, "y": 300},
          {"t": 0.2, "pointer": 2, "phase": "down", "x": 700, "y": 300},
          {"t": 0.3, "pointer": 1, "phase": "move", "x": 450, "y": 300},
          {"t": 0.3, "pointer": 2, "phase": "move", "x": 750, "y": 300},
          {"t": 0.4, "pointer": 1, "phase": "up", "x": 450, "y": 300},
          {"t": 0.4, "pointer": 2, "phase": "up", "x": 750, "y": 300})");
  world.frames(40);
  EXPECT_NEAR(chase->distance, 6.4f - 0.7f, 1e-3f);
  // No stored wait: back at once; reversing at 2 m/s puts the camera in front.
  EXPECT_FLOAT_EQ(chase->TempoVolta, 0);
  body->setVelocity(Vec3(0, 0, -2));
  world.frames(2);
  EXPECT_TRUE(chase->Voltar);
  EXPECT_NEAR(chase->NovaYRot, 180, 1e-3f);
}

TEST_F(DriverViewTest, SeatStepsStopAtTheirLimits) {
  eng::GameObject* seat = scene().createObject("Seat");
  seat->transform().setLocalPosition(Vec3(0, 1, 0));
  auto* steps = seat->addComponent<PosicCamera>();
  world.frames(1);
  for (int i = 0; i < 10; ++i) steps->move(PosicCamera::Axis::Vertical, 1);
  EXPECT_NEAR(seat->transform().localPosition().y, 1.3f, 1e-5f) << "six presses, then it stays";
  for (int i = 0; i < 20; ++i) steps->turn(1);
  EXPECT_FLOAT_EQ(steps->angle(), -25) << "the angle-up button turns the view left";
}

}  // namespace
}  // namespace game::test
