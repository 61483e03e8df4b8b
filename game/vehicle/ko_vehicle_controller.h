#pragma once
// The drivable vehicle. One KoVehicleController sits on every vehicle object; it joins the
// scene's vehicle registry (vehicle_registry.h), validates and prepares itself, and each frame and
// physics step runs its drivetrain, wheels, steering, brakes and stabilisers.
//
// The class is large by nature (its fields are the level designer's interface), so its work
// is split by concern into source files of one purpose each:
//   ko_vehicle_controller.cpp  lifecycle, set-up, control states, engine start/stop, AI bridge
//   drivetrain.cpp             average wheel speed, engine speed, fuel, drive torque
//   wheels.cpp                 wheel-collider set-up, visible wheels, ground matching, friction,
//                              tire-slip forces
//   physics_step.cpp           the fixed step: steering, suspension height, engine brake,
//                              stabilisers, drag, brakes, ABS, coasting resistance
//   commands.cpp               the driving commands (lights, signals, gearbox, engine key ...)
//   dashboard_feed.cpp         the reading handed to the dashboard (game/dashboard)
// and the concerns whose state is their own live in classes the vehicle holds:
//   VehicleCameras (vehicle_cameras.h), VehicleGearbox (vehicle_gearbox.h), VehicleSounds
//   (vehicle_sounds.h), VehicleLights, VehicleParticles, SkidMarks, VehicleDamage, and the
//   dashboard's DashboardNeedles (game/dashboard).
//
// Field names keep the authored spelling (leading underscores, capitals) because scene files,
// other components and telemetry address them by name.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/core/sequence.h"
#include "engine/math/types.h"
#include "game/dashboard/dashboard_needles.h"
#include "game/vehicle/camera_records.h"
#include "game/vehicle/light_records.h"
#include "game/vehicle/pedal.h"
#include "game/vehicle/records.h"
#include "game/vehicle/skid_marks.h"
#include "game/vehicle/vehicle_cameras.h"
#include "game/vehicle/vehicle_damage.h"
#include "game/vehicle/vehicle_gearbox.h"
#include "game/vehicle/vehicle_lights.h"
#include "game/vehicle/vehicle_particles.h"
#include "game/vehicle/vehicle_registry.h"
#include "game/vehicle/vehicle_sounds.h"

namespace eng {
class Rigidbody;
class WheelCollider;
class Terrain;
class TerrainData;
class AudioSource;
class Template;
class ParticleSystem;
class Mesh;
struct WheelHit;
}  // namespace eng

namespace game {

class KoVehicleController : public eng::Component {
  ENG_COMPONENT(KoVehicleController, eng::Component)

 public:
  // Who drives the vehicle.
  enum ControlState { isNull = 0, isAI = 1, isPlayer = 2 };
  // How a wheel recognises the kind of ground it stands on.
  enum GroundDetectionMode { Tag = 0, PhysicMaterial = 1, TerrainTextureIndices = 2, All = 3 };

  KoVehicleController();
  ~KoVehicleController() override;

  // ---- Configuration (set per vehicle in level data), in declared order. ----
  bool automaticGears = true;  // forced true while the AI drives
  VehicleSubstepsClass substeps;
  std::vector<eng::Handle<eng::GameObject>> doorPosition;  // where the player gets in and out
  VehicleCamerasClass _cameras;
  TorqueAdjustmentClass _vehicleTorque;
  SuspensionAdjustmentClass _suspension;
  VehiclePhysicsStabilizersClass _vehiclePhysicStabilizers;
  VehicleBrakesClass _brakes;
  VehicleAdjustmentClass _vehicleSettings;
  VolantSettingsClass _steeringWheel;
  FuelAdjustmentClass _fuel;
  VehicleDamageClass _damage;
  VehicleWheelsClass _wheels;
  VehicleLightsClass _lights;
  VehicleSoundsClass _sounds;
  VehicleParticlesClass _particles;
  SpeedometerAndOthersClass _speedometer;
  GroundDetectionMode _groundDetection = All;
  eng::Handle<eng::Terrain> activeTerrain_optional;  // unset: the scene's active terrain
  VehicleGroundSoundsClass _groundSounds;
  GroundFrictionClass _groundFriction;
  std::vector<DustParticleClass> _groundParticles;
  VehicleSkidMarksClass _skidMarks;
  VehicleAISettings _AISettings;
  std::string skidMarksShader;                         // shader name of the skid marks; empty: none
  eng::Handle<eng::ParticleSystem> wheelDustParticle;  // dust emitter template
  eng::AssetRef<eng::Template> _mainSceneControl;      // scene-controller template

  // ---- Inputs, written each frame by the scene controller or the AI bridge. ----
  float verticalInput = 0;    // throttle (+) and brake or reverse (-), -1..1
  float horizontalInput = 0;  // steering, negative left, -1..1
  float mouseXInput = 0;      // camera look
  float mouseYInput = 0;
  float mouseScrollWheelInput = 0;                  // camera zoom
  InputDevice inputDevice = InputDevice::Keyboard;  // where the inputs come from
  // verticalInput decoded at the start of each frame and physics step (and by setPedal).
  Pedal pedal;

  // ---- Run-time state. ----
  bool _error = false;       // a main wheel collider is missing: the vehicle does nothing
  bool brakingAuto = false;  // the low-speed holding brake acts
  float mediumRPM = 0;       // signed average speed of the grounded wheels, rpm
  float volantDir_horizontalInput = 0;    // steering demand after keep-rotated/damage, -1..1
  float angleSteeringClamp = 0;           // steering demand rate-limited, -1..1
  float finalAngleDegress = 0;            // steer angle of the steered wheels, degrees
  float angleVolantIntern = 0;            // visible steering wheel, fraction of full lock
  float volantStartRotation = 0;          // visible steering wheel rest angle, degrees
  float previousRotation = 0;             // world yaw at the last physics step, degrees
  float volantDistortion = 0;             // steering pull of a damaged vehicle
  float lastKnownTorque = 0;              // smoothed engine torque before per-wheel factors, N·m
  float pitchAUDforRPM = 1;               // engine load: 0 or 0.85.._sounds.speedOfEngineSound
  float vehicleScale = 0;                 // vertical world scale read at set-up
  float rpmTorqueFactor = 0;              // extra torque from a revved launch
  float fixedDeltaTime = 0;               // length of the current physics step, s
  float currentEngineBrakeLerpValue = 0;  // smoothed engine-brake force, N
  eng::Handle<eng::Rigidbody> ko_Rigidbody;
  // Right front, left front, right rear, left rear, then the extra wheels (unset slots stay,
  // so indices match _wheels.extraWheels).
  std::vector<eng::Handle<eng::WheelCollider>> wheelColliderList;
  eng::Vec2 tireSL{0, 0};  // last tire slip: (sideways contact speed, limited slip) x factor
  eng::Vec2 tireFO{0, 0};  // last tire force: (sideways, forward), N
  float inclinationFactorForcesDown = 0;  // levelness, downForceAngleFactor..1
  float downForceFixedUpdateRef = 0;      // smoothed down force, N
  bool isBraking = false;                 // the foot brake acts this step
  float absLerpFactor = 0;                // ramp of the ABS body force, 0..1
  float reverseForceTimer = 0;            // s without throttle, capped near 3.1
  bool wheelFDIsGrounded = false;         // right front
  bool wheelFEIsGrounded = false;         // left front
  bool wheelTDIsGrounded = false;         // right rear
  bool wheelTEIsGrounded = false;         // left rear
  int groundedWheels = 0;                 // main and extra wheels touching ground
  // Terrain scratch of the last texture lookup.
  eng::TerrainData* terrainData = nullptr;
  std::vector<float> terrainCompositionArray;
  std::vector<float> alphaMaps;
  std::vector<float> terrainCompositionMix;
  // Read by many other components.
  float KMh = 0;                // speed, km/h, never negative
  int currentGear = 0;          // -1 reverse, 0 neutral, 1..numberOfGears
  bool handBrakeTrue = false;   // hand brake applied
  float vehicleLife = 0;        // remaining structural life
  float currentFuelLiters = 0;  // litres in the tank
  bool hornIsOn = false;        // horn requested
  bool youCanCall = false;      // no engine start or stop sequence runs
  bool theEngineIsRunning = false;
  bool enableEngineSound = false;
  bool lowLightOn = false;
  bool highLightOn = false;
  float brakeLightsIntensity = 0;
  bool headlightsOn = false;
  bool disableBlinkers1 = false;
  bool disableBlinkers2 = false;
  bool alertOn = false;
  bool rightBlinkersOn = false;
  bool leftBlinkersOn = false;
  bool extraLightsOn = false;
  bool kovs_useMainLights = false;
  bool kovs_useHeadLights = false;
  bool kovs_useExtraLights = false;
  bool kovs_useWarningOrFlashingLights = false;
  ControlState _vehicleState = isNull;
  eng::Handle<VehicleRegistry> _sceneController;  // the scene's registry this vehicle joined

  // Engine sound pitch while the starter turns.
  static constexpr float kStarterPitch = 0.5f;

  // ---- Engine callbacks. ----
  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void onEnable() override;
  void start() override;
  void update() override;
  void fixedUpdate() override;
  void lateUpdate() override;
  void onDisable() override;
  void onDestroy() override;
  void onCollisionEnter(const eng::Collision& collision) override;
  void onCollisionStay(const eng::Collision& collision) override;
  void onCollisionExit(const eng::Collision& collision) override;

  // ---- Driving commands (commands.cpp). The key table, the touch controls and the AI bridge
  // call these; each rule is written once, here. ----
  enum class Side { Right, Left };
  // Sets the pedal axis and decodes it at once (for callers between steps).
  void setPedal(float axis);
  // Off, then low beam, then high beam, then off; the tail lights glow with either beam.
  void toggleMainLights();
  void toggleHeadlights();
  void toggleExtraLights();
  // A turn signal on a side that is off sets it (and arms the self-cancel after the turn);
  // pressed again it clears both. Ignored while the hazard lights are on.
  void turnSignal(Side side);
  // Hazard lights on or off; both signals follow.
  void toggleHazardLights();
  // The next custom suspension height, wrapping to the first (an index out of range restarts
  // there); nothing without custom heights.
  void nextSuspensionHeight();
  // The engine key: starts a stopped engine (with fuel in the tank) or stops a running one;
  // ignored while a start or stop sequence runs.
  void startOrStopEngine();
  // Manual gearbox: one gear up (to the top gear of the tables) or down (to reverse); ignored
  // in automatic or while a shift runs.
  void shiftUp();
  void shiftDown();
  void toggleAutomaticGears();
  void soundHorn();
  void setHandBrake(bool applied);
  void toggleHandBrake();
  // The next vehicle camera, wrapping to the first.
  void nextCamera();

  // ---- Operations offered to the scene controller and to AI drivers. ----
  // Hands the vehicle to the player (true) or to the AI (false).
  void EnterInVehicle(bool isPlayerEntering);
  // Returns a driven vehicle to isNull.
  void ExitTheVehicle();
  // Starts the engine start (true) or stop (false) sequence on this vehicle.
  void StartEngineCoroutine(bool startEngine);
  // Starts the manual gear change sequence towards `gear`.
  void ChangeGears(int gear) { gearbox_.changeGear(*this, gear); }
  void AIHornInput();
  void AISuspensionHeight();
  void AIMainLights();
  void AIHeadLights();
  void AIFlashesRightAlert();
  void AIFlashesLeftAlert();
  void AIWarningLight();
  void AIExtraLights();
  void VehicleAIUpdate();

  // Ring-buffer index: (index + count) modulo count, wrapped for any index; -1 for an empty
  // list (callers must not index with it).
  template <class List>
  static int GetRepeatedArrayIndex(const List& list, int index) {
    const int count = static_cast<int>(list.size());
    if (count <= 0) return -1;
    int r = index % count;
    return r < 0 ? r + count : r;
  }
  // The element at GetRepeatedArrayIndex; the list must not be empty.
  template <class List>
  static const typename List::value_type& GetRepeatedArrayValue(const List& list, int index) {
    return list[static_cast<size_t>(GetRepeatedArrayIndex(list, index))];
  }

  // ---- Cameras (VehicleCameras). ----
  // -1 turns every camera off; otherwise camera `nextIndex` on and the others off.
  void EnableCameras(int nextIndex) { cameras_.enable(*this, nextIndex); }
  // Starts the impact shake sequence on the live camera.
  void ShakeCameras(float shakeValue, bool returnStartPosition) {
    cameras_.shake(*this, shakeValue, returnStartPosition);
  }

  // ---- Set-up (ko_vehicle_controller.cpp). ----
  void SetValues();

  // ---- Drivetrain (drivetrain.cpp). ----
  void DiscoverAverageRpm();
  void VehicleRPMFunction();
  void FuelManager();
  void ApplyTorque();
  // Drive torque of one wheel before the differential factor, N·m.
  float VehicleTorque(eng::WheelCollider& wheelCollider, float torqueInfluence);

  // ---- Wheels and ground (wheels.cpp). ----
  void SetWheelCollidersOnStart();
  void SetWheelColliderFrictionOnStart(eng::WheelCollider& wheelCollider, bool useCustomFriction,
                                       float fwExtremumSlip, float fwExtremumValue,
                                       float fwAsymptoteSlip, float fwAsymptoteValue,
                                       float swExtremumSlip, float swExtremumValue,
                                       float swAsymptoteSlip, float swAsymptoteValue);
  void UpdateWheelMeshes();
  void CheckGroundedWheelsOnFixedUpdate();
  void SetWheelCollidersFrictionFixedUpdate(eng::WheelCollider& wheelCollider);
  void SetWheelForces(eng::WheelCollider& wheelCollider);
  void TireSlips(eng::WheelCollider& wheelCollider, const eng::WheelHit& hit);
  // (sideways, forward) contact speed, m/s.
  eng::Vec2 WheelLocalVelocity(const eng::WheelHit& hit) const;
  // (sideways, forward) slope-holding force, N.
  eng::Vec2 LocalSurfaceForce(const eng::WheelHit& hit) const;
  // Texture layer with the largest weight at a world position, or -1.
  int GetDominantTerrainTextureInWorldPosition(const eng::Vec3& worldPosition);
  // Layer weights at a world position into terrainCompositionMix; false when there are none.
  bool TerrainComposition(const eng::Vec3& worldPosition, eng::Terrain* terrain);
  // First ground entry matching a wheel's contact, or -1 (standard ground).
  int MatchGroundIndex(const eng::WheelHit& hit);

  // ---- Physics step (physics_step.cpp). ----
  void VehicleSteeringWheel();
  float SteerAngleOptimized(float clampHorizontalInput);
  void SetGeneralSuspensionHeight();
  void StabilizeMotorBrakeForce();
  void StabilizeVehicleRollForces();
  void StabilizeVehicleRotation();
  void StabilizeAngularRotation();
  void StabilizeAirRotation();
  void Brakes();
  void ApplyBrakeInWheels(eng::WheelCollider& wheelCollider, bool handBrake, float sumHandBrake,
                          float sumFootBrake);

  // ---- Set-up and per-frame work of the dashboard feed (dashboard_feed.cpp). ----
  void SpeedometerAndOthers();  // this frame's reading for the dashboard
  void PrepareSpeedometers();   // at set-up

  // ---- The concerns with state of their own. ----
  const VehicleSounds& sounds() const { return sounds_; }
  const VehicleLights& lights() const { return lights_; }
  const VehicleParticles& particles() const { return particles_; }
  const SkidMarks& skidMarks() const { return skidMarks_; }
  const VehicleDamage& damage() const { return damage_; }
  const VehicleCameras& cameras() const { return cameras_; }
  const VehicleGearbox& gearbox() const { return gearbox_; }
  VehicleSounds& sounds() { return sounds_; }
  VehicleDamage& damage() { return damage_; }
  VehicleLights& lights() { return lights_; }
  VehicleCameras& cameras() { return cameras_; }
  VehicleGearbox& gearbox() { return gearbox_; }

  // Driven means the AI or the player controls the vehicle.
  bool isDriven() const { return _vehicleState == isAI || _vehicleState == isPlayer; }
  // The wheel of slot i of wheelColliderList as a record (main wheels 0..3, then extras).
  WheelClass* wheelRecord(size_t slot);
  // The live collider of slot i, or null.
  eng::WheelCollider* wheelAt(size_t slot) const;

 private:
  eng::Sequence engineStartStopSequence(bool startEngine);
  void firstFrameSetUp();
  void configureSubsteps();
  void logErrorOnce();
  // Resolves the wheel colliders once per physics step (no allocation after set-up).
  void resolveWheels();

  DashboardNeedles dashboard_;
  VehicleCameras cameras_;
  VehicleGearbox gearbox_;
  VehicleSounds sounds_;
  VehicleLights lights_;
  VehicleParticles particles_;
  SkidMarks skidMarks_;
  VehicleDamage damage_;
  bool setUpDone_ = false;
  bool errorLogged_ = false;
  std::vector<eng::WheelCollider*> wheels_;  // resolved colliders of wheelColliderList
};

}  // namespace game
