// Vehicle sounds on the null audio backend: rolling and skid sounds per kind of ground, the
// lock test while reversing, wheel knocks, the crash clip, and the air brake and horn rules.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "engine/physics/rigidbody.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/vehicle/vehicle_fixture.h"

using game::KoVehicleController;

namespace {

// Two kinds of ground, each with its rolling and skid loop, and the standard squeal.
constexpr const char* kGroundSounds =
    R"("_groundSounds": {"standardSkidSound": "sounds/tyre_squeal",
    "groundSounds": [
      {"name": "Asphalt", "groundTag": "Asphalt", "groundSound": "sounds/roll_asphalt",
       "skiddingSound": "sounds/tyre_squeal"},
      {"name": "Grass", "groundTag": "Grass", "groundSound": "sounds/roll_grass",
       "skiddingSound": "sounds/skid_grass"}]})";

class VehicleSoundsTest : public ::testing::Test {
 protected:
  // The test vehicle with the given "_sounds" record (JSON) and the two ground kinds.
  KoVehicleController* spawn(const std::string& sounds) {
    const eng::Vec3 at{0, 0.3f, 0};
    const std::string scene =
        R"({"objects": [{"template": "Templates/TestVehicle", "name": "Noisy", "position": [)" +
        std::to_string(at.x) + "," + std::to_string(at.y) + "," + std::to_string(at.z) +
        R"(], "components": [{"type": "KoVehicleController", "_sounds": )" + sounds + ", " +
        kGroundSounds + "}]}]}";
    auto r = eng::SceneLoader::loadString(world().scene(), scene, "noisy.json");
    EXPECT_EQ(r.errorCount, 0);
    world().run(0.5);  // set-up, and settled on its wheels
    return world().findVehicle("Noisy");
  }
  // The player takes the vehicle and it is set rolling at `ms` m/s along its heading; the
  // wheels take a few steps to turn with the ground (the low-speed holding brake is off, or it
  // would catch wheels that do not turn yet).
  void launch(KoVehicleController& v, float ms) {
    v._brakes.brakingWithLowRpm = false;
    v.EnterInVehicle(true);
    v.setHandBrake(false);
    v.ko_Rigidbody->setVelocity(v.transform().forward() * ms);
    world().run(0.25);
  }
  vehicletest::World& world() { return *world_; }
  // A new, empty world (the old one goes first: one engine at a time).
  void freshWorld() {
    world_.reset();
    world_ = std::make_unique<vehicletest::World>();
  }
  static bool playing(const eng::Handle<eng::AudioSource>& h) {
    return h.get() && h.get()->isPlaying();
  }
  std::unique_ptr<vehicletest::World> world_ = std::make_unique<vehicletest::World>();
};

TEST_F(VehicleSoundsTest, RollingAndSkidSoundsAreThoseOfTheGroundUnderTheWheels) {
  struct Case {
    const char* tag;
    size_t kind, other;
  } cases[] = {{"Asphalt", 0, 1}, {"Grass", 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tag);
    freshWorld();  // each ground in a world of its own
    world().addGround("Ground", {0, -0.5f, 150}, {60, 1, 400}, c.tag);
    KoVehicleController* v = spawn("{}");
    ASSERT_NE(v, nullptr);
    launch(*v, 14);
    world().run(0.5);
    const auto& rolling = v->sounds().groundSources();
    const auto& skids = v->sounds().groundSkidSources();
    EXPECT_TRUE(playing(rolling[c.kind]));
    EXPECT_FALSE(playing(rolling[c.other]));
    EXPECT_FALSE(playing(skids[c.kind]));  // rolling straight: no skid

    // The hand brake locks the rear wheels: the skid of this ground, not of the other, and
    // not the standard squeal (every wheel stands on a known kind).
    v->setHandBrake(true);
    bool locked = false;
    world().run(0.4, [&] {
      locked = locked || v->sounds().wheelLocksOrSpins();
      return true;
    });
    EXPECT_TRUE(locked);
    EXPECT_TRUE(playing(skids[c.kind]));
    EXPECT_FALSE(playing(skids[c.other]));
    EXPECT_FALSE(v->sounds().standardSkid()->isPlaying());

    // Airborne: every skid falls silent at once.
    vehicletest::teleport(*v, v->transform().position() + eng::Vec3(0, 20, 0),
                          v->transform().rotation());
    world().run(2.0 / 60);
    EXPECT_EQ(v->groundedWheels, 0);
    EXPECT_FALSE(playing(skids[c.kind]));
    EXPECT_FLOAT_EQ(skids[c.kind].get()->volume, 0);
  }
}

TEST_F(VehicleSoundsTest, UnknownGroundSkidsWithTheStandardSqueal) {
  world().addGround("Ground", {0, -0.5f, 150}, {60, 1, 400}, "Untagged");
  KoVehicleController* v = spawn("{}");
  ASSERT_NE(v, nullptr);
  launch(*v, 14);
  world().run(0.3);
  for (const auto& h : v->sounds().groundSources()) EXPECT_FALSE(playing(h));
  v->setHandBrake(true);
  world().run(0.4);
  EXPECT_TRUE(v->sounds().standardSkid()->isPlaying());
  EXPECT_GT(v->sounds().standardSkid()->volume, 0.0f);
  EXPECT_LE(v->sounds().standardSkid()->volume, 0.9f);  // full slip is full volume, not more
}

TEST_F(VehicleSoundsTest, ReversingFastIsNotALockedWheel) {
  world().addGround("Ground", {0, -0.5f, -150}, {60, 1, 400}, "Untagged");
  KoVehicleController* v = spawn("{}");
  ASSERT_NE(v, nullptr);
  launch(*v, -12);  // 43 km/h backwards, well above the lock test's 27 km/h
  bool locked = false;
  world().run(0.6, [&] {
    locked = locked || v->sounds().wheelLocksOrSpins();
    return true;
  });
  EXPECT_GT(v->KMh, 30);
  EXPECT_FALSE(locked);
  EXPECT_FALSE(v->sounds().standardSkid()->isPlaying());
}

TEST_F(VehicleSoundsTest, WheelKnocksComeFromBumpsNeverFromRest) {
  world().addGround("Ground", {0, -0.5f, 150}, {60, 1, 400});
  world().addGround("Bump", {0, 0.05f, 12}, {6, 0.1f, 0.3f});
  // The most sensitive setting in the editor's range: its threshold is the 2 mm of suspension
  // settling, not 0 or negative.
  KoVehicleController* v =
      spawn(R"({"wheelImpactSound": "sounds/wheel_knock", "sensibilityWheelImpact": 0.3})");
  ASSERT_NE(v, nullptr);
  for (size_t slot = 0; slot < 4; ++slot)
    EXPECT_FLOAT_EQ(v->sounds().wheelKnockThreshold(slot), 0.002f);
  world().run(2);  // settled
  const int before = v->sounds().wheelKnocks();
  world().run(1);
  EXPECT_EQ(v->sounds().wheelKnocks(), before) << "a standing vehicle knocks";

  // Sensitive (a 1 cm jump in a frame knocks): the bump knocks, front and rear.
  v->_sounds.sensibilityWheelImpact = 0.24f;
  v->sounds().setUp(*v);
  launch(*v, 8);
  world().run(2.5);
  EXPECT_GE(v->sounds().wheelKnocks(), 2);
}

TEST_F(VehicleSoundsTest, AnImpactPlaysOneOfTheCrashClips) {
  world().addGround("Ground", {0, -0.5f, 0}, {60, 1, 60});
  KoVehicleController* v = spawn(
      R"({"collisionSounds": ["sounds/crash_1", "sounds/crash_2"], "volumeCollisionSounds": 0.7})");
  ASSERT_NE(v, nullptr);
  eng::AudioSource* crash = v->sounds().collision();
  ASSERT_NE(crash, nullptr);
  EXPECT_FALSE(crash->isPlaying());
  EXPECT_FLOAT_EQ(crash->volume, 0.7f);
  v->sounds().playCollisionSound(*v);
  EXPECT_TRUE(crash->isPlaying());
  const std::string path = crash->clip.path;
  EXPECT_TRUE(path.find("crash_1") != std::string::npos ||
              path.find("crash_2") != std::string::npos)
      << path;
}

TEST_F(VehicleSoundsTest, WithoutCrashClipsAnImpactIsSilent) {
  world().addGround("Ground", {0, -0.5f, 0}, {60, 1, 60});
  KoVehicleController* v = spawn(R"({"collisionSounds": []})");  // the template has clips
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->sounds().collision(), nullptr);
  v->sounds().playCollisionSound(*v);  // nothing to play, nothing breaks
}

TEST_F(VehicleSoundsTest, AirBrakeHissesOncePerFirmReleaseAndTheHornDoesNotStack) {
  world().addGround("Ground", {0, -0.5f, 0}, {60, 1, 60});
  KoVehicleController* v =
      spawn(R"({"airBrakeSound": "sounds/air_brake", "hornSound": "sounds/horn"})");
  ASSERT_NE(v, nullptr);
  v->EnterInVehicle(true);
  v->automaticGears = false;  // first gear, standing: the brake is the brake
  v->currentGear = 1;
  eng::AudioSource* air =
      v->gameObject()->find("Sound of air brake")->getComponent<eng::AudioSource>();
  v->verticalInput = -1;  // firm brake, held: no hiss yet
  world().run(0.5);
  EXPECT_FALSE(air->isPlaying());
  v->verticalInput = 0;  // released: one hiss
  world().run(1.0 / 60);
  EXPECT_TRUE(air->isPlaying());
  world().run(3);
  EXPECT_FALSE(air->isPlaying());  // and no second one

  eng::AudioSource* horn = v->sounds().horn();
  v->hornIsOn = true;
  world().run(0.2);
  EXPECT_TRUE(horn->isPlaying());
  v->hornIsOn = true;  // held: still the one sound
  world().run(0.1);
  EXPECT_TRUE(horn->isPlaying());
  world().run(horn->clipLength() + 0.2);
  EXPECT_FALSE(v->hornIsOn);  // the request clears itself after one clip
}

}  // namespace

namespace {

TEST_F(VehicleSoundsTest, AnExtraWheelWithoutAColliderKeepsItsSlotAndStaysSilent) {
  world().addGround("Ground", {0, -0.5f, 150}, {60, 1, 400});
  world().addGround("Bump", {0, 0.05f, 12}, {6, 0.1f, 0.3f});
  const std::string scene =
      R"({"objects": [{"template": "Templates/TestVehicle", "name": "Noisy", "position": [0, 0.3, 0],
      "components": [{"type": "KoVehicleController", "_wheels": {"extraWheels": [{}]},
        "_sounds": {"wheelImpactSound": "sounds/wheel_knock", "sensibilityWheelImpact": 0.24}, )" +
      std::string(kGroundSounds) + "}]}]}";
  ASSERT_EQ(eng::SceneLoader::loadString(world().scene(), scene, "extra.json").errorCount, 0);
  world().run(0.5);
  KoVehicleController* v = world().findVehicle("Noisy");
  ASSERT_NE(v, nullptr);
  ASSERT_EQ(v->wheelColliderList.size(), 5u);
  EXPECT_FLOAT_EQ(v->sounds().wheelKnockThreshold(4), 0);
  launch(*v, 8);
  v->setHandBrake(true);
  world().run(2.5);
  EXPECT_GE(v->sounds().wheelKnocks(), 2) << "the four wheels with colliders still knock";
}

}  // namespace
