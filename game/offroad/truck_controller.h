#pragma once
// The offroad truck: two rear wheel colliders driven by a motor torque scaled by the ratio of
// the current speed band, brakes on the same wheels, two front wheels steered by an angle that
// narrows with speed. A background sequence shifts through the bands (`numberOfGears` equal
// slices of the top speed) every 0.01 s, and the position inside the band gives the engine
// revs for the sound. Speeds are in mph.
//
// Inputs come through Move() (on-screen pedals, another controller) and InputKeyboard() (the
// "Horizontal"/"Vertical" axes and the space key). Throttle is never taken at or above the top
// speed, so the truck cannot be pushed past it by holding the pedal. Without control the truck
// is held on its brakes.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/sequence.h"
#include "engine/math/types.h"

namespace eng {
class GameObject;
class Light;
class Material;
class ParticleSystem;
class Rigidbody;
class WheelCollider;
class AudioSource;
}  // namespace eng

namespace game {

class TruckAudio;

class TruckController : public eng::Component {
  ENG_COMPONENT(TruckController, eng::Component)

 public:
  static constexpr float kGearTick = 0.01f;         // s between shift decisions
  static constexpr float kSteerWheelTurns = -6.0f;  // steering wheel degrees per wheel degree
  static constexpr float kGearFactorRate = 5.0f;    // per second, band position smoothing
  static constexpr float kDownshiftVolume = 0.7f;   // engine volume during a downshift
  static constexpr float kUpshiftVolume = 0.3f;     // engine volume during an upshift

  // ---- Fields in declared order. ----
  bool canControl = false;
  std::vector<eng::Handle<eng::WheelCollider>> Wheel_Colliders{4};  // [0],[1] steer; [2],[3] drive
  eng::Handle<eng::WheelCollider> extra_Rear_Left_WC, extra_Rear_Right_WC;
  std::vector<eng::Handle<eng::GameObject>> Wheel_Transforms{4};
  eng::Handle<eng::GameObject> extra_Rear_Left_T, extra_Rear_Right_T;
  float MaxSpeed = 140;  // mph
  int numberOfGears = 20;
  float GearShiftDelay = 0.3f;  // s an upshift takes
  int currentGear = 0;
  float GearFactor = 0;
  eng::Handle<eng::Rigidbody> rigid;
  float Revs = 0;
  std::vector<eng::Handle<eng::Light>> backLights;
  eng::Handle<eng::GameObject> frontLight;
  eng::AssetRef<eng::Material> backLightMaterial;  // float property "_Intensity"
  eng::Handle<eng::GameObject> SteeringWheelTransform;
  float CurrentSpeed = 0;  // mph
  eng::Handle<eng::AudioSource> reverseAlram;
  eng::Handle<TruckAudio> audioTruck;
  float motorPower = 1000;
  float brakePower = 400;
  float maxSteer = 25, minSteer = 7;  // degrees
  float steerInput = 0, motorInput = 0, brakeInput = 0;
  eng::Vec3 CentreOfMass{0, 0, 0};
  eng::Handle<eng::ParticleSystem> smoke, roadParticle;
  float smokeSpeedLimit = 30;  // mph
  std::vector<float> gearRatio;
  bool Reversng = false;
  eng::Vec3 velocity{0, 0, 0}, localVel{0, 0, 0};
  bool isGrounded = false;
  // The axis, in the steering wheel's own frame, that it turns about (a model's wheel may not
  // face along the truck's forward axis); it turns from the pose it was authored in.
  eng::Vec3 steeringWheelAxis{0, 0, 1};

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
  void fixedUpdate() override;

  // Inputs from another controller or on-screen pedals (steer −1 … 1, throttle −1 … 1,
  // brake torque).
  void Move(float steer, float throttle, float brake);
  // The keyboard: "Horizontal", "Vertical" and the space key.
  void InputKeyboard();
  // A brake held by something other than the space key (an on-screen brake button).
  void setHandBrake(bool held) { handBrake_ = held; }
  bool handBrake() const { return handBrake_; }

  // The ratio of band `gear`: the last authored one when the list is short, 1 when empty.
  float ratioFor(int gear);
  int upshifts() const { return upshifts_; }
  int downshifts() const { return downshifts_; }

 private:
  eng::Sequence gearSequence();
  void setEngineVolume(float volume);
  void takeThrottle(float throttle);
  void updateRevs(float dt);
  void poseWheels();
  void updateParticles();
  bool braking() const;

  bool handBrake_ = false;
  eng::Quat steeringWheelRest_{1, 0, 0, 0};
  bool ratioWarned_ = false;
  int upshifts_ = 0, downshifts_ = 0;
};

}  // namespace game
