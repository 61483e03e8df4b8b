#pragma once
// Configuration records of the drivable vehicle (KoVehicleController). Each record is a plain
// value holder with its defaults as member initialisers and one visit() that lists its fields
// by the names scene and template files use. Field names keep the authored spelling (leading
// underscores, capitals) because level data addresses them by name.
//
// The visit() bodies live in records.cpp so this header only needs forward declarations of
// the engine component types it references.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/math/key_curve.h"
#include "engine/math/types.h"
#include "engine/physics/wheel_settings.h"
#include "game/dashboard/gauge_records.h"

namespace eng {
class GameObject;
class WheelCollider;
class PhysicMaterial;
class MeshFilter;
class ParticleSystem;
class Mesh;
class AudioClip;
class Material;
}  // namespace eng

namespace game {

// Gear tables always hold this many entries; numberOfGears must not exceed it.
inline constexpr int kGearTableSize = 12;

// Wheel sub-stepping handed to the physics engine when the vehicle is enabled and at set-up.
struct VehicleSubstepsClass {
  int speedThreshold = 1000;     // speed threshold of the sub-stepping (0..1000)
  int stepsBelowThreshold = 30;  // wheel sub-steps per physics step below it (1..40)
  int stepsAboveThreshold = 30;  // wheel sub-steps per physics step above it (1..40)
  void visit(eng::FieldVisitor& v);
};

// The default gear tables (fixed data; stored per vehicle so level data may differ).
std::vector<eng::KeyCurve> defaultGearsArray();
std::vector<int> defaultMinVelocityGears();
std::vector<int> defaultIdealVelocityGears();
std::vector<int> defaultMaxVelocityGears();

// Engine torque, speed range and gears.
struct TorqueAdjustmentClass {
  int maxVelocityKMh = 200;    // top speed, km/h (20..420)
  int numberOfGears = 7;       // forward gears (2..12)
  float gearShiftTime = 0.4f;  // seconds a shift takes (0.1..0.8)
  float speedOfGear = 1.3f;    // scale of every gear band: table value v means v*speedOfGear km/h
  float decreaseTorqueByGear = 0.05f;  // torque lost per gear above the first (0..0.2)
  float rpmAffectsTheTorque = 4.0f;    // ceiling of the launch bonus (0.2..15)
  // Torque factor of each gear over km/h / speedOfGear; entry 0 serves first gear and reverse.
  std::vector<eng::KeyCurve> gearsArray = defaultGearsArray();
  std::vector<int> minVelocityGears = defaultMinVelocityGears();      // band low ends (table units)
  std::vector<int> idealVelocityGears = defaultIdealVelocityGears();  // band centres (shift points)
  std::vector<int> maxVelocityGears = defaultMaxVelocityGears();      // band high ends
  float engineTorque = 1.0f;        // torque per kg of vehicle mass (0.05..10)
  float speedEngineTorque = 0.75f;  // rate the applied torque follows the demand, 1/s (0.01..5)
  void visit(eng::FieldVisitor& v);
};

// Suspension spring, damper and height.
struct SuspensionAdjustmentClass {
  float forceAppPointDistance = 0;   // m from the wheel base where wheel forces act (-1.5..1.5)
  int suspensionHardness = 45000;    // spring rate, N/m
  int suspensionSwing = 2500;        // damper rate, N·s/m
  float vehicleStartHeight = 0.25f;  // suspension travel applied at set-up, m (0.1..5)
  std::vector<float> vehicleCustomHeights;  // travels the driver can cycle through, m
  float constVehicleHeightStart = 0;        // copy of vehicleStartHeight taken at set-up
  int indexCustomSuspensionHeight = 0;      // selected entry of vehicleCustomHeights
  void visit(eng::FieldVisitor& v);
};

// Centre of mass, down force, assists, aerodynamics and the tire-slip model.
struct VehiclePhysicsStabilizersClass {
  eng::Handle<eng::GameObject> centerOfMass;  // marks the centre of mass; unset: local origin
  float downForceAngleFactor = 0.2f;          // lower bound of the levelness factor (0..1)
  float vehicleDownForce = 1.0f;              // down force on level ground per kg (0..3)
  float antiRollForce = 3.5f;                 // anti-roll bar strength per kg (0..5)
  float stabilizeSlippage = 0;         // share of a heading change the velocity follows (0..1)
  float stabilizeAngularVelocity = 0;  // yaw-rate decay rate when not steering hard (0..5)
  float rigidbodyMaxDrag = 0.025f;     // ceiling of the speed-dependent linear drag (0..0.2)
  float airDrag = 0.3f;                // coasting resistance after the throttle is released (0..1)
  float airRotation = 0.5f;            // in-air levelling and air control strength (0.01..1)
  bool stabilizeTireSlips = true;      // the tire-slip force model runs
  float tireSlipsFactor = 1.0f;        // scale of the tire-slip forces (0..1.3)
  float helpToTurn = 0.1f;             // forward shift of the lateral force point, m (0..2)
  float helpToStraightenOut = 0.1f;    // height factor of the lateral force point (0..1)
  float localSurfaceForce = 1.0f;      // scale of tire force limits and slope holding (0.5..1.5)
  float extraGravity = 1.0f;           // extra downward force per kg every step (0..5)
  void visit(eng::FieldVisitor& v);
};

// Foot brake, hand brake, ABS and engine brake.
struct VehicleBrakesClass {
  bool ABS = true;                       // wheel brake torque is replaced by a body force
  float ABSForce = 0.125f;               // strength of that body force (0.01..1)
  bool handBrakeLock = true;             // the hand brake locks its wheels (torque x1000)
  bool brakingWithLowRpm = true;         // hold an almost still vehicle with no pedal pressed
  bool brakeOnExitingTheVehicle = true;  // brake a nearly stopped vehicle nobody drives
  float speedFactorEngineBrake =
      1.0f;                       // how far past the gear's top speed before engine braking (1..2)
  float forceEngineBrake = 1.5f;  // engine-brake strength (0..3)
  float vehicleBrakingForce = 0.6f;  // brake torque per kg of mass (0.05..10)
  bool brakeSlowly = false;          // brake torque rises gradually
  float speedBrakeSlowly = 1.0f;     // rate of that rise (0.2..5)
  void visit(eng::FieldVisitor& v);
};

// Mass, engine start behaviour and engine speed range.
struct VehicleAdjustmentClass {
  int vehicleMass = 2000;              // body mass, kg (500..2000000)
  bool startOn = true;                 // engine runs at scene start when someone starts in it
  bool startBraking = false;           // hand brake applied at set-up
  bool turnOnWhenAccelerating = true;  // the throttle starts a stopped engine
  float delayToStartTheEngine = 1.5f;  // s to start (stopping takes 0.8 of it) (0.1..2)
  int minVehicleRPM = 850;             // idle engine speed, rpm
  int maxVehicleRPM = 7000;            // engine speed at full pitch, rpm
  float vehicleRPMValue = 0;           // current engine speed for gauges and sounds, rpm
  eng::KeyCurve rpmCurve;              // engine load (pitch) to rpm, built at set-up
  eng::Handle<eng::GameObject> internalPlayerMesh;  // driver figure shown while driven
  void visit(eng::FieldVisitor& v);
};

// Steering speed, wheel angle, assistant and the visible steering wheel.
struct VolantSettingsClass {
  enum SelectRotation { RotationInY = 0, RotationInZ = 1 };
  float steeringWheelSpeed = 1.75f;                  // fraction of a full lock per second (0.2..5)
  float maxAngle = 25;                               // largest wheel steer angle, degrees (5..70)
  bool keepRotated = false;                          // steering stays where the driver leaves it
  SelectRotation rotationType = RotationInZ;         // local axis of the visible steering wheel
  eng::Handle<eng::GameObject> steeringWheelObject;  // the visible steering wheel
  float numberOfTurns = 0.75f;  // visible wheel turns from centre to full lock (0.5..2.5)
  bool invertRotation = false;  // turn the visible wheel the other way
  float steeringAssist = 0.5f;  // counter-steer assistant strength (0..2)
  float steeringLimit = 0.4f;   // speed-dependent steer limit strength (0..1)
  bool useLerp = false;         // smooth the final steer angle
  void visit(eng::FieldVisitor& v);
};

// Tank and consumption.
struct FuelAdjustmentClass {
  bool infinityFuel = true;   // fuel is not consumed; the tank reads full
  int capacityInLiters = 50;  // tank size, litres (10..500)
  int startingFuel = 50;      // litres at set-up, clamped to 0..capacity there
  float consumption = 0.2f;   // consumption rate: consumption/10 l/s at full pitch (0.01..5)
  void visit(eng::FieldVisitor& v);
};

// Four points of the forward friction curve of a wheel collider (stiffness comes from ground);
// the defaults are the engine's one wheel default (engine/physics/wheel_settings.h).
struct FrictionFWClass {
  float ExtremumSlip = eng::kDefaultWheelSettings.forwardFriction.extremumSlip;
  float ExtremumValue = eng::kDefaultWheelSettings.forwardFriction.extremumValue;
  float AsymptoteSlip = eng::kDefaultWheelSettings.forwardFriction.asymptoteSlip;
  float AsymptoteValue = eng::kDefaultWheelSettings.forwardFriction.asymptoteValue;
  void visit(eng::FieldVisitor& v);
};

// Four points of the sideways friction curve.
struct FrictionSWClass {
  float ExtremumSlip = eng::kDefaultWheelSettings.sidewaysFriction.extremumSlip;
  float ExtremumValue = eng::kDefaultWheelSettings.sidewaysFriction.extremumValue;
  float AsymptoteSlip = eng::kDefaultWheelSettings.sidewaysFriction.asymptoteSlip;
  float AsymptoteValue = eng::kDefaultWheelSettings.sidewaysFriction.asymptoteValue;
  void visit(eng::FieldVisitor& v);
};

struct WheelFrictionClass {
  FrictionFWClass ForwardFriction;
  FrictionSWClass SidewaysFriction;
  void visit(eng::FieldVisitor& v);
};

// One wheel: configuration first, then run-time state.
struct WheelClass {
  enum WheelPosition { Right = 0, Left = 1 };
  eng::Handle<eng::GameObject> wheelMesh;         // visible wheel, follows the collider pose
  eng::Handle<eng::WheelCollider> wheelCollider;  // the physics wheel
  bool wheelDrive = true;                         // receives engine torque
  bool wheelHandBrake = true;                     // receives hand brake torque
  float torqueFactor = 1.0f;                      // share of the engine torque (0.1..1)
  float skidMarkShift = 0;                        // sideways offset of its skid mark, m
  WheelPosition wheelPosition = Right;            // side; used for extra wheels only
  bool wheelTurn = false;                         // the wheel steers
  bool reverseTurn = false;                       // steers opposite to the front
  float angleFactor = 1.0f;                       // share of the steer angle (0.01..1)
  bool useCustomFriction = false;                 // use adjustCustomFriction
  WheelFrictionClass adjustCustomFriction;
  bool useCustomBrandWidth = false;  // own skid-mark width
  float customBrandWidth = 0.3f;     // that width, m
  // Run-time.
  eng::Vec3 wheelWorldPosition{0, 0, 0};      // world position from the last pose update
  eng::Handle<eng::MeshFilter> rendSKDmarks;  // skid-mark mesh holder
  bool generateSkidBool = false;              // a skid mark is being laid
  float wheelColliderRPM = 0;                 // wheel speed read each frame, rpm
  float forwardSkid = 0;
  float sidewaysSkid = 0;
  void visit(eng::FieldVisitor& v);
};

// The four main wheels, the extra axles, wheel mass and default friction.
struct VehicleWheelsClass {
  int wheelMass = 150;                 // mass of every wheel, kg
  float differentialInfluence = 1.0f;  // torque shift to the outer wheels in turns (0..5)
  bool setFrictionByCode = true;       // write friction curves into the colliders at set-up
  WheelFrictionClass defaultFriction;
  WheelClass rightFrontWheel;
  WheelClass leftFrontWheel;
  WheelClass rightRearWheel;
  WheelClass leftRearWheel;
  std::vector<WheelClass> extraWheels;
  void visit(eng::FieldVisitor& v);
};

// One ground kind for friction and torque.
struct GroundFrictionSubClass {
  std::string name;                                   // label for the designer only
  std::string groundTag;                              // tag of ground objects of this kind
  eng::AssetRef<eng::PhysicMaterial> physicMaterial;  // surface material of this kind
  std::vector<int> terrainTextureIndices;             // terrain layers of this kind
  float forwardFriction = 1.0f;                       // forward stiffness here (0.1..2)
  float sidewaysFriction = 1.0f;                      // sideways stiffness here (0.1..2)
  float torqueInThisGround = 1.0f;                    // drive torque factor here (0.05..1)
  void visit(eng::FieldVisitor& v);
};

struct GroundFrictionClass {
  float standardForwardFriction = 1.5f;  // forward stiffness on unmatched ground and at set-up
  float standardSideFriction = 0.8f;     // sideways stiffness likewise
  std::vector<GroundFrictionSubClass> grounds;  // tested in order; first match wins
  void visit(eng::FieldVisitor& v);
};

// One ground kind for skid marks.
struct OtherGroundClass {
  std::string name;
  std::string groundTag;
  eng::AssetRef<eng::PhysicMaterial> physicMaterial;
  std::vector<int> terrainTextureIndices;
  bool continuousMarking = false;  // mark continuously on this ground
  eng::Color color{0.5f, 0.2f, 0.0f, 0.0f};
  float opacity = 0.3f;  // (0.1..1)
  void visit(eng::FieldVisitor& v);
};

// The contract with an AI driver.
struct VehicleAISettings {
  bool _enableTheUseOfAI = false;  // the vehicle accepts an AI driver at all
  bool AIIsActive = true;          // written by the AI driver: it wants to drive
  bool _AIisInControl = false;     // written by the vehicle: the AI drives now
  float _AIVerticalInput = 0;      // AI throttle/brake, clamped to -1..1 by the vehicle
  float _AIHorizontalInput = 0;    // AI steering, clamped to -1..1 by the vehicle
  float vehicleMaxSteerAngle = 0;  // written by the vehicle: _steeringWheel.maxAngle
  void visit(eng::FieldVisitor& v);
};

// ---- Records whose behaviour belongs to other concerns (damage, sounds, particles, skid
// marks, lights, gauges). The fields the core simulation reads are here with their defaults.

struct DeformMeshClass {
  std::vector<eng::Handle<eng::MeshFilter>> meshes;  // body meshes that can be dented
  float hitDamage = 0.2f;                            // dent depth, m
  float areaOfDeformation = 0.5f;  // dent reach (compared with squared local distances)
  bool warpToTheCenter = true;     // dents point towards the centre of mass
  void visit(eng::FieldVisitor& v);
};

struct VehicleDamageClass {
  bool enableDamage = true;     // copied to enableDamageOnStart on the first frame
  float damageSupported = 350;  // structural life of a new vehicle (50..2000)
  bool affectTorque = false;    // damage reduces torque
  bool affectVolant = false;    // damage disturbs the steering
  DeformMeshClass deformMesh;
  void visit(eng::FieldVisitor& v);
};

struct VehicleSoundsClass {
  float speedOfEngineSound = 3.5f;   // highest engine pitch; top of the pitch-to-rpm curve
  float volumeOfTheEngineSound = 1;  // engine volume at full throttle
  eng::AssetRef<eng::AudioClip> engineSound;
  eng::AssetRef<eng::AudioClip> blinkingSound;
  eng::AssetRef<eng::AudioClip> hornSound;
  eng::AssetRef<eng::AudioClip> reverseSirenSound;
  eng::AssetRef<eng::AudioClip> handBrakeSound;
  std::vector<eng::AssetRef<eng::AudioClip>> collisionSounds;
  float volumeCollisionSounds = 0.5f;
  eng::AssetRef<eng::AudioClip> wheelImpactSound;
  float sensibilityWheelImpact = 0.175f;  // higher: smaller wheel jumps knock
  float volumeWheelImpact = 0.25f;
  eng::AssetRef<eng::AudioClip> windSound;
  float sensibilityWindSound = 0.007f;  // wind volume per m/s
  eng::AssetRef<eng::AudioClip> airBrakeSound;
  float volumeAirBrakeSound = 0.75f;
  void visit(eng::FieldVisitor& v);
};

struct GroundSoundsClass {
  std::string name;
  eng::AssetRef<eng::AudioClip> skiddingSound;
  float volumeSkid = 0.8f;
  eng::AssetRef<eng::AudioClip> groundSound;
  float volumeSound = 0.15f;
  std::string groundTag;
  eng::AssetRef<eng::PhysicMaterial> physicMaterial;
  std::vector<int> terrainTextureIndices;
  void visit(eng::FieldVisitor& v);
};

struct VehicleGroundSoundsClass {
  eng::AssetRef<eng::AudioClip> standardSkidSound;
  float standardSkidVolume = 0.9f;
  std::vector<GroundSoundsClass> groundSounds;
  void visit(eng::FieldVisitor& v);
};

struct ExhaustSmokeClass {
  eng::Handle<eng::ParticleSystem> smoke;
  float criticalVelocity = 30;  // km/h above which the exhaust emits nothing
  void visit(eng::FieldVisitor& v);
};

struct VehicleParticlesClass {
  bool enableParticles = true;  // copied to enableParticlesOnStart on the first frame
  std::vector<eng::Handle<eng::ParticleSystem>> damageSmoke;
  std::vector<ExhaustSmokeClass> exhaustSmoke;
  void visit(eng::FieldVisitor& v);
};

struct DustParticleClass {
  eng::Color particleColor{1, 1, 1, 1};
  float criticalVelocity = 10;  // km/h: dust only above this speed
  std::string groundTag;
  eng::AssetRef<eng::PhysicMaterial> physicMaterial;
  std::vector<int> terrainTextureIndices;
  std::vector<eng::Handle<eng::ParticleSystem>> wheelDustList;  // one emitter per wheel
  void visit(eng::FieldVisitor& v);
};

struct VehicleSkidMarksClass {
  enum SizeEnum { _600 = 0, _1200 = 1, _2400 = 2, _4800 = 3, _7200 = 4, _9600 = 5 };
  bool enableSkidMarks = true;      // copied to enableSkidMarksOnStart on the first frame
  SizeEnum maxTrailLength = _2400;  // vertices per wheel mesh
  float standardBrandWidth = 0.3f;  // mark width, m
  float sensibility = 2.8f;         // marks start at slip 1/sensibility
  float forwordSensibility = 1;     // weight of forward slip against sideways slip
  float standardOpacity = 0.9f;
  float groundDistance = 0.04f;  // height of the mark above the contact, m
  eng::Color standardColor{0.15f, 0.15f, 0.15f, 0.0f};
  std::vector<OtherGroundClass> otherGround;
  float normalMapIntensity = 0.7f;
  float smoothness = 0;
  float metallic = 0;
  eng::AssetRef<eng::Material> customMaterial;  // used instead of the generated material
  void visit(eng::FieldVisitor& v);
};

}  // namespace game
