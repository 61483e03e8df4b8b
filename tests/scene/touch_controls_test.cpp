// The on-screen controls: the ramp button, the joystick's spring-back, the steering wheel's
// drag model, the reading of the touch types into the inputs, and which widgets and command
// buttons show for which control type (also with no vehicle at all).
#include <cmath>

#include "engine/core/resources.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/pointer_event.h"
#include "engine/ui/rect_transform.h"
#include "game/scene/joystick.h"
#include "game/scene/ko_button.h"
#include "game/scene/touch_companions.h"
#include "tests/support/scene_fixture.h"

namespace game::test {
namespace {

using eng::Vec2;
using eng::Vec3;

TEST(KoButtonTest, RampsUpWhileHeldAndBackWhenReleased) {
  KoButton b;
  b.pressing = true;
  for (int i = 0; i < 12; ++i) b.advance(1.0f / 60);
  EXPECT_NEAR(b.buttonInput, 0.6f, 1e-4f) << "0.2 s at 3 per second";
  b.pressing = false;
  for (int i = 0; i < 12; ++i) b.advance(1.0f / 60);
  EXPECT_NEAR(b.buttonInput, 0, 1e-4f);
  b.pressing = true;
  for (int i = 0; i < 60; ++i) b.advance(1.0f / 60);
  EXPECT_FLOAT_EQ(b.buttonInput, 1) << "held at full";
}

TEST(JoystickTest, SpringsBackAndSnapsToTheCentre) {
  Joystick j;
  j.setAxis(Vec2(3, 4));
  EXPECT_NEAR(j.joystickHorizontal, 0.6f, 1e-5f) << "longer than 1: normalised";
  EXPECT_NEAR(j.joystickVertical, 0.8f, 1e-5f);
  const float dt = 1.0f / 60;
  float previous = 1;
  int frames = 0;
  while (j.axis() != Vec2(0) && frames < 100) {
    j.springBack(dt);
    const float len = std::hypot(j.axis().x, j.axis().y);
    if (len > 0) {
      EXPECT_NEAR(len, previous * (1 - 25 * dt), 1e-4f);
      EXPECT_GT(len * len, 0.1f);
    }
    previous = len;
    ++frames;
  }
  EXPECT_EQ(j.axis(), Vec2(0));
  EXPECT_EQ(frames, 3) << "1, 0.58, 0.34, then below the snap length";
  // A rejected (non-finite) axis reads as centred rather than reaching the vehicle as NaN.
  j.setAxis(Vec2(NAN, 0));
  EXPECT_EQ(j.axis(), Vec2(0));
}

class TouchControlsTest : public SceneFixture {
 protected:
  void loadDriving(int controlType) {
    VehicleSpec car;
    car.kinematic = true;
    car.cameras = {{0, Vec3(0, 3, -9)}};
    load(",\"_StartingMode\":1,\"startingVehicleName\":\"Car\",\"selectControls\":" +
             std::to_string(controlType),
         {vehicleJson(car)});
    frames(2);
  }
  // A widget object under the controller's "Canvas/Default", found by InitializeUI.
  template <class Widget>
  Widget* addWidget(const char* name) {
    eng::GameObject* control = object("MainControl");
    eng::GameObject* canvas = control->find("Canvas");
    if (!canvas) canvas = scene->createObject("Canvas", control);
    eng::GameObject* group = canvas->find("Default");
    if (!group) group = scene->createObject("Default", canvas);
    eng::GameObject* o = scene->createObject(name, group);
    o->addComponent<eng::RectTransform>();
    return o->addComponent<Widget>();
  }
  void press(Vec2 p) {
    eng::PointerEventData e;
    e.position = p;
    controller()->PressEvent(e);
  }
  void drag(Vec2 p) {
    eng::PointerEventData e;
    e.position = p;
    controller()->DragEvent(e);
  }
  void release(Vec2 p) {
    eng::PointerEventData e;
    e.position = p;
    controller()->ReleaseEvent(e);
  }
};

TEST_F(TouchControlsTest, WheelTurnsClockwiseClampsAndReturns) {
  loadDriving(3);
  KoSceneController& c = *controller();
  // The wheel graphic makes the wheel step run.
  eng::GameObject* wheel = scene->createObject("volant", object("MainControl"));
  c.androidInputVolant = wheel;
  c.centerPoint = Vec2(200, 200);
  c.maxAngle = 200;
  c.rotateSpeed = 200;
  // From 12 o'clock to 3 o'clock on the right half: a quarter turn to the right.
  press(Vec2(200, 300));
  drag(Vec2(270, 270));
  release(Vec2(300, 200));
  EXPECT_NEAR(c.GetAngle(), 90, 1e-3f);
  EXPECT_NEAR(c.GetClampedValue(), 0.45f, 1e-5f);
  // Let go: back to the centre at 200 degrees per second (0.45 s).
  for (int i = 0; i < 26; ++i) c.updateSteeringWheel(1.0f / 60);
  EXPECT_GT(c.GetAngle(), 0);
  for (int i = 0; i < 2; ++i) c.updateSteeringWheel(1.0f / 60);
  EXPECT_FLOAT_EQ(c.GetAngle(), 0);

  // Through the 20-pixel dead zone: no turn, but the reference angle follows.
  press(Vec2(200, 300));
  drag(Vec2(210, 190));
  EXPECT_FLOAT_EQ(c.GetAngle(), 0);
  EXPECT_GT(c.wheelPrevAngle, 90);
  // Round and round clockwise: held at the limit.
  press(Vec2(200, 300));
  for (int turn = 0; turn < 3; ++turn)
    for (float deg = 5; deg < 360; deg += 10) {
      const float r = deg * 3.14159265f / 180;
      drag(Vec2(200 + 100 * std::sin(r), 200 + 100 * std::cos(r)));
    }
  EXPECT_FLOAT_EQ(c.GetAngle(), 200);
  EXPECT_FLOAT_EQ(c.wheelPointerAngle(c.centerPoint), 0) << "no direction at the centre";
}

TEST_F(TouchControlsTest, PedalsAndArrowsRampTheInputsAndHandThemToTheVehicle) {
  loadDriving(2);
  KoSceneController& c = *controller();
  KoButton* up = addWidget<KoButton>("KoButtonUp");
  addWidget<KoButton>("KoButtonDown");
  KoButton* right = addWidget<KoButton>("KoButtonRight");
  addWidget<KoButton>("KoButtonLeft");
  c.InitializeUI();
  ASSERT_TRUE(c.buttonUp && c.buttonRight);
  up->pressing = right->pressing = true;
  frames(120);  // the buttons ramp to full in 1/3 s, the inputs follow at 5 per second
  EXPECT_NEAR(c.verticalInput, 1, 1e-2f);
  EXPECT_NEAR(c.horizontalInput, 1, 1e-2f);
  EXPECT_NEAR(vehicle("Car")->verticalInput, c.verticalInput, 1e-6f) << "handed to the bus";
  up->pressing = right->pressing = false;
  frames(120);
  EXPECT_NEAR(c.verticalInput, 0, 1e-2f);
}

TEST_F(TouchControlsTest, WidgetsShowByControlTypeAndNothingNeedsAVehicle) {
  loadDriving(2);
  KoSceneController& c = *controller();
  eng::GameObject* gears = nullptr;
  {
    const std::string text =
        "{\"name\":\"GearUp\",\"components\":[{\"type\":\"RectTransform\"},{\"type\":\"Button\"}]}";
    eng::SceneLoader::loadString(*scene, "{\"objects\":[" + text + "]}", "gear.json");
    gears = object("GearUp");
  }
  ASSERT_NE(gears, nullptr);
  c.controls.increasedGearMobileButton = gears;
  c.controls.enable_increasedGear_Button_Mobile = true;
  KoVehicleController& car = *vehicle("Car");
  car.automaticGears = true;
  c.EnableOrDisableButtons(true);
  EXPECT_FALSE(gears->activeSelf()) << "automatic gears: no gear buttons";
  car.automaticGears = false;
  c.EnableOrDisableButtons(true);
  EXPECT_TRUE(gears->activeSelf());
  c.EnableOrDisableButtons(false);
  EXPECT_FALSE(gears->activeSelf()) << "on foot";
  c.selectControls = KoSceneController::windows;
  c.EnableOrDisableButtons(true);
  EXPECT_FALSE(gears->activeSelf()) << "keyboard: nothing on screen";
  // No vehicle at all: every vehicle button hidden, nothing read from a missing vehicle.
  c.selectControls = KoSceneController::mobileButton;
  c.vehicleCode = nullptr;
  c.EnableOrDisableButtons(true);
  EXPECT_FALSE(gears->activeSelf());
}

// A scene with a vehicle and no controller: the vehicle makes one from the template the town
// generator writes, with the on-screen canvas, and the player drives.
TEST(ControllerTemplate, AVehicleAloneMakesTheControllerWithItsCanvas) {
  support::EngineWorld world("Alone", support::WorldModules{.input = true, .audio = false});
  eng::Resources::setAssetRoot(std::string(BUS_SOURCE_DIR) + "/assets");
  const eng::SceneLoadResult r = eng::SceneLoader::loadString(world.scene(), R"({"objects": [
      {"name": "Ground", "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "size": [100, 1, 100]}]},
      {"template": "Templates/CityBus", "name": "CityBus", "position": [0, 0.3, 0]}]})",
                                                              "alone.json");
  ASSERT_EQ(r.errorCount, 0);
  world.frames(3);
  eng::GameObject* control = world.scene().findByPath("MainControl");
  ASSERT_NE(control, nullptr);
  auto* c = control->getComponent<KoSceneController>();
  ASSERT_NE(c, nullptr);
  EXPECT_NE(control->find("Canvas/Default/volant"), nullptr);
  EXPECT_TRUE(c->buttonUp) << "the widgets were found";
  EXPECT_TRUE(static_cast<bool>(c->controls.pauseMobileButton)) << "the buttons were wired";
  EXPECT_EQ(c->vehicles.size(), 1u);
  auto* v = world.scene().findByPath("CityBus")->getComponent<KoVehicleController>();
  EXPECT_EQ(v->_vehicleState, KoVehicleController::isPlayer);
}

// The options' control-type list: the five types in order, the stored one selected, a choice
// stored at once for the next scene.
TEST(ControlTypeChoiceTest, ListsTheTypesAndStoresTheChoice) {
  support::EngineWorld world("Options", support::WorldModules{.input = true, .audio = false});
  eng::PreferenceStore& store = eng::PreferenceStore::instance();
  store.setInt(KoSceneController::kControlTypeKey, 2);
  eng::GameObject* o = world.scene().createObject("TipoControle");
  o->addComponent<eng::RectTransform>();
  auto* list = o->addComponent<eng::Dropdown>();
  o->addComponent<ControlTypeChoice>()->dropdown = list;
  world.frames(1);
  ASSERT_EQ(list->options.size(), 5u);
  EXPECT_EQ(list->value(), 2) << "the stored choice is shown";
  list->setValue(3);
  EXPECT_EQ(store.getInt(KoSceneController::kControlTypeKey, -1), 3);
  store.deleteKey(KoSceneController::kControlTypeKey);
}

}  // namespace
}  // namespace game::test
