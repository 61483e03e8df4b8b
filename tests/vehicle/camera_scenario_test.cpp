// Whole-scene runs of the vehicle cameras: a driven vehicle cycled through every style with the
// camera key, and the obstacle handling against real colliders (walls, trigger volumes and the
// vehicle's own body).
#include <cmath>

#include "engine/core/resources.h"
#include "engine/core/scene_loader.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "game/vehicle/cameras.h"
#include "tests/support/scene_fixture.h"

namespace game::test {
namespace {

using eng::KeyCode;
using eng::Vec3;
namespace math = eng::math;
using Style = CameraTypeClass::RotType;

// Rejects both NaN and infinity, either of which would spread from one bad frame into later poses.
bool finite(Vec3 v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// The helpers read the controller's own camera list, whose indices follow the order of the cameras
// in the spec.
class CameraScenarioTest : public SceneFixture {
 protected:
  eng::Transform& cam(KoVehicleController* v, size_t i) {
    return v->_cameras.vehicleCameras[i]._camera->transform();
  }
  Vec3 target(KoVehicleController* v) {
    return v->_cameras.cameraSettings.optionalTarget->transform().position();
  }
  // The cosine of the angle between the camera's view and the line to its target: 1 is dead on,
  // 0.9999 allows about 0.8 degrees, 0.99 about 8 and 0.9 about 26.
  float aim(KoVehicleController* v, size_t i) {
    eng::Transform& t = cam(v, i);
    return glm::dot(t.forward(), math::normalizeSafe(target(v) - t.position()));
  }
};

// Camera 0 is live at the start, so the loop begins at 1 and its ninth tap wraps round: 9 % 9 = 0.
// The first style is thus checked last, which also tests the wrap. The throttle stays held
// throughout, so each style is judged on a moving vehicle.
TEST_F(CameraScenarioTest, DrivingThroughEveryCameraStyleWithTheCameraKey) {
  VehicleSpec s;
  s.name = "Car";
  s.cameras = {
      {Style::LookAtThePlayer, {6, 2, -6}},
      {Style::FirstPerson, {-0.4f, 1.1f, 0.6f}},
      {Style::FollowPlayer, {0, 3, -9}},
      {Style::Orbital, {0, 3, -9}},
      {Style::Stop, {0, 2, -6}},
      {Style::StraightStop, {0, 2, -6}},
      {Style::OrbitalThatFollows, {0, 3, -9}},
      {Style::ETS_StyleCamera, {-0.4f, 1.1f, 0.6f}},
      {Style::FixedCamera, {12, 6, -12}},
  };
  load(",\"startingVehicleName\":\"Car\"", {vehicleJson(s)});
  frames(2);
  KoVehicleController* v = vehicle("Car");
  ASSERT_EQ(v->_vehicleState, KoVehicleController::isPlayer);
  keyboard.setAxis("Vertical", 1);
  frames(120);
  ASSERT_GT(v->KMh, 10.0f) << "the cameras are checked on a moving vehicle";

  const size_t count = s.cameras.size();
  for (size_t step = 1; step <= count; ++step) {
    const size_t live = step % count;
    const Style style = static_cast<Style>(s.cameras[live].style);
    SCOPED_TRACE(live);
    // Read before the tap, while this camera is still switched off, so the cases below can tell
    // how far its style moves it within its parent.
    const Vec3 startLocal = cam(v, live).localPosition();
    tap(KeyCode::C);
    ASSERT_EQ(v->cameras().state().indexCamera, static_cast<int>(live));
    // Gives the damped styles time to settle after the switch.
    frames(60);
    for (size_t i = 0; i < count; ++i)
      EXPECT_EQ(v->_cameras.vehicleCameras[i]._camera->gameObject()->activeSelf(), i == live) << i;
    EXPECT_EQ(v->cameras().state().cameraTypeIndice, VehicleCameraMath::cameraGroup(style));
    eng::Transform& c = cam(v, live);
    ASSERT_TRUE(finite(c.position()));
    switch (style) {
      case Style::LookAtThePlayer:
        EXPECT_GT(aim(v, live), 0.9999f);
        break;
      case Style::FollowPlayer:
      case Style::OrbitalThatFollows: {
        const Vec3 anchor = v->cameras().state().startPositionCameras[live]->transform().position();
        // The damped follow trails its anchor by about speed × smoothing time (1/12 s).
        const float speed = v->KMh / 3.6f;
        // The bound grows with speed because the lag does. At 36 km/h the speed is 10 m/s, the
        // expected lag about 0.83 m and the limit 0.5 + 2 = 2.5 m.
        EXPECT_LT(math::magnitude(c.position() - anchor), 0.5f + speed * 0.2f)
            << "keeps up with its anchor at " << v->KMh << " km/h";
        EXPECT_GT(aim(v, live), 0.99f);
        break;
      }
      case Style::Orbital: {
        const float d = math::magnitude(c.position() - target(v));
        // The orbit's default minimum is 5 m; the looser bound leaves room for the camera's lag
        // behind a moving target.
        EXPECT_GE(d, 4.0f);
        EXPECT_LE(d, 500.0f);
        EXPECT_GT(aim(v, live), 0.9f);
        break;
      }
      case Style::Stop:
        // Exact equality is meant: this style leaves the local position alone, and the camera
        // moves only with its parent.
        EXPECT_EQ(c.localPosition(), startLocal);
        break;
      case Style::StraightStop:
        EXPECT_GT(glm::dot(c.up(), Vec3(0, 1, 0)), 0.99f);
        break;
      case Style::FirstPerson:
      case Style::ETS_StyleCamera:
        // The parent is checked first, since the local offset below is measured from it.
        EXPECT_EQ(c.parent(), &v->transform()) << "rides in the cab";
        EXPECT_LT(math::magnitude(c.localPosition() - startLocal), 0.6f);
        break;
      case Style::FixedCamera:
        // Only the height is compared, as x and z are free to follow the vehicle.
        EXPECT_NEAR(c.position().y, v->cameras().state().startCamerasPosition_Vector3[live].y,
                    1e-3f)
            << "height frozen at its set-up height";
        break;
    }
  }
}

// Runs the cameras from the real scene asset instead of a built one. The asset root is shared by
// the whole process, so the old value is kept and put back at the end.
TEST_F(CameraScenarioTest, TestTrackVehicleCyclesItsNineCamerasAsTheMainCamera) {
  const std::string oldRoot = eng::Resources::assetRoot();
  eng::Resources::setAssetRoot(std::string(BUS_SOURCE_DIR) + "/assets");
  eng::SceneLoader::registerResourceLoaders();
  ASSERT_TRUE(engine.loadSceneNow("TestTrack"));
  scene = engine.activeScene();
  frames(30);
  KoVehicleController* v = vehicle("TestVehicle");
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->_vehicleState, KoVehicleController::isPlayer);
  const size_t count = v->_cameras.vehicleCameras.size();
  ASSERT_EQ(count, 9u);
  keyboard.setAxis("Vertical", 0.7f);
  // The checks come before each tap, so step 0 covers the starting camera and step 9 the wrap back
  // to it, ten checks for nine cameras.
  for (size_t step = 0; step <= count; ++step) {
    SCOPED_TRACE(step);
    const size_t live = step % count;
    ASSERT_EQ(v->cameras().state().indexCamera, static_cast<int>(live));
    eng::Camera* expected = v->_cameras.vehicleCameras[live]._camera.get();
    EXPECT_EQ(eng::Camera::main(), expected) << "the live camera is the one drawn";
    EXPECT_TRUE(finite(expected->transform().position()));
    EXPECT_TRUE(finite(expected->transform().forward()));
    tap(KeyCode::C);
    frames(30);
  }
  // Shows that the vehicle did drive, so the finite poses above were not those of a parked one.
  EXPECT_GT(v->KMh, 5.0f);
  eng::Resources::setAssetRoot(oldRoot);
}

// A follow camera 8 m behind: its ray from the target crosses the vehicle's own cab box.
class FollowObstacleTest : public CameraScenarioTest {
 protected:
  // Builds a car with a single follow camera, adds the obstacle if there is one, and runs 120
  // frames so the camera comes to rest. The car is kinematic to keep it still, which lets the
  // tests compare against fixed positions. The cab box spans z -2.5 to -1.5, nearer the target
  // than the obstacles at -5, so a ray that failed to skip it would stop the camera far too close.
  void run(int mode, const std::string& obstacles) {
    VehicleSpec s;
    s.name = "Car";
    s.kinematic = true;
    s.cameras = {{Style::FollowPlayer, {0, 1, -8}}};
    s.cameraSettings = "\"collilsionDetection\":" + std::to_string(mode);
    s.children =
        ",{\"name\":\"Cab\",\"position\":[0,1.5,-2],\"components\":[{\"type\":\"BoxCollider\","
        "\"size\":[2,1,1]}]}";
    const std::string j = vehicleJson(s);
    std::vector<std::string> objects = {j};
    if (!obstacles.empty()) objects.push_back(obstacles);
    load(",\"startingVehicleName\":\"Car\"", objects);
    frames(120);
    // Looked up again on each run, because each case loads its own car.
    car = vehicle("Car");
  }
  // Where the camera rests when nothing blocks its view.
  Vec3 anchor() { return car->cameras().state().startPositionCameras[0]->transform().position(); }
  KoVehicleController* car = nullptr;
};

// The wall and the volume differ only in isTrigger, so a different result can come only from that
// flag. The wall without detection shows that the pull comes from the camera's own test and not
// from the collider pushing it.
TEST_F(FollowObstacleTest, WallsPullTheCameraInButItsOwnVehicleAndTriggersDoNot) {
  const std::string wall =
      "{\"name\":\"Wall\",\"position\":[0,1,-5],\"components\":[{\"type\":\"BoxCollider\","
      "\"size\":[20,20,0.2]}]}";
  const std::string volume =
      "{\"name\":\"Volume\",\"position\":[0,1,-5],\"components\":[{\"type\":\"BoxCollider\","
      "\"isTrigger\":true,\"size\":[20,20,0.2]}]}";
  struct Case {
    const char* label;
    int mode;
    std::string obstacle;
    bool pulledIn;
  };
  const Case cases[] = {
      {"ray, clear (own cab skipped)", CameraSettingsClass::RayCastAll, "", false},
      {"ray, wall", CameraSettingsClass::RayCastAll, wall, true},
      {"ray, trigger volume", CameraSettingsClass::RayCastAll, volume, false},
      {"line, clear (vehicle on the ignored layer)", CameraSettingsClass::Linecast, "", false},
      {"line, wall", CameraSettingsClass::Linecast, wall, true},
      {"no detection, wall", CameraSettingsClass::NotDetect, wall, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new scene for each case keeps the last case's wall out of this one.
    scene = &engine.newScene("Obstacles");
    run(c.mode, c.obstacle);
    ASSERT_EQ(car->_vehicleState, KoVehicleController::isPlayer);
    const Vec3 p = cam(car, 0).position();
    if (c.pulledIn) {
      // The wall is 0.2 thick about z = -5, so the face towards the target is at -4.9. The
      // tolerance is tight enough to rule out the far face at -5.1.
      EXPECT_NEAR(p.z, -4.9f, 0.05f) << "at the wall's near face";
    } else {
      EXPECT_LT(math::magnitude(p - anchor()), 0.01f);
    }
  }
}

// The wall's near face is about 0.95 m from the target, closer than half the minimum distance of
// 5. The lower limit therefore stops at 2.5 and does not follow the wall in.
TEST_F(CameraScenarioTest, OrbitZoomStopsAtHalfTheMinimumBehindANearWall) {
  VehicleSpec s;
  s.name = "Car";
  s.kinematic = true;
  s.cameras = {{Style::Orbital, {0, 1.4f, -10}}};
  // A wall 1 m behind the target, between it and the camera.
  const std::string wall =
      "{\"name\":\"Wall\",\"position\":[0,2,-1],\"components\":[{\"type\":\"BoxCollider\","
      "\"size\":[20,20,0.1]}]}";
  load(",\"startingVehicleName\":\"Car\"", {vehicleJson(s), wall});
  frames(2);
  KoVehicleController* v = vehicle("Car");
  // Held for 60 frames, this asks for far more zoom than the 10 m or so available, so only the
  // limit can stop it.
  keyboard.setAxis("Mouse ScrollWheel", 1);  // zoom in held
  frames(60);
  // The stored distance is checked first; the camera itself is damped and gets another 120 frames,
  // with the wheel released, to reach it.
  EXPECT_FLOAT_EQ(v->cameras().state().distanceOrbitCamera[0], 2.5f);
  keyboard.setAxis("Mouse ScrollWheel", 0);
  frames(120);
  EXPECT_NEAR(math::magnitude(cam(v, 0).position() - target(v)), 2.5f, 0.05f);
}

}  // namespace
}  // namespace game::test
