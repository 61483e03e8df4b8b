// The vehicle camera styles on a vehicle object that is never enabled (so no physics, wheels or
// scene controller are needed): set-up, switching, and the poses each style produces frame by
// frame.
#include "game/vehicle/cameras.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/audio/audio_distortion_filter.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_low_pass_filter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "engine/render/camera.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {
namespace {

using eng::Vec3;
namespace math = eng::math;
using Style = CameraTypeClass::RotType;

// One step of a 60 Hz clock, so frame counts below read as time: frames(60) is 1 s and frames(120)
// is 2 s.
constexpr float kFrame = 1.0f / 60.0f;

// Gives each test its own engine, scene and inactive car. The order is fixed: addCamera() fills
// the vehicle's list, setUp() prepares it and selects one entry, and frames() then produces poses.
// Because the car is inactive, cameras move only when frames() calls their update.
class VehicleCamerasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = &engine.newScene("Cameras");
    car = scene->createObject("Car");
    // This must come before addComponent, so that the controller is attached to an object that is
    // already inactive and is not enabled on the way.
    car->setActive(false);  // never enabled: the camera members are driven by hand
    vehicle = car->addComponent<KoVehicleController>();
  }

  // A camera child of the car at a local pose.
  eng::Camera* addCamera(Style style, Vec3 localPos, Vec3 localEuler = Vec3(0),
                         bool internal = false) {
    // Read before push_back, so n is the index the new entry will have. It makes the object name
    // unique and gives each camera its own volume.
    const size_t n = vehicle->_cameras.vehicleCameras.size();
    eng::GameObject* obj = scene->createObject("Cam" + std::to_string(n), car);
    obj->transform().setLocalPosition(localPos);
    obj->transform().setLocalEulerAngles(localEuler);
    auto* cam = obj->addComponent<eng::Camera>();
    CameraTypeClass entry;
    entry._camera = cam;
    entry.rotationType = style;
    entry.internalCamera = internal;
    // Volumes differ by index (0.5, 0.55, 0.6 and so on), which lets a test tell from the listener
    // volume which camera is live.
    entry.volume = 0.5f + 0.05f * static_cast<float>(n);
    vehicle->_cameras.vehicleCameras.push_back(entry);
    return cam;
  }

  // Sets up with camera `index` live, as entering the vehicle does.
  void setUp(int index = 0) {
    // setUp comes first because it creates the anchors, filters and target. select only marks the
    // switch; the style's own start-up happens in the next update, so tests run at least one frame
    // before reading the live state.
    vehicle->cameras().setUp(*vehicle);
    vehicle->cameras().select(*vehicle, index);
  }

  // Time advances first, then the cameras are updated with the new frame time. Mouse inputs set by
  // a test are not cleared here, so they count as held for all n frames until the test zeroes
  // them.
  void frames(int n) {
    for (int i = 0; i < n; ++i) {
      engine.frame(kFrame);
      vehicle->cameras().update(*vehicle);
    }
  }

  eng::Transform& camT(size_t i) {
    return vehicle->_cameras.vehicleCameras[i]._camera->transform();
  }
  // No test assigns a target, so this is valid only after the cameras' setUp has generated one.
  Vec3 target() const {
    return vehicle->_cameras.cameraSettings.optionalTarget->transform().position();
  }
  // Cosine between the camera's view and the direction to the target.
  float aimAtTarget(size_t i) {
    // 1 means the camera looks straight at the target. The tolerances are tight in angle too: a
    // cosine within 1e-5 of 1 is about 0.26 degrees off, and within 1e-4 about 0.8 degrees.
    return glm::dot(camT(i).forward(), math::normalizeSafe(target() - camT(i).position()));
  }

  // Holds the scene and its objects; the pointers below are filled in SetUp and are not deleted
  // here.
  eng::Engine engine;
  eng::Scene* scene = nullptr;
  eng::GameObject* car = nullptr;
  KoVehicleController* vehicle = nullptr;
};

TEST_F(VehicleCamerasTest, MissingCamerasAreReplacedByGeneratedOrbitalCameras) {
  eng::LogCapture log;
  // Creates entries 0 and 1 with no camera. The real camera added next becomes entry 2, which is
  // why the loop below checks only the first two.
  vehicle->_cameras.vehicleCameras.resize(2);
  addCamera(Style::FollowPlayer, Vec3(0, 3, -8));
  vehicle->cameras().setUp(*vehicle);

  for (int i = 0; i < 2; ++i) {
    const std::string msg = "No camera was associated with variable '_cameras.cameras [" +
                            std::to_string(i) +
                            "]', therefore an orbital camera will be automatically created in "
                            "its place.";
    // Exactly one message per index: a second one would mean that the same gap was reported or
    // filled twice.
    EXPECT_EQ(log.count(msg), 1) << i;
    const CameraTypeClass& e = vehicle->_cameras.vehicleCameras[static_cast<size_t>(i)];
    // An assertion rather than an expectation, because the lines after it dereference the camera.
    ASSERT_TRUE(e._camera);
    EXPECT_EQ(e._camera->gameObject()->name(), "OrbitalCamera" + std::to_string(i));
    EXPECT_EQ(e._camera->gameObject()->parent(), car);
    EXPECT_EQ(e.rotationType, Style::Orbital);
    EXPECT_NE(e._camera->gameObject()->getComponent<eng::AudioListener>(), nullptr);
  }
  // The target is generated 2 m above the vehicle's origin.
  eng::GameObject* t = vehicle->_cameras.cameraSettings.optionalTarget.get();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->name(), "targetCameras");
  EXPECT_EQ(t->parent(), car);
  EXPECT_EQ(t->transform().localPosition(), Vec3(0, 2, 0));
}

TEST_F(VehicleCamerasTest, SetUpGivesEveryStyleItsNearPlaneTagListenerAndAnchors) {
  struct Case {
    Style style;
    float nearPlane;
  };
  // The order matters: the checks after the loop pick out StraightStop as index 5 and
  // ETS_StyleCamera as index 7.
  const Case cases[] = {
      {Style::LookAtThePlayer, 0.5f},
      {Style::FirstPerson, 0.03f},
      {Style::FollowPlayer, 0.5f},
      {Style::Orbital, 0.5f},
      {Style::Stop, 0.03f},
      {Style::StraightStop, 0.03f},
      {Style::OrbitalThatFollows, 0.5f},
      {Style::ETS_StyleCamera, 0.03f},
      {Style::FixedCamera, 0.03f},
  };
  // Every camera stands at (1, 3, -8) and the target is generated at (0, 2, 0), so the offset is
  // (1, 1, -8) and each distance below is sqrt(66), about 8.12. Only the ETS_StyleCamera entry is
  // marked internal, so it is the one checked for filters.
  for (const Case& c : cases)
    addCamera(c.style, Vec3(1, 3, -8), Vec3(0), c.style == Style::ETS_StyleCamera);
  vehicle->cameras().setUp(*vehicle);

  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    eng::Camera* cam = vehicle->_cameras.vehicleCameras[i]._camera.get();
    EXPECT_FLOAT_EQ(cam->nearClipPlane, cases[i].nearPlane);
    EXPECT_EQ(cam->gameObject()->tag(), "MainCamera");
    EXPECT_NE(cam->gameObject()->getComponent<eng::AudioListener>(), nullptr);
    const bool follows =
        cases[i].style == Style::FollowPlayer || cases[i].style == Style::OrbitalThatFollows;
    // The anchor list has a slot for each camera, and the slot stays empty unless the style
    // follows. The test stops on a mismatch because the anchor is dereferenced next.
    ASSERT_EQ(static_cast<bool>(vehicle->cameras().state().startPositionCameras[i]), follows);
    if (follows) {
      eng::GameObject* anchor = vehicle->cameras().state().startPositionCameras[i].get();
      EXPECT_EQ(anchor->name(), "positionCameraFollow" + std::to_string(i));
      EXPECT_EQ(anchor->parent(), car);
      // The anchor is created where the camera stands, and as a child of the car it keeps that
      // place relative to the vehicle after the camera has left it.
      EXPECT_NEAR(math::magnitude(anchor->transform().position() - cam->transform().position()), 0,
                  1e-5f);
      EXPECT_NEAR(vehicle->cameras().state().distanceFollowCam[i], math::magnitude(Vec3(1, 1, -8)),
                  1e-4f);
    }
    // The orbit distance is the camera's distance to the target, within the zoom limits.
    EXPECT_NEAR(vehicle->cameras().state().distanceOrbitCamera[i], math::magnitude(Vec3(1, 1, -8)),
                1e-4f);
  }
  // The straight-stop aim point 1 m in front of its camera, re-parented to the vehicle.
  eng::GameObject* aim = vehicle->cameras().state().objStraightStopCameras[5].get();
  ASSERT_NE(aim, nullptr);
  EXPECT_EQ(aim->name(), "positionCameraStop5");
  EXPECT_EQ(aim->parent(), car);
  // The camera is unrotated and looks along +z, so 1 m in front of (1, 3, -8) is (1, 3, -7).
  EXPECT_NEAR(math::magnitude(aim->transform().position() - Vec3(1, 3, -7)), 0, 1e-5f);
  // The internal cab camera gets its muffling filters.
  eng::GameObject* cab = vehicle->_cameras.vehicleCameras[7]._camera->gameObject();
  auto* lp = cab->getComponent<eng::AudioLowPassFilter>();
  auto* dist = cab->getComponent<eng::AudioDistortionFilter>();
  ASSERT_NE(lp, nullptr);
  ASSERT_NE(dist, nullptr);
  EXPECT_FLOAT_EQ(lp->cutoffFrequency, 4000);
  EXPECT_FLOAT_EQ(lp->lowpassResonanceQ, 1);
  EXPECT_FLOAT_EQ(dist->distortionLevel, 0.1f);
}

TEST_F(VehicleCamerasTest, SwitchingTurnsExactlyOneCameraOnAndReinitialisesOnTheNextUpdate) {
  addCamera(Style::LookAtThePlayer, Vec3(0, 3, -8));
  addCamera(Style::Orbital, Vec3(0, 3, -8));
  addCamera(Style::ETS_StyleCamera, Vec3(-0.5f, 1.5f, 2));
  vehicle->cameras().setUp(*vehicle);

  // Starts with -1, which matches no index and so must leave all three cameras off. The later
  // rounds each switch over from the camera before.
  for (int next : {-1, 0, 1, 2}) {
    SCOPED_TRACE(next);
    if (next >= 0)
      vehicle->cameras().select(*vehicle, next);
    else
      vehicle->EnableCameras(next);
    // Both values are set by the switch itself, before any update. In later rounds this also shows
    // that cameraTypeIndice is reset to -1 from the value the previous camera left.
    EXPECT_TRUE(vehicle->cameras().state().changeTypeCamera);
    EXPECT_EQ(vehicle->cameras().state().cameraTypeIndice, -1);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(vehicle->_cameras.vehicleCameras[static_cast<size_t>(i)]
                    ._camera->gameObject()
                    ->activeSelf(),
                i == next);
    // With no camera live there is no style to initialise, so the flag stays raised until the next
    // round's update.
    if (next < 0) continue;
    frames(1);
    EXPECT_FALSE(vehicle->cameras().state().changeTypeCamera);
    // Expected cameraTypeIndice for the three styles in the order they were added. Here the values
    // happen to equal the camera indices.
    const int groups[] = {0, 1, 2};
    EXPECT_EQ(vehicle->cameras().state().cameraTypeIndice, groups[next]);
    // The listener volume is shared by the whole program, and the first update after a switch sets
    // it from the live entry: 0.5, 0.55, then 0.6.
    EXPECT_FLOAT_EQ(eng::AudioListener::volume(), 0.5f + 0.05f * static_cast<float>(next));
  }
}

TEST_F(VehicleCamerasTest, WithoutCamerasSwitchingAndUpdatingDoNothing) {
  vehicle->cameras().setUp(*vehicle);
  // Index 0 does not exist in an empty list, so the request must be dropped without raising the
  // change flag; otherwise the following updates would try to initialise a missing camera.
  vehicle->EnableCameras(0);
  EXPECT_FALSE(vehicle->cameras().state().changeTypeCamera);
  frames(2);  // no crash, nothing to index
  EXPECT_EQ(vehicle->cameras().state().cameraTypeIndice, -1);
}

TEST_F(VehicleCamerasTest, LookAtThePlayerTurnsAtOnceAndStopStaysPut) {
  addCamera(Style::LookAtThePlayer, Vec3(6, 1, 6));
  addCamera(Style::Stop, Vec3(0, 2, 1), Vec3(10, 0, 0));
  setUp(0);
  frames(1);
  // A single frame is enough for this style, unlike the damped ones below, which are given time to
  // settle.
  EXPECT_NEAR(aimAtTarget(0), 1, 1e-5f);

  vehicle->cameras().select(*vehicle, 1);
  // Local values are compared because the camera remains a child of the car: when the car moves,
  // its world position changes while its local pose must not.
  const Vec3 before = camT(1).localPosition();
  const eng::Quat rotBefore = camT(1).localRotation();
  car->transform().setPosition(Vec3(20, 0, 5));
  frames(10);
  EXPECT_EQ(camT(1).localPosition(), before);
  EXPECT_NEAR(math::angleBetween(camT(1).localRotation(), rotBefore), 0, 1e-3f);
}

TEST_F(VehicleCamerasTest, FollowCameraCatchesUpWithItsAnchorAndLooksAtTheTarget) {
  // Collision detection is off, so the camera's position comes from the follow movement alone.
  vehicle->_cameras.cameraSettings.collilsionDetection = CameraSettingsClass::NotDetect;
  addCamera(Style::FollowPlayer, Vec3(0, 4, -10));
  setUp(0);
  frames(1);
  EXPECT_EQ(camT(0).parent(), nullptr) << "the live follow camera moves in the world";

  // The anchor jumps with the car to (0, 4, 20) while the detached camera is still near (0, 4,
  // -10), which opens a gap of about 30 m.
  car->transform().setPosition(Vec3(0, 0, 30));  // the vehicle jumps ahead
  frames(1);
  // This copy stays valid for the later check because the car does not move again.
  const Vec3 anchor = vehicle->cameras().state().startPositionCameras[0]->transform().position();
  const float gapAfterOneFrame = math::magnitude(camT(0).position() - anchor);
  EXPECT_GT(gapAfterOneFrame, 1.0f) << "the follow is damped, not rigid";
  frames(120);
  EXPECT_LT(math::magnitude(camT(0).position() - anchor), 0.05f);
  EXPECT_NEAR(aimAtTarget(0), 1, 1e-4f);
}

TEST_F(VehicleCamerasTest, OrbitalZoomAndPitchStayWithinTheirLimits) {
  vehicle->_cameras.cameraSettings.collilsionDetection = CameraSettingsClass::NotDetect;
  addCamera(Style::Orbital, Vec3(0, 5, -10));
  setUp(0);

  // The zoom starts at sqrt(109), about 10.4, from the offset (0, 3, -10) to the target. 30 held
  // frames are enough to reach 500, and 30 more to come all the way back to 5.
  vehicle->mouseScrollWheelInput = -1;  // zoom out held
  frames(30);
  EXPECT_FLOAT_EQ(vehicle->cameras().state().distanceOrbitCamera[0], 500);
  vehicle->mouseScrollWheelInput = 1;  // zoom in held
  frames(30);
  EXPECT_FLOAT_EQ(vehicle->cameras().state().distanceOrbitCamera[0], 5);
  vehicle->mouseScrollWheelInput = 0;

  // The signs are opposite: a negative mouseYInput raises yOrbit and a positive one lowers it.
  // Holding the input well past each limit shows that the angle stops at 85 and 0 instead of
  // running on.
  vehicle->mouseYInput = -3;  // pitch up past the top
  frames(40);
  EXPECT_FLOAT_EQ(vehicle->cameras().state().yOrbit[0], 85);
  vehicle->mouseYInput = 3;  // and down past the horizon
  frames(40);
  EXPECT_FLOAT_EQ(vehicle->cameras().state().yOrbit[0], 0);
  vehicle->mouseYInput = 0;
  // The limits act on the state at once, but the pose is given 2 s without input to settle. At
  // yOrbit 0 the camera is level with the target, at the closest zoom of 5.
  frames(120);
  EXPECT_GE(camT(0).position().y, target().y - 0.01f);
  EXPECT_NEAR(math::magnitude(camT(0).position() - target()), 5, 0.05f);
}

TEST_F(VehicleCamerasTest, TouchControlsTurnTheOrbitTheOtherWay) {
  vehicle->_cameras.cameraSettings.collilsionDetection = CameraSettingsClass::NotDetect;
  addCamera(Style::Orbital, Vec3(0, 5, -10));
  setUp(0);
  // The first update initialises the orbit after the switch. Running it now keeps that from being
  // counted in the first measured change.
  frames(1);

  struct Case {
    KoSceneController::ControlType control;
    float sign;
  };
  for (const Case c :
       {Case{KoSceneController::windows, 1.0f}, Case{KoSceneController::mobileJoystick, -1.0f},
        Case{KoSceneController::mobileAcelerometer, -1.0f}}) {
    // The cast relies on both enums using the same numbers for the same controls.
    vehicle->inputDevice = static_cast<InputDevice>(c.control);
    // Read anew for each case because xOrbit carries over. One frame with input 1 changes it by 2
    // * 0.8 = 1.6, upwards for windows and downwards for the two mobile controls.
    const float before = vehicle->cameras().state().xOrbit[0];
    vehicle->mouseXInput = 1;
    frames(1);
    vehicle->mouseXInput = 0;
    EXPECT_FLOAT_EQ(vehicle->cameras().state().xOrbit[0] - before, c.sign * 2 * 0.8f) << c.control;
  }
}

TEST_F(VehicleCamerasTest, OrbitalThatFollowsFallsBackAfterThreeIdleSeconds) {
  vehicle->_cameras.cameraSettings.collilsionDetection = CameraSettingsClass::NotDetect;
  addCamera(Style::OrbitalThatFollows, Vec3(0, 4, -10));
  setUp(0);
  frames(30);
  EXPECT_FALSE(vehicle->cameras().state().orbitalOn);

  vehicle->mouseXInput = 0.5f;
  frames(20);
  EXPECT_TRUE(vehicle->cameras().state().orbitalOn);
  EXPECT_TRUE(vehicle->cameras().state().orbitalOnTempFactor);
  // The idle time starts here. After 120 frames it is 2 s and the orbit holds; after 65 more it is
  // about 3.08 s, just past the limit.
  vehicle->mouseXInput = 0;
  frames(60 * 2);
  EXPECT_TRUE(vehicle->cameras().state().orbitalOn) << "2 s idle: still orbiting";
  frames(60 * 1 + 5);
  EXPECT_FALSE(vehicle->cameras().state().orbitalOn) << "past 3 s idle: following again";
  EXPECT_FALSE(vehicle->cameras().state().orbitalOnTempFactor);
  frames(180);  // back behind the vehicle at its anchor
  const Vec3 anchor = vehicle->cameras().state().startPositionCameras[0]->transform().position();
  EXPECT_LT(math::magnitude(camT(0).position() - anchor), 0.1f);

  // The next look input starts the orbit from the current view.
  const float yawNow = camT(0).eulerAngles().y;
  // Any look input, however small, restarts the orbit. The vertical axis is used so that the input
  // itself does not turn the yaw, and xOrbit can be compared with the yaw read just before.
  vehicle->mouseYInput = 0.001f;
  frames(1);
  EXPECT_TRUE(vehicle->cameras().state().orbitalOn);
  EXPECT_NEAR(vehicle->cameras().state().xOrbit[0], yawNow, 1e-3f);
}

TEST_F(VehicleCamerasTest, FirstPersonYawIsHeldAtTheHorizontalAngle) {
  addCamera(Style::FirstPerson, Vec3(-0.4f, 1.6f, 1.5f));
  setUp(0);
  vehicle->mouseXInput = 2;  // 20 degrees per frame
  frames(20);
  EXPECT_FLOAT_EQ(vehicle->cameras().state().rotationX, 65);
  // Going from 65 to -65 is 130 degrees, or 7 frames at 20 degrees each, so 40 frames hold the yaw
  // at its limit for most of the run. The pitch is pushed to its upper limit of 20 in the same
  // frames.
  vehicle->mouseXInput = -2;
  vehicle->mouseYInput = 5;
  frames(40);
  EXPECT_FLOAT_EQ(vehicle->cameras().state().rotationX, -65);
  EXPECT_FLOAT_EQ(vehicle->cameras().state().rotationY, 20);
  vehicle->mouseXInput = vehicle->mouseYInput = 0;
  frames(60);
  // Still vehicle: no head movement, so the view is exactly the clamped head-look.
  const Vec3 fwd = camT(0).forward();
  // The height is dropped so that the 20 degrees of pitch do not affect the yaw. The angle has no
  // sign, so the check on fwd.x below supplies the direction.
  EXPECT_NEAR(math::angle(Vec3(fwd.x, 0, fwd.z), Vec3(0, 0, 1)), 65, 0.5f);
  EXPECT_LT(fwd.x, 0) << "negative yaw looks left";
  EXPECT_GT(fwd.y, 0) << "positive pitch looks up";
}

TEST_F(VehicleCamerasTest, CabCameraLeansOutAndUnmufflesWhenLookingFarLeft) {
  const Vec3 seat(-0.5f, 1.6f, 2.0f);
  addCamera(Style::ETS_StyleCamera, seat, Vec3(0), /*internal=*/true);
  setUp(0);
  eng::GameObject* cab = vehicle->_cameras.vehicleCameras[0]._camera->gameObject();
  // The filters are added by setUp because the entry is marked internal, so they can only be
  // fetched after it.
  auto* lp = cab->getComponent<eng::AudioLowPassFilter>();
  auto* dist = cab->getComponent<eng::AudioDistortionFilter>();
  frames(5);
  EXPECT_TRUE(vehicle->cameras().state().changeDistance);
  EXPECT_TRUE(lp->enabled());

  // This camera turns 7 degrees per unit of input, so each frame adds -4 degrees and ten frames
  // give -40.
  vehicle->mouseXInput = -40.0f / 7.0f / 10.0f;  // −40 degrees over 10 frames
  frames(10);
  vehicle->mouseXInput = 0;
  frames(60);
  EXPECT_NEAR(vehicle->cameras().state().rotationXETS, -40, 1e-3f);
  // At -40 degrees the lean is 0.55 m to the left, taking the local x from -0.5 to -1.05.
  EXPECT_NEAR(camT(0).localPosition().x, seat.x - 0.55f, 0.01f);
  EXPECT_FALSE(vehicle->cameras().state().changeDistance);
  EXPECT_FALSE(lp->enabled());
  EXPECT_FALSE(dist->enabled());

  // At 28 degrees per frame, the 120 degrees from -40 to 80 take 5 frames; the remaining frames
  // press against the limit.
  vehicle->mouseXInput = 4;  // back to the right: the lean goes, the muffling returns
  frames(30);
  vehicle->mouseXInput = 0;
  frames(60);
  EXPECT_FLOAT_EQ(vehicle->cameras().state().rotationXETS, 80) << "clamped to the right-hand limit";
  EXPECT_NEAR(camT(0).localPosition().x, seat.x, 0.01f);
  EXPECT_TRUE(lp->enabled());
  EXPECT_TRUE(dist->enabled());
}

TEST_F(VehicleCamerasTest, FixedCameraFollowsInXAndZAndKeepsHeightAndRotation) {
  addCamera(Style::FixedCamera, Vec3(8, 6, -12), Vec3(20, -30, 0));
  setUp(0);
  frames(1);
  EXPECT_EQ(camT(0).parent(), nullptr) << "the live fixed camera stands in the world";
  // Taken after the first update, as the rotation the camera has to keep wherever the car goes.
  const eng::Quat startRot = vehicle->cameras().state().startRotationCameras[0];

  // Adding the car's x and z to the start (8, 6, -12) gives 48 and 13. The car's rise to 10 must
  // not show, so y stays at 6.
  car->transform().setPosition(Vec3(40, 10, 25));
  frames(300);
  EXPECT_NEAR(camT(0).position().x, 48, 0.05f);
  EXPECT_NEAR(camT(0).position().y, 6, 1e-4f);
  EXPECT_NEAR(camT(0).position().z, 13, 0.05f);
  EXPECT_NEAR(math::angleBetween(camT(0).rotation(), startRot), 0, 1e-3f);
}

TEST_F(VehicleCamerasTest, StraightStopCameraStaysUprightWhenTheVehicleRolls) {
  addCamera(Style::StraightStop, Vec3(0, 2, 1));
  setUp(0);
  frames(1);
  car->transform().setRotation(math::fromEuler(Vec3(0, 0, 25)));  // the body rolls
  frames(120);
  // A camera rolling with the body would give cos 25 degrees, about 0.91, here.
  EXPECT_NEAR(glm::dot(camT(0).up(), Vec3(0, 1, 0)), 1, 1e-3f);
  // The aim point is a child of the car and moves with the roll, so its position is read
  // afterwards. The camera must be upright and still look at it.
  const Vec3 aim = vehicle->cameras().state().objStraightStopCameras[0]->transform().position();
  EXPECT_NEAR(glm::dot(camT(0).forward(), math::normalizeSafe(aim - camT(0).position())), 1, 1e-3f);
}

TEST_F(VehicleCamerasTest, PausedGameFreezesTheCamerasAndResumesFromTheirState) {
  vehicle->_cameras.cameraSettings.collilsionDetection = CameraSettingsClass::NotDetect;
  addCamera(Style::FollowPlayer, Vec3(0, 4, -10));
  setUp(0);
  frames(2);
  // The car moves before the pause, so the camera has a large gap to close. That makes the exact
  // comparison below meaningful: any movement at all would show.
  car->transform().setPosition(Vec3(0, 0, 50));
  eng::Time::setTimeScale(0);
  const Vec3 frozen = camT(0).position();
  frames(30);
  EXPECT_EQ(camT(0).position(), frozen);
  // The time scale is a static setting, so it must be put back here, both for the catch-up below
  // and for tests that run later in the same process.
  eng::Time::setTimeScale(1);
  frames(240);
  EXPECT_LT(
      math::magnitude(camT(0).position() -
                      vehicle->cameras().state().startPositionCameras[0]->transform().position()),
      0.05f);
}

}  // namespace
}  // namespace game
