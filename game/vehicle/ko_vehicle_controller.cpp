// Lifecycle of the vehicle: registration with the scene controller, the wheel check, set-up,
// the per-frame order of work, control states, engine start and stop, and the AI bridge.
#include "game/vehicle/ko_vehicle_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain.h"
#include "engine/physics/wheel_collider.h"
#include "game/vehicle/body_contact_report.h"
#include "game/vehicle/component_refs.h"
#include "game/vehicle/drivetrain_math.h"

namespace game {

using eng::field;

namespace {
// Converts the body's speed for KMh: 10 m/s reads as 36 km/h.
constexpr float kKmhPerMetrePerSecond = 3.6f;
// The wheels' distances from the centre of mass may differ between the sides by this much, m;
// beyond it the steering assistant is halved.
constexpr float kWheelAlignmentTolerance = 0.015f;
constexpr float kMisalignedAssistShare = 0.5f;
// The body's angular drag, largest spin (rad/s) and largest push-out speed (m/s).
constexpr float kBodyAngularDrag = 0.05f;
constexpr float kBodyMaxAngularVelocity = 14;
constexpr float kBodyMaxDepenetrationVelocity = 8;
// Steering pull of a damaged vehicle: at random within ±max, never within ±min.
constexpr float kSteeringPullMax = 0.1f;
constexpr float kSteeringPullMin = 0.025f;
// The pitch-to-rpm curve reaches maxVehicleRPM this far above the highest engine pitch.
constexpr float kRpmCurveHeadroom = 0.15f;
}  // namespace

KoVehicleController::KoVehicleController() = default;
KoVehicleController::~KoVehicleController() = default;

// The strings are the names under which scene files and other components reach these fields, so
// changing one breaks data that uses it. The decoded pedal is not listed, because update rebuilds
// it from verticalInput.
void KoVehicleController::visit(eng::FieldVisitor& v) {
  field(v, "automaticGears", automaticGears);
  field(v, "substeps", substeps);
  field(v, "doorPosition", doorPosition);
  field(v, "_cameras", _cameras);
  field(v, "_vehicleTorque", _vehicleTorque);
  field(v, "_suspension", _suspension);
  field(v, "_vehiclePhysicStabilizers", _vehiclePhysicStabilizers);
  field(v, "_brakes", _brakes);
  field(v, "_vehicleSettings", _vehicleSettings);
  field(v, "_steeringWheel", _steeringWheel);
  field(v, "_fuel", _fuel);
  field(v, "_damage", _damage);
  field(v, "_wheels", _wheels);
  field(v, "_lights", _lights);
  field(v, "_sounds", _sounds);
  field(v, "_particles", _particles);
  field(v, "_speedometer", _speedometer);
  field(v, "_groundDetection", _groundDetection);
  refs::reference(v, "activeTerrain_optional", activeTerrain_optional);
  field(v, "_groundSounds", _groundSounds);
  field(v, "_groundFriction", _groundFriction);
  field(v, "_groundParticles", _groundParticles);
  field(v, "_skidMarks", _skidMarks);
  field(v, "_AISettings", _AISettings);
  field(v, "skidMarksShader", skidMarksShader);
  refs::reference(v, "wheelDustParticle", wheelDustParticle);
  field(v, "_mainSceneControl", _mainSceneControl);
  // Inputs.
  field(v, "verticalInput", verticalInput);
  field(v, "horizontalInput", horizontalInput);
  field(v, "mouseXInput", mouseXInput);
  field(v, "mouseYInput", mouseYInput);
  field(v, "mouseScrollWheelInput", mouseScrollWheelInput);
  // Run-time state that other components and debug dumps read.
  field(v, "_error", _error);
  field(v, "KMh", KMh);
  field(v, "currentGear", currentGear);
  field(v, "mediumRPM", mediumRPM);
  field(v, "pitchAUDforRPM", pitchAUDforRPM);
  // The helper adds its own fields to the same visitor, so they are listed among the vehicle's;
  // cameras_ and skidMarks_ do likewise further down.
  sounds_.visit(v);
  field(v, "theEngineIsRunning", theEngineIsRunning);
  field(v, "youCanCall", youCanCall);
  field(v, "enableEngineSound", enableEngineSound);
  field(v, "currentFuelLiters", currentFuelLiters);
  field(v, "handBrakeTrue", handBrakeTrue);
  field(v, "isBraking", isBraking);
  field(v, "brakingAuto", brakingAuto);
  field(v, "vehicleLife", vehicleLife);
  field(v, "hornIsOn", hornIsOn);
  field(v, "finalAngleDegress", finalAngleDegress);
  field(v, "groundedWheels", groundedWheels);
  cameras_.visit(v);
  skidMarks_.visit(v);
  field(v, "lowLightOn", lowLightOn);
  field(v, "highLightOn", highLightOn);
  field(v, "brakeLightsIntensity", brakeLightsIntensity);
  field(v, "headlightsOn", headlightsOn);
  field(v, "alertOn", alertOn);
  field(v, "rightBlinkersOn", rightBlinkersOn);
  field(v, "leftBlinkersOn", leftBlinkersOn);
  field(v, "disableBlinkers1", disableBlinkers1);
  field(v, "disableBlinkers2", disableBlinkers2);
  field(v, "extraLightsOn", extraLightsOn);
  field(v, "_vehicleState", _vehicleState);
}

// Binds each name to a member on this vehicle. The AI entries carry no condition here; each one
// tests for itself whether the AI may act.
void KoVehicleController::operations(eng::OperationList& ops) {
  ops.add("EnterInVehicle", this, &KoVehicleController::EnterInVehicle);
  ops.add("ExitTheVehicle", this, &KoVehicleController::ExitTheVehicle);
  ops.add("StartEngineCoroutine", this, &KoVehicleController::StartEngineCoroutine);
  ops.add("ChangeGears", this, &KoVehicleController::ChangeGears);
  ops.add("EnableCameras", this, &KoVehicleController::EnableCameras);
  ops.add("AIHornInput", this, &KoVehicleController::AIHornInput);
  ops.add("AISuspensionHeight", this, &KoVehicleController::AISuspensionHeight);
  ops.add("AIMainLights", this, &KoVehicleController::AIMainLights);
  ops.add("AIHeadLights", this, &KoVehicleController::AIHeadLights);
  ops.add("AIFlashesRightAlert", this, &KoVehicleController::AIFlashesRightAlert);
  ops.add("AIFlashesLeftAlert", this, &KoVehicleController::AIFlashesLeftAlert);
  ops.add("AIWarningLight", this, &KoVehicleController::AIWarningLight);
  ops.add("AIExtraLights", this, &KoVehicleController::AIExtraLights);
}

// ---------------------------------------------------------------------------------------
// Wheel slots.

WheelClass* KoVehicleController::wheelRecord(size_t slot) {
  // This order fixes what a slot number means. SetValues fills wheelColliderList through this
  // method, so records and colliders share their indices.
  switch (slot) {
    case 0:
      return &_wheels.rightFrontWheel;
    case 1:
      return &_wheels.leftFrontWheel;
    case 2:
      return &_wheels.rightRearWheel;
    case 3:
      return &_wheels.leftRearWheel;
    default:
      // Slots 0 to 3 are handled above, so slot - 4 cannot wrap below zero here. With two extra
      // wheels, slots 4 and 5 give entries 0 and 1, and slot 6 gives null. The pointer leads into
      // the vector and is lost if extraWheels is resized.
      return slot - 4 < _wheels.extraWheels.size() ? &_wheels.extraWheels[slot - 4] : nullptr;
  }
}

eng::WheelCollider* KoVehicleController::wheelAt(size_t slot) const {
  // Null means either a slot past the end or an unset collider, so callers must test the result.
  // Until resolveWheels has run once the list is empty and each slot gives null.
  return slot < wheels_.size() ? wheels_[slot] : nullptr;
}

void KoVehicleController::resolveWheels() {
  // Sized once at set-up; only the pointers are refreshed here.
  if (wheels_.size() != wheelColliderList.size()) wheels_.resize(wheelColliderList.size());
  // These are plain pointers without ownership, so update fetches them afresh from the handles
  // instead of keeping them from one frame to the next. Unset slots keep their place.
  for (size_t i = 0; i < wheelColliderList.size(); ++i) wheels_[i] = wheelColliderList[i].get();
}

// ---------------------------------------------------------------------------------------
// Enable, first frame, disable, destroy.

void KoVehicleController::logErrorOnce() {
  // onEnable repeats the wheel check whenever the object is enabled; the flag keeps a vehicle that
  // fails again from repeating the message.
  if (errorLogged_) return;
  errorLogged_ = true;
  eng::Log::error("The vehicle " + gameObject()->name() +
                  " must have at least the four main wheels associated with its variables, "
                  "within class '_wheels'.");
}

void KoVehicleController::configureSubsteps() {
  // Only the first collider found among the children receives the call. This runs from onEnable
  // and again from SetValues, and does nothing when there is no collider.
  eng::WheelCollider* first = gameObject()->getComponentInChildren<eng::WheelCollider>(true);
  if (first)
    first->configureVehicleSubsteps(static_cast<float>(substeps.speedThreshold),
                                    substeps.stepsBelowThreshold, substeps.stepsAboveThreshold);
}

void KoVehicleController::onEnable() {
  // The wheel check below decides afresh on each enable, so a vehicle whose missing collider has
  // been assigned in the meantime can pass.
  _error = false;
  // No sequence survives a disable, so no shift can still be running.
  gearbox_.clearShiftFlags();

  if (eng::Scene* scene = gameObject()->scene()) {
    // A registry already in the scene is preferred; only without one is the template used to
    // create it. With neither, _sceneController stays empty and the AI bridge later switches the
    // AI off.
    VehicleRegistry* registry = VehicleRegistry::find(*scene);
    if (!registry && _mainSceneControl)
      registry = VehicleRegistry::createFromTemplate(*_mainSceneControl.get());
    _sceneController = registry;
  }
  // Enabling leaves the vehicle without a driver, whoever drove it before. This comes before
  // joinVehicle, so that it cannot overwrite anything done to the state while joining.
  _vehicleState = isNull;
  // onDisable does not leave the registry, only onDestroy does, so a vehicle that is disabled and
  // enabled again passes through here while it may still be listed.
  if (VehicleRegistry* registry = _sceneController.get()) registry->joinVehicle(gameObject());

  if (!_wheels.rightFrontWheel.wheelCollider || !_wheels.leftFrontWheel.wheelCollider ||
      !_wheels.rightRearWheel.wheelCollider || !_wheels.leftRearWheel.wheelCollider) {
    logErrorOnce();
    // Must be set before setActive(false): onDisable tests it and then skips restoring the meshes,
    // which have not been recorded at this point.
    _error = true;
    gameObject()->setActive(false);
    return;
  }

  hornIsOn = false;
  // A start or stop sequence cut off by a disable never reaches its last lines and would leave
  // this false, which would block the throttle start for good.
  youCanCall = true;
  configureSubsteps();
  // A terrain assigned in the level data takes precedence; the scene's active one only fills an
  // empty handle.
  if (!activeTerrain_optional) activeTerrain_optional = eng::Terrain::activeTerrain();
  // Must run before any damage is done, since onDisable goes back to what is recorded here.
  damage_.recordOriginalMeshes(*this);
  _AISettings._AIisInControl = false;
}

void KoVehicleController::start() {
  if (_error) return;
  firstFrameSetUp();
}

void KoVehicleController::firstFrameSetUp() {
  // The handle is filled before anything else because SetValues uses the body without a null test.
  ko_Rigidbody = gameObject()->getComponent<eng::Rigidbody>();
  if (!ko_Rigidbody) {
    eng::Log::error("The vehicle " + gameObject()->name() +
                    " needs a Rigidbody on its own object; it stays still.");
    _error = true;
    return;
  }
  damage_.start(*this);
  skidMarks_.start(*this);
  // The run report counts the body's contacts while the player drives it.
  if (!getComponent<BodyContactReport>()) gameObject()->addComponent<BodyContactReport>();

  const CameraSettingsClass& cs = _cameras.cameraSettings;
  if (cs.collilsionDetection == CameraSettingsClass::Linecast && cs.setLayersAutomatically)
    gameObject()->setLayerRecursively(2);

  // The order matters: SetValues resets the cameras, so they are set up first. It also fills the
  // wheel list and allocates the skid-mark buffers, so the wheel and skid-mark set-up follow it.
  cameras_.setUp(*this);
  SetValues();
  SetWheelCollidersOnStart();
  particles_.setUp(*this);
  lights_.setUp(*this);
  skidMarks_.setUp(*this);
  // Set last: until then update and lateUpdate return at once, so neither works on a half-prepared
  // vehicle.
  setUpDone_ = true;
}

void KoVehicleController::SetValues() {
  // Precondition: ko_Rigidbody is resolved. firstFrameSetUp returns before calling this when the
  // body is missing.
  eng::Transform& tr = transform();
  eng::Rigidbody* rb = ko_Rigidbody.get();

  // Scale and suspension bookkeeping.
  vehicleScale = tr.lossyScale().y;
  _suspension.constVehicleHeightStart = _suspension.vehicleStartHeight;
  _suspension.indexCustomSuspensionHeight = 0;
  reverseForceTimer = 0;

  // Gauges: the cab needles' rest poses, "D0", the panel's damage line.
  PrepareSpeedometers();
  // Skid-mark buffers, reused for every wheel.
  skidMarks_.allocate(*this, 4 + _wheels.extraWheels.size());

  // Door points: at least one, each a child of the vehicle with its rotation.
  if (doorPosition.empty()) doorPosition.resize(1);
  for (auto& door : doorPosition) {
    // An empty entry gets a new point at the vehicle's origin. The loop variable is a reference,
    // so the assignment stores the new handle in doorPosition itself.
    if (!door) {
      eng::GameObject* point = gameObject()->scene()->createObject("doorPos");
      point->transform().setPosition(tr.position());
      door = point;
    }
    // Authored points keep their position, but their rotation is replaced by the vehicle's.
    door->transform().setRotation(tr.rotation());
    door->transform().setParent(gameObject(), true);
  }

  // Cameras.
  cameras_.reset(*this, _vehicleState == isPlayer);

  // Wheel list: the four main wheels, then the extra wheels (unset slots kept).
  wheelColliderList.clear();
  wheelColliderList.reserve(4 + _wheels.extraWheels.size());
  for (size_t i = 0; i < 4 + _wheels.extraWheels.size(); ++i)
    wheelColliderList.push_back(wheelRecord(i)->wheelCollider);
  // Needed before the alignment check below: wheelAt reads wheels_, and an empty list would make
  // each distance 0 and the check pass unnoticed.
  resolveWheels();

  // Fuel. An infinite tank reads full from the start, whatever startingFuel says.
  _fuel.startingFuel = std::clamp(_fuel.startingFuel, 0, std::max(0, _fuel.capacityInLiters));
  // With a capacity of 50, an authored 80 has become 50 and an authored -5 has become 0. A
  // negative capacity counts as 0, because std::clamp needs its upper bound to be no lower than
  // its lower one.
  currentFuelLiters = static_cast<float>(_fuel.startingFuel);
  if (_fuel.infinityFuel) currentFuelLiters = static_cast<float>(_fuel.capacityInLiters);

  // Steering pull of a damaged vehicle: never near zero.
  do {
    // Draws again while the value lies in the middle band: 0.01 is rejected, -0.06 is kept. The
    // band covers a quarter of the range, so the loop seldom runs long.
    volantDistortion = eng::Random::range(-kSteeringPullMax, kSteeringPullMax);
  } while (volantDistortion >= -kSteeringPullMin && volantDistortion <= kSteeringPullMin);

  // State.
  hornIsOn = false;
  vehicleLife = _damage.damageSupported;
  handBrakeTrue = _vehicleSettings.startBraking;
  enableEngineSound = false;
  gearbox_.clearShiftFlags();
  youCanCall = true;

  // Body.
  rb->setUseGravity(true);
  // The body's own authored mass, drag and limits are overwritten here; to change the mass, change
  // _vehicleSettings.vehicleMass.
  rb->setMass(static_cast<float>(_vehicleSettings.vehicleMass));
  rb->setDrag(0);
  rb->setAngularDrag(kBodyAngularDrag);
  rb->setMaxAngularVelocity(kBodyMaxAngularVelocity);
  rb->setMaxDepenetrationVelocity(kBodyMaxDepenetrationVelocity);
  rb->setInterpolation(eng::RigidbodyInterpolation::Interpolate);
  rb->setCollisionDetectionMode(eng::CollisionDetectionMode::ContinuousDynamic);

  // Sub-stepping again.
  configureSubsteps();

  // Centre of mass.
  eng::Vec3 localCom(0, 0, 0);
  // Without a centre-of-mass object the vehicle's own origin serves. The object's world position
  // is converted because localCom is in the vehicle's space.
  if (eng::GameObject* com = _vehiclePhysicStabilizers.centerOfMass.get())
    localCom = tr.inverseTransformPoint(com->transform().position());
  rb->setCenterOfMass(localCom);

  // Alignment of the wheels about the centre of mass.
  const eng::Vec3 worldCom = tr.transformPoint(localCom);
  // An empty slot counts as distance 0. The lambda relies on worldCom, so the centre of mass has
  // to be settled first.
  auto dist = [&](size_t slot) {
    eng::WheelCollider* wc = wheelAt(slot);
    return wc ? glm::length(wc->transform().position() - worldCom) : 0.0f;
  };
  // Compares the right side's front and rear distances, summed, with the left side's. Right 1.60 +
  // 1.62 against left 1.60 + 1.59 differs by 0.03, which is over the tolerance of 0.015.
  if (std::fabs(dist(0) + dist(2) - dist(1) - dist(3)) > kWheelAlignmentTolerance) {
    eng::Log::warning(
        "The vehicle '" + gameObject()->name() +
        "' has its wheels misaligned relative to the center of mass of the vehicle. This can "
        "cause problems in the stability of the vehicle. It is recommended to align the wheels "
        "of the vehicle to its center of mass, or, leave the variable 'SteeringWheel> "
        "SteeringAssist' to 0. Leaving the center of mass perfectly aligned to the vehicle is "
        "also important for a realistic simulation.");
    // Scales the configured value in place, so SetValues must run only once per vehicle: a second
    // pass would take 1 to 0.5 and then to 0.25.
    _steeringWheel.steeringAssist *= kMisalignedAssistShare;
  }

  // Visible steering wheel rest angle.
  if (eng::GameObject* sw = _steeringWheel.steeringWheelObject.get()) {
    // The resting angle is read about the axis the wheel turns on: z for RotationInZ, y for any
    // other setting.
    const eng::Vec3 e = sw->transform().localEulerAngles();
    volantStartRotation =
        _steeringWheel.rotationType == VolantSettingsClass::RotationInZ ? e.z : e.y;
  }

  // Engine speed over engine pitch.
  _vehicleSettings.rpmCurve =
      eng::KeyCurve({{kIdlePitch, static_cast<float>(_vehicleSettings.minVehicleRPM), 0},
                     {_sounds.speedOfEngineSound + kRpmCurveHeadroom,
                      static_cast<float>(_vehicleSettings.maxVehicleRPM), 0}});

  // Sounds: the audio sources, per-ground bookkeeping and wheel-knock thresholds.
  sounds_.setUp(*this);
}

void KoVehicleController::update() {
  // Both flags are needed. After a missing Rigidbody, enabling the object again clears _error, but
  // onEnable does not touch setUpDone_, which still holds the frame back.
  if (_error || !setUpDone_) return;
  // Comes before the rest of the frame's work, so that wheelAt gives current pointers to the steps
  // below.
  resolveWheels();
  eng::Rigidbody* rb = ko_Rigidbody.get();
  if (!rb) return;
  pedal = Pedal::decode(verticalInput);

  // An AI driver always uses the automatic gearbox.
  if (_vehicleState == isAI) automaticGears = true;
  // Speed and wheel speed.
  KMh = glm::length(rb->velocity()) * kKmhPerMetrePerSecond;
  // A NaN or infinite velocity would otherwise spread to everything that reads KMh.
  if (!std::isfinite(KMh)) KMh = 0;
  DiscoverAverageRpm();
  // Nobody drives: the engine stops.
  if (_vehicleState == isNull && theEngineIsRunning) StartEngineCoroutine(false);
  // The throttle starts a stopped engine (the only place this rule lives).
  const float startThreshold =
      _vehicleState == isAI ? kEngineStartPedalAI : kEngineStartPedalPlayer;
  // youCanCall turns false once the start sequence is under way, so a throttle held down does not
  // start a second sequence during the delay.
  if (isDriven() && pedal.amount > startThreshold && !theEngineIsRunning &&
      _vehicleSettings.turnOnWhenAccelerating && youCanCall && currentFuelLiters > 0) {
    // Sound and starter pitch are set now, while theEngineIsRunning turns true only after the
    // delay, so the starter can be heard in between.
    enableEngineSound = true;
    sounds_.setEnginePitch(*this, kStarterPitch);
    StartEngineCoroutine(true);
  }
  // Sounds, lights, visible wheels and particles.
  const float dt = eng::Time::deltaTime();
  sounds_.update(*this, dt);
  if (lights_.enabled()) lights_.LightsManager(*this);
  UpdateWheelMeshes();
  particles_.update(*this, dt);
  // Gearbox, engine speed, fuel and the dashboard.
  if (isDriven() && automaticGears) gearbox_.automaticShift(*this);
  // Follows the automatic shift. The dashboard reading comes after engine speed and fuel, so it is
  // taken once both have been updated for this frame.
  VehicleRPMFunction();
  FuelManager();
  SpeedometerAndOthers();
  // The driver figure is seen while someone drives.
  if (eng::GameObject* driver = _vehicleSettings.internalPlayerMesh.get()) {
    // Calls setActive only when the figure's state has to change, not on each frame.
    if (driver->activeSelf() != isDriven()) driver->setActive(isDriven());
  }
  // The AI bridge hands an AI driver's inputs over (last: they are read next step).
  if (_AISettings._enableTheUseOfAI) VehicleAIUpdate();
}

void KoVehicleController::lateUpdate() {
  if (_error || !setUpDone_) return;
  // Skid marks are updated for every working vehicle, but the cameras only for the player's, and
  // not while time is all but stopped.
  skidMarks_.update(*this);
  if (!_cameras.vehicleCameras.empty() && eng::Time::timeScale() > 0.02f &&
      _vehicleState == isPlayer)
    cameras_.update(*this);
}

void KoVehicleController::onDisable() {
  // A vehicle that failed the wheel check has recorded no meshes, so there is nothing to restore.
  if (!_error) damage_.restoreOriginalMeshes(*this);
  // Only an AI driver is released here. A player's state stays as it is until onEnable sets it
  // back to isNull.
  if (_AISettings._enableTheUseOfAI && _vehicleState == isAI) {
    _AISettings._AIisInControl = false;
    ExitTheVehicle();
  }
}

void KoVehicleController::onDestroy() {
  // Pairs with joinVehicle in onEnable. It does not depend on _error, because a vehicle joins
  // before its wheels are checked.
  if (VehicleRegistry* registry = _sceneController.get()) registry->leaveVehicle(gameObject());
}

// ---------------------------------------------------------------------------------------
// Control states.

void KoVehicleController::EnterInVehicle(bool isPlayerEntering) {
  if (_error) return;
  // The player may take a free vehicle or one the AI drives; the AI may take only a free one. A
  // player who is already driving is ignored, so entering twice changes nothing.
  const bool allowed = _vehicleState == isNull || (isPlayerEntering && _vehicleState == isAI);
  if (!allowed) return;
  if (isPlayerEntering) {
    _vehicleState = isPlayer;
    EnableCameras(cameras_.liveIndex());
  } else {
    _vehicleState = isAI;
    automaticGears = true;
    EnableCameras(-1);
    // The AI bridge passes on only pedal and steering, and none of the AI requests touches the
    // hand brake. If it stayed on, for example from startBraking, the AI would have to drive
    // against it.
    handBrakeTrue = false;
    sounds_.silenceHandBrakeClick();
  }
}

void KoVehicleController::ExitTheVehicle() {
  if (_vehicleState != isAI && _vehicleState != isPlayer) return;
  // The engine is not stopped here: the next update finds isNull with a running engine and starts
  // the stop sequence.
  _vehicleState = isNull;
  EnableCameras(-1);
  if (automaticGears) {
    // Only an automatic vehicle is parked with the hand brake; a manual one keeps the driver's
    // setting.
    handBrakeTrue = true;
    sounds_.silenceHandBrakeClick();
  }
}

void KoVehicleController::StartEngineCoroutine(bool startEngine) {
  // Returns without waiting for the delay, so callers must not expect theEngineIsRunning to be
  // true straight after a start.
  startSequence(engineStartStopSequence(startEngine));
}

eng::Sequence KoVehicleController::engineStartStopSequence(bool startEngine) {
  if (startEngine) {
    youCanCall = false;
    co_await eng::wait(_vehicleSettings.delayToStartTheEngine);
    youCanCall = true;
    // The tank is checked again because it may have run dry during the wait. If the driver has
    // left meanwhile, the engine still comes on and the next update stops it.
    if (currentFuelLiters > 0) theEngineIsRunning = true;
  } else {
    enableEngineSound = false;
    youCanCall = false;
    // Unlike a start, a stop takes effect before the wait, so update does not ask for it again on
    // the next frame. The wait only holds off the next start: with a delay of 2 s, for 1.6 s.
    theEngineIsRunning = false;
    co_await eng::wait(0.8f * _vehicleSettings.delayToStartTheEngine);
    youCanCall = true;
  }
}

// ---------------------------------------------------------------------------------------
// AI bridge and AI requests.

void KoVehicleController::VehicleAIUpdate() {
  VehicleAISettings& ai = _AISettings;
  VehicleRegistry* registry = _sceneController.get();
  // Enters only a vehicle without a driver, so calling this on each frame does not repeat the
  // entry.
  auto takeControl = [&] {
    ai._AIisInControl = true;
    if (_vehicleState == isNull) EnterInVehicle(false);
  };
  if (!registry) {
    ai.AIIsActive = false;
    ai._AIisInControl = false;
  } else if (registry->isCurrentVehicle(this)) {
    if (_vehicleState == isPlayer) {
      // Clearing the AI's own switch as well keeps it from taking the vehicle back when the player
      // leaves; it has to be set again first.
      ai.AIIsActive = false;
      ai._AIisInControl = false;
    } else if (ai.AIIsActive) {
      takeControl();
    }
  } else if (ai.AIIsActive) {
    takeControl();
  } else {
    // With the AI switched off on a vehicle that is not the current one, control is given up and
    // the vehicle becomes free.
    ai._AIisInControl = false;
    if (_vehicleState == isAI) ExitTheVehicle();
  }
  if (ai._AIisInControl) {
    // Tells the AI driver the steering limit; its horizontal input of -1..1 is a share of
    // steering, not an angle.
    ai.vehicleMaxSteerAngle = _steeringWheel.maxAngle;
    ai._AIVerticalInput = eng::math::clamp(ai._AIVerticalInput, -1, 1);
    ai._AIHorizontalInput = eng::math::clamp(ai._AIHorizontalInput, -1, 1);
    // setPedal is used instead of a plain assignment because update decoded the pedal at its
    // start; without it, pedal would keep the old value until the next decoding.
    setPedal(ai._AIVerticalInput);
    horizontalInput = ai._AIHorizontalInput;
  }
}

namespace {
bool aiMayRequest(const VehicleAISettings& ai) {
  // Both flags are tested because VehicleAIUpdate does not run while _enableTheUseOfAI is off, so
  // _AIisInControl may still hold an old true.
  return ai._AIisInControl && ai._enableTheUseOfAI;
}
}  // namespace

void KoVehicleController::AIHornInput() {
  // Like the requests below, this runs the same command the player's controls use, so its rules
  // hold for the AI too. A refused request is dropped without a message.
  if (aiMayRequest(_AISettings)) soundHorn();
}

void KoVehicleController::AISuspensionHeight() {
  if (aiMayRequest(_AISettings)) nextSuspensionHeight();
}

void KoVehicleController::AIMainLights() {
  if (aiMayRequest(_AISettings)) toggleMainLights();
}

void KoVehicleController::AIHeadLights() {
  if (aiMayRequest(_AISettings)) toggleHeadlights();
}

void KoVehicleController::AIFlashesRightAlert() {
  if (aiMayRequest(_AISettings)) turnSignal(Side::Right);
}

void KoVehicleController::AIFlashesLeftAlert() {
  if (aiMayRequest(_AISettings)) turnSignal(Side::Left);
}

void KoVehicleController::AIWarningLight() {
  // While the hazard lights are on, turnSignal ignores both signal requests, so an AI that wants
  // to indicate a turn must switch them off with a second call first.
  if (aiMayRequest(_AISettings)) toggleHazardLights();
}

void KoVehicleController::AIExtraLights() {
  if (aiMayRequest(_AISettings)) toggleExtraLights();
}

}  // namespace game
