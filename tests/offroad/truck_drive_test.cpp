// The truck and its trailer from their templates on a flat yard, driven through the keyboard
// axes: the bands go up one at a time, the top speed holds, reversing drops to the first band,
// space and lost control brake, and the trailer stays on its hitch.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/input/key_code.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/prefs/preference_store.h"
#include "game/offroad/input_system.h"
#include "game/offroad/trailer.h"
#include "game/offroad/truck_audio.h"
#include "game/offroad/truck_controller.h"
#include "tests/support/engine_world.h"

namespace {

using game::Trailer;
using game::TruckController;

// `truckFields`: TruckController members overriding the template's, with a leading comma.
std::string yard(const std::string& truckFields) {
  // The text lands inside the TruckController object, right after its type, so it may also close
  // that object and open another component, as ControlRig does to add a switched-off TruckInput.
  // The trailer's joint refers to the truck's Rigidbody by path, so renaming "Truck" here breaks
  // the hitch.
  return R"({"objects": [
    {"name": "Ground", "position": [0, -0.5, 0], "scale": [2000, 1, 2000],
     "components": [{"type": "BoxCollider"}]},
    {"template": "Templates/OffroadTruck", "name": "Truck", "position": [0, 1.0, 0],
     "components": [{"type": "TruckController")" +
         truckFields + R"(}]},
    {"template": "Templates/OffroadTrailer", "name": "Trailer", "position": [0, 0.895, -5.37],
     "components": [{"type": "ConfigurableJoint", "connectedBody": "@/Truck#Rigidbody"}]}]})";
}

// The world is rebuilt for each test and starts empty; truck and trailer stay null until load()
// has run, so load() comes before wheel() or truckPosition().
class TruckYard : public ::testing::Test {
 protected:
  void load(const std::string& truckFields = "") {
    // The error count covers the templates and the references between objects as well as this
    // text, so a broken template stops load() before the components are looked up.
    eng::SceneLoadResult r =
        eng::SceneLoader::loadString(world.scene(), yard(truckFields), "truck yard");
    ASSERT_EQ(r.errorCount, 0);
    truck = world.scene().findByPath("Truck")->getComponent<TruckController>();
    trailer = world.scene().findByPath("Trailer")->getComponent<Trailer>();
    world.frames(60);  // settle on the springs
  }
  eng::WheelCollider* wheel(int i) { return truck->Wheel_Colliders[i].get(); }
  eng::Vec3 truckPosition() { return truck->transform().position(); }

  support::EngineWorld world;
  TruckController* truck = nullptr;
  Trailer* trailer = nullptr;
};

TEST_F(TruckYard, FullThrottleClimbsTheBandsOneAtATimeWithTheTrailerOnItsHitch) {
  load();
  // A failed ASSERT inside load() leaves only load(), not the test, so the pointers are checked
  // again before they are used.
  ASSERT_TRUE(truck && trailer);
  EXPECT_EQ(truck->currentGear, 0);
  const eng::Vec3 trailerStart = trailer->transform().position();
  // The axis keeps its value until it is set again, so the throttle stays down for the whole loop.
  world.keyboard.setAxis("Vertical", 1);
  int gear = truck->currentGear, steps = 0;
  float widestGap = 0;
  for (int frame = 0; frame < 60 * 12; ++frame) {
    world.frames(1);
    // Each frame is compared with the one before, so a skipped band fails here, and so does any
    // downshift while accelerating.
    EXPECT_TRUE(truck->currentGear == gear || truck->currentGear == gear + 1)
        << "band " << gear << " -> " << truck->currentGear << " at frame " << frame;
    // Adds 1 on a change. As the check above accepts only single upshifts, this counts the bands
    // climbed from band 0.
    steps += truck->currentGear != gear;
    gear = truck->currentGear;
    // The largest gap over the run is kept, so a hitch that opens briefly and closes again still
    // fails the limit below.
    widestGap = std::max(widestGap, trailer->couplingGap());
  }
  EXPECT_GE(steps, 8);
  // The band matches the speed (an upshift in progress may leave it one behind).
  const int band = static_cast<int>(truck->CurrentSpeed / (truck->MaxSpeed / truck->numberOfGears));
  // The cast rounds down: with 20 bands over 140 mph, 60 mph is 60 / 7 = 8.57, which gives band 8,
  // and the truck may be in 8 or 7.
  EXPECT_TRUE(truck->currentGear == band || truck->currentGear == band - 1)
      << truck->CurrentSpeed << " mph in band " << truck->currentGear;
  EXPECT_GT(truck->Revs, 0.0f);
  EXPECT_LE(truck->Revs, 1.0f);
  // The trailer came along, behind the truck, on its hitch all the way.
  EXPECT_LT(widestGap, 0.05f);
  const eng::Vec3 trailerNow = trailer->transform().position();
  EXPECT_GT(trailerNow.z - trailerStart.z, 60.0f);
  // Measured in the truck's own frame, so "behind" and "sideways" stay right even if the truck has
  // drifted off its heading. The trailer starts 5.37 behind.
  const eng::Vec3 behind = truck->transform().inverseTransformPoint(trailerNow);
  EXPECT_LT(behind.z, -4.0f);
  EXPECT_LT(std::fabs(behind.x), 0.5f);

  // Backing up drops straight to the first band.
  world.keyboard.setAxis("Vertical", 0);
  // Taken once from the truck and given to both bodies: equal velocities and no spin keep the
  // hitch from being jerked, and the truck need not brake down from speed first.
  const eng::Vec3 back = truck->transform().forward() * -3.0f;
  for (eng::Rigidbody* body : {truck->rigid.get(), trailer->rigid.get()}) {
    body->setVelocity(back);
    body->setAngularVelocity({0, 0, 0});
  }
  // The truck has climbed at least eight bands by now, so band 0 after three frames tells a direct
  // drop from stepping down one band per tick.
  world.frames(3);
  EXPECT_TRUE(truck->Reversng);
  EXPECT_EQ(truck->currentGear, 0);
}

TEST_F(TruckYard, TheTopSpeedHoldsUnderFullThrottleAndBrakingIsStillTaken) {
  load();
  const float top = truck->MaxSpeed;
  world.keyboard.setAxis("Vertical", 1);
  float fastest = 0;
  for (int frame = 0; frame < 60 * 20; ++frame) {
    world.frames(1);
    // The peak is kept rather than the final speed, so a short overshoot past the limit is caught
    // too.
    fastest = std::max(fastest, truck->CurrentSpeed);
  }
  EXPECT_GT(fastest, top - 1) << "the truck reaches its top speed";
  EXPECT_LT(fastest, top + 0.5f) << "and no more";
  // Sets the speed exactly on the limit and calls Move directly, with no frame in between that
  // could recompute it. At the limit a throttle of 1 is cut to 0, while -1 passes unchanged.
  truck->CurrentSpeed = top;
  truck->Move(0, 1, 0);
  EXPECT_EQ(truck->motorInput, 0.0f);
  truck->Move(0, -1, 0);
  EXPECT_EQ(truck->motorInput, -1.0f);
}

TEST_F(TruckYard, SpaceAndLostControlBrakeTheRearWheelsWhateverTheThrottle) {
  load();
  world.keyboard.setAxis("Vertical", 1);
  // The truck gets moving first, and the throttle is left at 1 throughout, so the brake has to
  // override it.
  world.frames(60);
  world.keyboard.hold(eng::KeyCode::Space, true);
  world.frames(2);
  // Wheels 2 and 3 are the rear pair. Motor torque must be exactly zero, or the engine would work
  // against the brake.
  for (int i : {2, 3}) {
    EXPECT_EQ(wheel(i)->motorTorque, 0.0f);
    EXPECT_EQ(wheel(i)->brakeTorque, truck->brakePower);
  }
  world.keyboard.hold(eng::KeyCode::Space, false);
  world.frames(2);
  // The throttle was never released, so drive must return by itself and the brake torque must be
  // cleared along with it.
  EXPECT_GT(wheel(2)->motorTorque, 0.0f);
  EXPECT_EQ(wheel(2)->brakeTorque, 0.0f);

  // The throttle axis is still at 1 here, so losing control must cut the drive as well as apply
  // the brake.
  truck->canControl = false;
  world.frames(60 * 5);
  for (int i : {2, 3}) {
    EXPECT_EQ(wheel(i)->motorTorque, 0.0f);
    EXPECT_EQ(wheel(i)->brakeTorque, truck->brakePower);
  }
  EXPECT_LT(truck->CurrentSpeed, 0.5f) << "held on its brakes";
}

TEST_F(TruckYard, AShortRatioListUsesItsLastRatioAndSaysSo) {
  // Starts before load(), so the message is caught whether it is logged while the truck settles or
  // by the ratioFor calls below.
  eng::LogCapture log;
  load(R"(, "gearRatio": [2.5, 1.5])");
  // Bands index the list from 0: band 1 reads the second entry, 1.5, and band 7 lies past the end
  // and falls back to that same last entry.
  EXPECT_FLOAT_EQ(truck->ratioFor(1), 1.5f);
  EXPECT_FLOAT_EQ(truck->ratioFor(7), 1.5f);
  EXPECT_TRUE(log.containsSubstring("no gear ratio for band 7"));
  // With no last entry to fall back on, the ratio becomes 1, which leaves a product unchanged.
  truck->gearRatio.clear();
  EXPECT_FLOAT_EQ(truck->ratioFor(0), 1.0f);
}

TEST(TruckAudioPitch, FollowsTheRevsUpToItsCeiling) {
  game::TruckAudio audio;
  EXPECT_FLOAT_EQ(audio.pitchFor(0), 1.0f);
  EXPECT_FLOAT_EQ(audio.pitchFor(0.5f), 3.5f);
  EXPECT_FLOAT_EQ(audio.pitchFor(1), 6.0f);
  audio.pitchMultiplier = 0.5f;
  EXPECT_FLOAT_EQ(audio.pitchFor(1), 3.0f);
  audio.PitchMax = 2;
  // Back to 1, so that the ceiling alone accounts for the next figure.
  audio.pitchMultiplier = 1;
  EXPECT_FLOAT_EQ(audio.pitchFor(1), 2.0f);
}

}  // namespace

namespace {

// The control kinds' input on the yard's truck, with the truck's own key input switched off.
struct ControlRig {
  void load(int controlKind) {
    // The preference store is shared by the whole process, and the kind has to be set before the
    // InputSystem below is loaded.
    eng::PreferenceStore::instance().setInt("Controll", controlKind);
    eng::SceneLoadResult r = eng::SceneLoader::loadString(
        world.scene(), yard(R"(}, {"type": "TruckInput", "enabled": false)"), "truck yard");
    ASSERT_EQ(r.errorCount, 0);
    // Adds to the scene that already holds the truck. Nothing here names the truck, so the
    // InputSystem has to find its controller itself.
    r = eng::SceneLoader::loadString(world.scene(), R"({"objects": [
      {"name": "Controls", "components": [{"type": "InputSystem", "sWheel": "@/Controls/Wheel",
        "arrowKeys": "@/Controls/Arrows", "mobileControlls": "@/Controls/Pedals"}],
       "children": [{"name": "Wheel"}, {"name": "Arrows"}, {"name": "Pedals"}]}]})",
                                     "controls");
    ASSERT_EQ(r.errorCount, 0);
    truck = world.scene().findByPath("Truck")->getComponent<TruckController>();
    input = world.scene().findByPath("Controls")->getComponent<game::InputSystem>();
    world.frames(30);
    // Puts the shared setting back to 0 so that later tests don't inherit this kind; the frames
    // above have already run with it.
    eng::PreferenceStore::instance().setInt("Controll", 0);
  }
  bool shown(const char* path) { return world.scene().findByPath(path)->activeSelf(); }

  support::EngineWorld world;
  TruckController* truck = nullptr;
  game::InputSystem* input = nullptr;
};

TEST(TruckInputSystem, ControlKindsShowTheirControls) {
  struct Case {
    int kind;
    bool wheel, arrows, wheelControl, tilt;
  } cases[] = {{0, false, true, false, false},
               {1, true, false, true, false},
               {2, false, false, false, true},
               {7, false, true, false, false}};  // unknown: the arrows
  for (const Case& c : cases) {
    // A fresh rig for each kind, because the kind is set before loading and one world would carry
    // over the controls shown for the previous case.
    auto rig = std::make_unique<ControlRig>();
    rig->load(c.kind);
    EXPECT_EQ(rig->shown("Controls/Wheel"), c.wheel) << c.kind;
    EXPECT_EQ(rig->shown("Controls/Arrows"), c.arrows) << c.kind;
    EXPECT_EQ(rig->input->sWheelControl, c.wheelControl) << c.kind;
    EXPECT_EQ(rig->input->accelInput, c.tilt) << c.kind;
    EXPECT_FALSE(rig->shown("Controls/Pedals")) << "keyboard mode hides the on-screen pedals";
    EXPECT_EQ(rig->input->controller.get(), rig->truck);
  }
}

TEST(TruckInputSystem, KeysDriveReverseAndBrakeTheTruck) {
  ControlRig rig;
  rig.load(0);
  TruckController* truck = rig.truck;
  support::EngineWorld& world = rig.world;
  world.keyboard.setAxis("Vertical", 1);
  world.frames(30);
  EXPECT_EQ(truck->motorInput, 1.0f);
  EXPECT_GT(truck->CurrentSpeed, 1.0f);
  // The truck is still rolling forward, so a negative axis means the brake here and not reverse.
  world.keyboard.setAxis("Vertical", -1);  // back on the pedal: the brake
  world.frames(2);
  EXPECT_TRUE(rig.input->handBrake);
  EXPECT_EQ(truck->Wheel_Colliders[2]->motorTorque, 0.0f);
  EXPECT_EQ(truck->Wheel_Colliders[2]->brakeTorque, truck->brakePower);
  world.frames(60 * 4);
  EXPECT_LT(truck->CurrentSpeed, 0.5f);
  // One press is enough: reversing is still on 60 frames later. It also flips the pedal, so the
  // axis at 1 gives a motor input of -1.
  world.keyboard.press(eng::KeyCode::R);
  world.keyboard.setAxis("Vertical", 1);
  world.frames(60);
  EXPECT_TRUE(rig.input->reversing);
  EXPECT_EQ(truck->motorInput, -1.0f);
  EXPECT_TRUE(truck->Reversng);
  // Forward is +z in the truck's frame, so backing up shows as a negative z.
  EXPECT_LT(truck->localVel.z, -0.5f) << "backing up";
}

}  // namespace
