#pragma once
// One AI traffic vehicle: a rigid body on wheel colliders that follows a traffic path point by
// point (or chases a target object), takes random branches at crossings, obeys the points'
// speed limits and braking flags, and brakes for whatever its five forward sensor rays find:
// other traffic, red signals' stop boxes, the player's vehicle. A much simpler vehicle model
// than the player's: a constant motor torque below a top speed, a small push along its
// heading, and brake torque.
//
// Path logic runs every 0.5 s (GetPath); steering, wheels and drive every frame; the sensors
// after all per-frame work.
#include <array>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace eng {
class GameObject;
class Rigidbody;
class WheelCollider;
struct RaycastHit;
}  // namespace eng

namespace game {

class SpawnCars;
class TRX_Path;
class TRX_PathCrossing;
class TRX_PathPoint;

class AICarController : public eng::Component {
  ENG_COMPONENT(AICarController, eng::Component)

 public:
  enum class AIType : int { Path = 0, FollowTarget = 1 };
  enum class VehicleType : int { Car = 0, Motorcycle = 1 };

  struct Wheel {
    eng::Handle<eng::WheelCollider> WCollider;
    eng::Handle<eng::GameObject> WheelMesh;  // the visible wheel, follows the collider's pose
    bool Motor = false;                      // receives motor torque
    bool Steer = false;                      // steers
    bool Brake = false;                      // brakes
    void visit(eng::FieldVisitor& v);
  };

  struct Sensors {
    float FrontFroward_StartOffset = 0;  // m ahead of the origin where the rays start
    float FrontSide_StartOffset = 0;     // m sideways of the side rays' origins
    float FrontSide_Direction = 0;       // sideways slant of the angled rays
    float SensorDistance = 5;            // ray length per m/s of speed plus one
    float avoidSensivity = 0;            // not read
    float brakeSenivity = 0;             // the braking factor, grows while an obstacle is seen
    void visit(eng::FieldVisitor& v);
  };

  static constexpr float kPathInterval = 0.5f;       // s between GetPath runs
  static constexpr float kFindPathRadiusSq = 60.0f;  // m², FindPath's reach
  static constexpr float kBrakePush = 100.0f;        // backward push while braking (× dt)
  static constexpr float kStandingSpeed = 0.5f;      // m/s: below this a vehicle stands
  static constexpr double kContactRepeat = 3.0;      // s: a touch again within this is the same
  static constexpr double kTouchHold = 0.25;         // s a touch is remembered by the sensors
  // A car held standing against a vehicle it touches ahead for this long backs off a little,
  // so that two cars wedged together at a junction come free.
  static constexpr float kWedgedSeconds = 4.0f;
  static constexpr float kBackOffSeconds = 1.5f;
  static constexpr float kBackOffRoom = 4.0f;  // m free behind the car for it to back off

  // When set, crossing draws and path switches are written to the log (one line per car every
  // half second at busy junctions, so off by default).
  static inline bool logCrossings = false;

  // ---- Fields in declared order. ----
  eng::Handle<eng::Rigidbody> rigidbody;
  AIType aiType = AIType::Path;
  VehicleType vehicleType = VehicleType::Car;
  float MaxSpeed = 150;  // km/h top speed
  float MaxTorque = 50;  // N·m on each motor wheel
  float Aceleration = 0.1f;
  int Speed = 0;                  // km/h, truncated, set each physics step
  float MaxSteer = 0;             // degrees
  float decellarationSpeed = 10;  // N·m brake torque
  eng::Handle<eng::GameObject> CenterOfMass;
  float MotorcycleSpin = 0.5f;
  std::vector<Wheel> wheels;
  eng::Handle<TRX_Path> path;
  eng::Handle<TRX_PathPoint> pathPoint;
  int CurrentPoint = 0;
  float DistanceToPoint = 25;  // m², reach radius squared
  eng::Handle<eng::GameObject> FollowTarget;
  int ObjstacleLayer = 0;  // layer mask of the sensor rays
  Sensors sensors;
  bool Brake = false;  // braking ordered by the path
  float lastDistance = 0;
  eng::Vec3 currentDistance{0, 0, 0};
  bool inCrossing = false;
  int crossingRandom = 0;
  eng::Handle<TRX_PathCrossing> currentCrossing;
  float newSteer = 0;
  bool sensorBraking = false;  // braking ordered by the sensors
  eng::Handle<SpawnCars> spawnlocal;

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;
  void update() override;
  void lateUpdate() override;
  void onTriggerStay(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;
  void onCollisionEnter(const eng::Collision& c) override;
  void onCollisionStay(const eng::Collision& c) override;
  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;

  void GetPath();
  void FindPath();
  void Steering();
  void UpdateWheels();
  void Move();
  void UpdateSensors();
  void AvoidBrake(float amount);
  void Stabilizer();

  // The point a binding crossing will switch to, or null when no binding is pending.
  TRX_PathPoint* boundPoint() const;
  // Whether the car is backing away from a vehicle it was wedged against.
  bool backingOff() const { return backingOff_ > 0; }
  // Seconds this vehicle has stood while its light was green or it had none.
  double standingSeconds() const { return standing_; }

 private:
  bool hasUsablePath() const;
  void advanceFrom(TRX_PathPoint* reached);
  bool passed(const TRX_PathPoint* target, eng::Vec3 here) const;
  void lookAheadForCrossing();
  bool hitCounts(const eng::RaycastHit& hit, bool sideRay) const;
  bool yieldsTo(const AICarController* other) const;
  bool touchedAgain(const eng::GameObject* other);
  void noteTouch(eng::GameObject* other);
  // A vehicle touched just now whose centre lies ahead, within the angle whose cosine is
  // given either side of the heading.
  bool touchingAhead(const AICarController*& car, float minCosine) const;
  void watchStopLines(eng::Vec3 front);
  void watchStanding(float dt);
  void backOff(float dt);
  bool clearBehind() const;
  std::string standstillCause() const;

  eng::Handle<eng::GameObject> lastObstacle_;  // what the sensors braked for last
  eng::Handle<AICarController> blocker_;       // the AI vehicle the sensors braked for last
  eng::Handle<TRX_PathPoint> boundPoint_;      // the chosen continuation of currentCrossing
  bool bindingPending_ = false;                // chosen, the crossing not reached yet
  eng::Handle<TRX_PathCrossing> warnedCrossing_;
  eng::Vec3 lastFront_{0, 0, 0};
  bool haveLastFront_ = false;
  double standing_ = 0;
  struct RecentContact {
    eng::Handle<eng::GameObject> object;
    double time = -1e9;
  };
  // The vehicle body touched last, and when: the sensor rays start at the bumper, inside a
  // vehicle already touched, and do not see it.
  eng::Handle<eng::GameObject> touching_;
  double touchingTime_ = -1e9;
  float wedged_ = 0;                             // s stood braking for a vehicle touched ahead
  float backingOff_ = 0;                         // s of backing off left
  std::array<RecentContact, 4> recentContacts_;  // vehicles touched lately, and when
  size_t nextContact_ = 0;
  bool stuckCounted_ = false;
};

}  // namespace game
