// The bridges from a vehicle to its engine-sound mixer, and the exterior/interior switch. The
// vehicle component here only carries state (it is disabled): the tests play its engine loop.
#include <gtest/gtest.h>

#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "game/enginesound/ko_v_camera_dgn.h"
#include "game/enginesound/ko_v_dgn.h"
#include "game/enginesound/som_motor_novo.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/support/engine_world.h"

using game::KoVehicleController;
using game::SomMotorNovo;

namespace {

class Bridge : public ::testing::Test {
 protected:
  // A vehicle object with a mixer child driven by the bridge of type B.
  template <class B>
  B* build() {
    bus = world.scene().createObject("Bus");
    bus->setActive(false);  // the vehicle component stays off: it would check its wheels
    kov = bus->addComponent<KoVehicleController>();
    kov->setEnabled(false);
    bus->setActive(true);
    kov->_vehicleTorque.maxVelocityKMh = 90;
    eng::GameObject* sound = world.scene().createObject("EngineSound", bus);
    mixer = sound->addComponent<SomMotorNovo>();
    mixer->maxRPMLimit = 2400;
    mixer->gasPedalValueSetting = SomMotorNovo::NotSimulated;
    return sound->addComponent<B>();
  }
  // The vehicle's own engine loop at `path` under the vehicle.
  eng::AudioSource* engineLoop(const char* parentPath = nullptr) {
    eng::GameObject* parent = bus;
    if (parentPath) parent = world.scene().createObject(parentPath, bus);
    eng::GameObject* o = world.scene().createObject("Sound of engine", parent);
    auto* s = o->addComponent<eng::AudioSource>();
    s->loop = true;
    eng::AssetRef<eng::AudioClip> c;
    c.set(eng::Resources::load<eng::AudioClip>("sounds/engine_loop"), "sounds/engine_loop");
    s->clip = c;
    s->play();
    return s;
  }
  support::EngineWorld world{"Bridge"};
  eng::GameObject* bus = nullptr;
  KoVehicleController* kov = nullptr;
  SomMotorNovo* mixer = nullptr;
};

TEST_F(Bridge, FindsTheEngineLoopWhereverTheVehicleMadeItAndWaitsUntilItExists) {
  auto* bridge = build<game::KoV_DGN>();
  EXPECT_FLOAT_EQ(mixer->carMaxSpeed, 90);
  mixer->engineCurrentRPM = 123;
  world.frames(5);  // no engine loop yet: the mixer is left alone, nothing breaks
  EXPECT_FLOAT_EQ(mixer->engineCurrentRPM, 123);
  EXPECT_TRUE(bridge->doOnce);
  // The vehicle makes its loop directly under itself, not under "VehicleSounds".
  eng::AudioSource* loop = engineLoop();
  loop->pitch = 1.75f;
  loop->volume = 0.8f;
  world.frames(1);
  EXPECT_FALSE(bridge->doOnce);
  EXPECT_EQ(bridge->stockAudio.get(), loop);
  EXPECT_FALSE(loop->clip) << "the vehicle's own loop is silenced";
  EXPECT_TRUE(loop->isPlaying()) << "and keeps being driven";
  EXPECT_FLOAT_EQ(mixer->engineCurrentRPM, 1200);
  EXPECT_TRUE(mixer->gasPedalPressing);
  EXPECT_FLOAT_EQ(mixer->gasPedalValue, 0.8f * 1.18f);
  loop->volume = 0.35f;  // idle throttle
  world.frames(1);
  EXPECT_FALSE(mixer->gasPedalPressing);
}

TEST_F(Bridge, GearChangesShiftForAFifthOfASecondAndReverseIsAlwaysPressed) {
  build<game::KoV_DGN>();
  eng::AudioSource* loop = engineLoop();
  loop->volume = 0.2f;
  kov->currentGear = 2;
  world.frames(40);  // every wait of that change has ended
  EXPECT_FALSE(mixer->isShifting);
  kov->currentGear = 3;
  world.frames(1);
  EXPECT_TRUE(mixer->isShifting);
  world.frames(9);  // 0.15 s
  EXPECT_TRUE(mixer->isShifting);
  world.frames(12);
  EXPECT_FALSE(mixer->isShifting);

  kov->currentGear = -1;
  kov->KMh = 12;
  world.frames(2);
  EXPECT_TRUE(mixer->isReversing);
  EXPECT_TRUE(mixer->gasPedalPressing);
  EXPECT_FLOAT_EQ(mixer->gasPedalValue, 0.8f);
  EXPECT_FLOAT_EQ(mixer->carCurrentSpeed, 12);
  kov->currentGear = 1;
  world.frames(1);
  EXPECT_FALSE(mixer->isReversing);
}

TEST_F(Bridge, TheReducedBridgeAlsoFindsTheLoopUnderVehicleSoundsAndLeavesTheValueAlone) {
  auto* bridge = build<game::KoV_DGN_mob>();
  eng::AudioSource* loop = engineLoop("VehicleSounds");
  loop->pitch = 3.5f;
  loop->volume = 1;
  mixer->gasPedalValue = 0.3f;
  world.frames(2);
  EXPECT_EQ(bridge->stockAudio.get(), loop);
  EXPECT_FLOAT_EQ(mixer->engineCurrentRPM, 2400);
  EXPECT_TRUE(mixer->gasPedalPressing);
  EXPECT_FLOAT_EQ(mixer->gasPedalValue, 0.3f);
}

TEST_F(Bridge, WithoutAVehicleOrMixerTheBridgeDoesNothing) {
  eng::GameObject* lone = world.scene().createObject("Lone");
  auto* bridge = lone->addComponent<game::KoV_DGN>();
  world.frames(3);
  EXPECT_FALSE(bridge->kov);
  EXPECT_FALSE(bridge->mixer);
}

TEST_F(Bridge, TheInteriorSetPlaysWhileTheFirstPersonCameraIsActive) {
  bus = world.scene().createObject("Bus");
  eng::GameObject* cameras = world.scene().createObject("Cameras", bus);
  eng::GameObject* inside = world.scene().createObject("Camera Primeira Pessoa", cameras);
  eng::GameObject* exterior = world.scene().createObject("Exterior", bus);
  eng::GameObject* interior = world.scene().createObject("Interior", bus);
  inside->setActive(false);
  auto* sw = bus->addComponent<game::KoV_Camera_DGN>();
  sw->exterior = exterior;
  sw->interior = interior;
  world.frames(1);
  EXPECT_TRUE(exterior->activeSelf());
  EXPECT_FALSE(interior->activeSelf());
  inside->setActive(true);
  world.frames(1);
  EXPECT_FALSE(exterior->activeSelf());
  EXPECT_TRUE(interior->activeSelf());
  // No such camera at all: the exterior set.
  eng::destroy(cameras);
  world.frames(2);
  EXPECT_TRUE(exterior->activeSelf());
  EXPECT_FALSE(interior->activeSelf());
}

}  // namespace
