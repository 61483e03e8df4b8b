/*
 * Keeps the list of vehicles, decides which one is current and moves the player between walking
 * and driving. awake and start check the scene and pick the first vehicle. After that update finds
 * vehicleCode again from currentVehicle each frame, then handles entering or leaving, the prompt,
 * the inputs and the switching off of distant vehicles, in that order. Two timed sequences lower
 * the flags that update raises or tests: blockedInteraction after an enter or exit, and
 * enterAndExitTextBool after a prompt check.
 */
#include "game/scene/ko_scene_controller.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/operations.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/prefs/preference_store.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

namespace {

constexpr const char* kDuplicateControllers =
    "Only one controller is allowed per scene, otherwise the controllers would conflict with "
    "each other.";
constexpr const char* kStartingNameMismatch =
    "The name entered in the variable 'Starting Vehicle Name' does not match any vehicles "
    "present in the scene, so the first vehicle of the list will be designated as initial.";

float distanceBetween(const eng::GameObject& a, const eng::GameObject& b) {
  return math::magnitude(a.transform().position() - b.transform().position());
}

// Smallest player-to-door distance over a vehicle's door points; infinity without any.
float nearestDoorDistance(const KoVehicleController& vehicle, const eng::GameObject& player) {
  // Infinity fails the test against minDistance, so a vehicle without door points cannot be
  // entered.
  float best = std::numeric_limits<float>::infinity();
  for (const auto& door : vehicle.doorPosition)
    if (const eng::GameObject* d = door.get()) best = std::min(best, distanceBetween(*d, player));
  return best;
}

}  // namespace

void KoSceneController::visit(eng::FieldVisitor& v) {
  eng::field(v, "_verticalInput", _verticalInput);
  eng::field(v, "_horizontalInput", _horizontalInput);
  eng::field(v, "_mouseXInput", _mouseXInput);
  eng::field(v, "_mouseYInput", _mouseYInput);
  eng::field(v, "_mouseScrollWheelInput", _mouseScrollWheelInput);
  eng::field(v, "selectControls", selectControls);
  eng::field(v, "controls", controls);
  eng::field(v, "sensitivityOfMobileControls", sensitivityOfMobileControls);
  eng::field(v, "_StartingMode", _StartingMode);
  eng::field(v, "startingVehicleName", startingVehicleName);
  eng::field(v, "player", player);
  eng::field(v, "minDistance", minDistance);
  eng::field(v, "pressKeyUI", pressKeyUI);
  eng::field(v, "disableVehicleByDistance", disableVehicleByDistance);
  eng::field(v, "distanceDisable", distanceDisable);
  eng::field(v, "enterOrExitVehicleText", enterOrExitVehicleText);
}

void KoSceneController::operations(eng::OperationList& ops) {
  ops.add("SetUpFirstVehicleOnRunTime", this, &KoSceneController::SetUpFirstVehicleOnRunTime);
}

// Appends the vehicle, so indices already in use keep their meaning. Joining twice has no effect.
void KoSceneController::joinVehicle(eng::GameObject* vehicle) {
  for (const auto& entry : vehicles)
    if (entry.get() == vehicle) return;
  vehicles.emplace_back(vehicle);
}

void KoSceneController::leaveVehicle(eng::GameObject* vehicle) {
  int index = -1;
  for (int i = static_cast<int>(vehicles.size()) - 1; i >= 0; --i) {
    if (vehicles[static_cast<size_t>(i)].get() == vehicle) {
      index = i;
      break;
    }
  }
  if (index < 0) return;
  // Keeps currentVehicle on the same vehicle when an earlier one goes: with current 3 and index 1
  // removed it becomes 2. If the current one itself goes, the one before it takes over, or at
  // index 0 the one that moves into its place.
  if (currentVehicle >= index) currentVehicle = std::clamp(currentVehicle - 1, 0, 9999);
  vehicles.erase(vehicles.begin() + index);
}

bool KoSceneController::isCurrentVehicle(const eng::Component* vehicle) const {
  return vehicle != nullptr && vehicleCode.get() == vehicle;
}

// Gives null for an index out of range, for an object that is gone and for one without the
// controller component, so callers may pass -1 for "none".
KoVehicleController* KoSceneController::vehicleAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= vehicles.size()) return nullptr;
  eng::GameObject* obj = vehicles[static_cast<size_t>(index)].get();
  return obj ? obj->getComponent<KoVehicleController>() : nullptr;
}

bool KoSceneController::usable(int index) const {
  KoVehicleController* v = vehicleAt(index);
  return v && !v->_error && v->gameObject()->activeInHierarchy();
}

// ---------------------------------------------------------------------------------------
// Creation and first frame

void KoSceneController::awake() {
  // Cleared before the key check, which may set it again.
  error = false;
  CheckEqualKeyCodes();

  std::vector<KoSceneController*> all;
  if (eng::Scene* scene = gameObject()->scene()) scene->findObjectsOfType(all);
  if (all.size() < 2) return;
  eng::Log::error(kDuplicateControllers);
  error = true;
  // Every controller found is marked and switched off, this one included, so no single one is left
  // in charge by chance.
  for (KoSceneController* c : all) {
    c->error = true;
    c->gameObject()->setActive(false);
  }
}

void KoSceneController::reloadScene() {
  if (!eng::Engine::hasInstance()) return;
  // The stored path takes precedence; the scene name serves only when the path is empty.
  eng::Engine::instance().loadScene(scenePath_.empty() ? sceneName : scenePath_);
}

void KoSceneController::applyStoredControlType() {
  const eng::PreferenceStore& store = eng::PreferenceStore::instance();
  if (!store.hasKey(kControlTypeKey)) return;
  const int stored = store.getInt(kControlTypeKey, selectControls);
  // Tested before the cast: update treats whatever is not `windows` as mobile, so a stray number
  // would silently select the on-screen controls.
  if (stored < windows || stored > mobileAcelerometer) {
    eng::Log::warning("The stored control type " + std::to_string(stored) +
                      " is not one of 0 ... 4; the scene's own is kept.");
    return;
  }
  selectControls = static_cast<ControlType>(stored);
}

void KoSceneController::start() {
  if (error) {
    // The vehicles are looked up in the scene, not in the list, so those that have not joined it
    // are switched off too.
    std::vector<KoVehicleController*> all;
    gameObject()->scene()->findObjectsOfType(all);
    for (KoVehicleController* v : all) v->gameObject()->setActive(false);
    return;
  }
  applyStoredControlType();
  InitializeUI();

  if (vehicles.empty()) {
    if (_StartingMode == StartInThePlayer && player) player->setActive(true);
    EnableOrDisableButtons(false);
    // Zero lets update set up the first vehicle that joins later.
    lastCountOfList = 0;
    return;
  }

  // The starting vehicle is the last one with the wanted name; vehicles that failed their
  // checks are never chosen.
  int startIndex = -1;
  int firstUsable = -1;
  for (size_t i = 0; i < vehicles.size(); ++i) {
    KoVehicleController* v = vehicleAt(static_cast<int>(i));
    if (!v) continue;
    // The reset also covers vehicles that failed their checks, hence its place before the _error
    // test.
    v->_vehicleState = KoVehicleController::isNull;
    v->theEngineIsRunning = false;
    if (v->_error) continue;
    if (firstUsable < 0) firstUsable = static_cast<int>(i);
    if (vehicles[i]->name() == startingVehicleName) startIndex = static_cast<int>(i);
  }
  if (startIndex < 0) {
    eng::Log::warning(kStartingNameMismatch);
    // With a failed vehicle at 0, good ones at 1 and 2 and no name match, this gives 1. It stays
    // -1 when all failed, and vehicleAt then returns null.
    startIndex = firstUsable;
  }
  KoVehicleController* starting = vehicleAt(startIndex);
  // Not zero here, which keeps update from setting up a lone vehicle a second time.
  lastCountOfList = static_cast<int>(vehicles.size());
  if (!starting) {
    // Only vehicles that failed their checks: nobody drives; the player walks if there is one.
    if (player) player->setActive(true);
    EnableOrDisableButtons(false);
    return;
  }
  currentVehicle = startIndex;
  vehicleCode = starting;

  if (_StartingMode == StartInThePlayer) {
    if (player) {
      player->setActive(true);
      EnableOrDisableButtons(false);
      return;
    }
    // Without a player object nobody can walk, so the mode changes to driving and the next test
    // picks it up. The change stays in the field.
    _StartingMode = StartInTheVehicle;
  }
  if (_StartingMode == StartInTheVehicle) {
    if (player) player->setActive(false);
    starting->EnterInVehicle(true);
    EnableOrDisableButtons(true);
    // Assigned after entering, so startOn decides whether the engine runs at the start.
    starting->theEngineIsRunning = starting->_vehicleSettings.startOn;
  } else if (_StartingMode == AIInControl) {
    starting->EnterInVehicle(false);
    EnableOrDisableButtons(false);
    starting->theEngineIsRunning = starting->_vehicleSettings.startOn;
  }
}

// Puts the starting mode into effect for the vehicle at index 0 when it joins an empty list during
// play. update calls it once for that case, and it is also offered as an operation.
void KoSceneController::SetUpFirstVehicleOnRunTime() {
  KoVehicleController* v = vehicleAt(0);
  vehicleCode = v;
  if (!v || v->_error) return;
  switch (_StartingMode) {
    case StartInTheVehicle:
      // While the list is empty update keeps the player switched on, so someone already walking is
      // not pulled into the vehicle.
      if (!player || !player->activeInHierarchy()) {
        v->EnterInVehicle(true);
        EnableOrDisableButtons(true);
        v->theEngineIsRunning = v->_vehicleSettings.startOn;
      }
      break;
    case AIInControl:
      v->EnterInVehicle(false);
      EnableOrDisableButtons(false);
      v->theEngineIsRunning = v->_vehicleSettings.startOn;
      break;
    case StartInThePlayer:
      v->ExitTheVehicle();
      EnableOrDisableButtons(false);
      break;
  }
}

// ---------------------------------------------------------------------------------------
// Each frame

void KoSceneController::update() {
  if (error || vehicles.empty()) {
    // Re-arms the set-up below for the next vehicle that joins an empty list.
    lastCountOfList = 0;
    if (player) player->setActive(true);
    return;
  }
  // Reacts to the step from no vehicles to exactly one. Another value in lastCountOfList blocks a
  // repeat until the list has been empty again.
  if (vehicles.size() == 1 && lastCountOfList == 0) {
    SetUpFirstVehicleOnRunTime();
    lastCountOfList = 1;
  }

  if (selectControls == windows)
    readWindowsInputs();
  else
    readMobileInputs();

  if (controls.enable_reloadScene_Input_key && eng::Input::getKeyDown(controls.reloadScene))
    reloadScene();

  if (controls.enable_pause_Input_key) {
    if (eng::Input::getKeyDown(controls.pause)) pause = !pause;
    const float rate = math::clamp(eng::Time::fixedDeltaTime() * 5.0f, 0, 1);
    // Eases the time scale by a fixed share per frame: at a fixed step of 0.02 the rate is 0.1, so
    // pausing takes it from 1 to 0.9, then 0.81, ever closer to 0.
    eng::Time::setTimeScale(math::lerp(eng::Time::timeScale(), pause ? 0.0f : 1.0f, rate));
  }

  if (currentVehicle < 0 || static_cast<size_t>(currentVehicle) >= vehicles.size())
    currentVehicle = 0;
  // The index is the source and the handle follows it, so vehicles that joined or left since the
  // last frame are accounted for.
  vehicleCode = vehicleAt(currentVehicle);
  // Taken before the enter or exit below, so the rest of this frame still works with the state
  // from before the change.
  const bool insideInCar =
      vehicleCode && vehicleCode->_vehicleState == KoVehicleController::isPlayer;

  EnableOrDisableButtons(insideInCar);
  handleEnterOrExit(insideInCar);

  if (player && !enterAndExitTextBool) {
    // Raised before the sequence starts and lowered at its end, so only one prompt check runs at a
    // time.
    enterAndExitTextBool = true;
    startSequence(WaitToCheckDistance(insideInCar));
  }

  SetCurrentVehicleInputs();
  disableFarVehicles(insideInCar);
}

// Acts on the key or the on-screen request. Past the guard there is a live player, which
// exitVehicle, enterNearestVehicle and enterVehicle all dereference without a test of their own.
void KoSceneController::handleEnterOrExit(bool insideInCar) {
  const bool requested = eng::Input::getKeyDown(controls.enterEndExit) || enterAndExitBoolMobile;
  if (!requested || blockedInteraction || !player || !controls.enable_enterEndExit_Input_key)
    return;
  if (insideInCar) {
    if (vehicles.size() == 1 && !vehicleCode->gameObject()->activeInHierarchy()) return;
    exitVehicle();
  } else if (vehicles.size() >= 2) {
    enterNearestVehicle();
  } else {
    KoVehicleController* v = vehicleAt(0);
    if (!v || !usable(0)) return;
    if (nearestDoorDistance(*v, *player) < minDistance)
      enterVehicle(*v);
    else
      enterAndExitBoolMobile = false;
  }
}

void KoSceneController::exitVehicle() {
  // The caller has checked insideInCar, which implies a live vehicleCode.
  KoVehicleController& v = *vehicleCode;
  v.ExitTheVehicle();
  // The first door with free space around it; with every door blocked, above the first one.
  const eng::GameObject* firstDoor = nullptr;
  const eng::GameObject* freeDoor = nullptr;
  for (const auto& door : v.doorPosition) {
    const eng::GameObject* d = door.get();
    if (!d) continue;
    if (!firstDoor) firstDoor = d;
    if (!CheckObstacles(*d)) {
      freeDoor = d;
      break;
    }
  }
  // Used when no door is free: the player is set above the first door, or above the vehicle's own
  // position if it has no door points.
  const Vec3 raise(0, kBlockedExitRaise, 0);
  Vec3 exitPoint;
  if (freeDoor)
    exitPoint = groundBelow(v, freeDoor->transform().position());
  else if (firstDoor)
    exitPoint = firstDoor->transform().position() + raise;
  else
    exitPoint = v.transform().position() + raise;
  // Placed while still switched off, so the player does not appear at the old spot first.
  player->transform().setPosition(exitPoint);
  player->setActive(true);
  // Stops a further request from putting the player straight back in; WaitToInteract lifts it.
  blockedInteraction = true;
  enterAndExitBoolMobile = false;
  startSequence(WaitToInteract());
}

void KoSceneController::enterNearestVehicle() {
  // The nearest door of every active vehicle that passed its checks; ties keep the earlier.
  int candidate = -1;
  float candidateDistance = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < vehicles.size(); ++i) {
    if (!usable(static_cast<int>(i))) continue;
    const KoVehicleController& v = *vehicleAt(static_cast<int>(i));
    for (const auto& door : v.doorPosition) {
      const eng::GameObject* d = door.get();
      if (!d) continue;
      const float dist = distanceBetween(*d, *player);
      if (candidate < 0 || dist < candidateDistance) {
        candidate = static_cast<int>(i);
        candidateDistance = dist;
      }
    }
  }
  // The range is tested once, on the overall nearest door. With minDistance 3 and doors at 4, 2.5
  // and 2.5, the first one at 2.5 wins and is in range.
  if (candidate >= 0 && candidateDistance < minDistance) {
    // vehicleCode is not changed here; the next update derives it from this index.
    currentVehicle = candidate;
    enterVehicle(*vehicleAt(candidate));
    return;
  }
  // Drops an on-screen request made too far away, which would otherwise fire later when the player
  // walks up to a vehicle.
  enterAndExitBoolMobile = false;
}

void KoSceneController::enterVehicle(KoVehicleController& vehicle) {
  vehicle.EnterInVehicle(true);
  player->setActive(false);
  blockedInteraction = true;
  enterAndExitBoolMobile = false;
  startSequence(WaitToInteract());
}

bool KoSceneController::CheckObstacles(const eng::GameObject& door) const {
  std::vector<eng::Collider*> found;
  // Any solid collider in the sphere counts, the vehicle's own included, so a door point has to
  // stand at least this radius clear of the body. Triggers do not block.
  return eng::Physics::overlapSphere(door.transform().position(), kDoorObstacleRadius, found,
                                     eng::Physics::kAllLayers,
                                     eng::QueryTriggerInteraction::Ignore) > 0;
}

eng::Sequence KoSceneController::WaitToInteract() {
  co_await eng::wait(kBlockAfterInteraction);
  blockedInteraction = false;
}

// Checks at once, then waits, so the prompt is refreshed about once per kCheckInterval. The
// argument is the state at the start of the sequence.
eng::Sequence KoSceneController::WaitToCheckDistance(bool isInsideTheCar) {
  interactBool = false;
  if (!isInsideTheCar && player) {
    for (size_t i = 0; i < vehicles.size(); ++i) {
      KoVehicleController* v = vehicleAt(static_cast<int>(i));
      if (!v || !v->gameObject()->activeInHierarchy() || !v->enabled()) continue;
      for (const auto& door : v->doorPosition)
        if (const eng::GameObject* d = door.get())
          if (distanceBetween(*d, *player) < minDistance) interactBool = true;
    }
  }
  // The prompt is limited to keyboard control; with on-screen controls it is hidden even beside a
  // door.
  setPrompt(!isInsideTheCar && interactBool && pressKeyUI && selectControls == windows);
  co_await eng::wait(kCheckInterval);
  enterAndExitTextBool = false;
}

Vec3 KoSceneController::groundBelow(const KoVehicleController& vehicle, Vec3 point) const {
  std::vector<eng::RaycastHit> hits;
  eng::Physics::raycastAll(point, Vec3(0, -1, 0), hits, kExitGroundSearch,
                           eng::Physics::kDefaultRaycastLayers,
                           eng::QueryTriggerInteraction::Ignore);
  const eng::Transform& body = vehicle.transform();
  for (const eng::RaycastHit& hit : hits) {
    if (!hit.collider || hit.collider->isTrigger()) continue;
    const eng::GameObject* obj = hit.collider->gameObject();
    // Skips the vehicle's own parts, or the player could be set down on the car instead of the
    // ground.
    if (obj && obj->transform().isChildOf(&body)) continue;
    return hit.point;
  }
  // No ground within kExitGroundSearch: the door point is used as it is.
  return point;
}

void KoSceneController::setPrompt(bool shown) {
  // Recorded even when the scene has no text object to show.
  promptShown_ = shown;
  if (eng::GameObject* text = enterOrExitVehicleText.get()) text->setActive(shown);
}

void KoSceneController::disableFarVehicles(bool insideInCar) {
  if (!disableVehicleByDistance) return;
  timerOptimizationLoop += eng::Time::deltaTime();
  if (timerOptimizationLoop <= kCheckInterval) return;
  // The excess over the interval is dropped, so passes come slightly further apart than
  // kCheckInterval.
  timerOptimizationLoop = 0;
  Vec3 reference;
  // Distances are measured from the driven vehicle, because the player object stays where it was
  // left when entering. With neither a driver nor a player nothing is switched.
  if (insideInCar)
    reference = vehicleCode->transform().position();
  else if (player)
    reference = player->transform().position();
  else
    return;
  for (size_t i = 0; i < vehicles.size(); ++i) {
    eng::GameObject* obj = vehicles[i].get();
    if (!obj) continue;
    const bool nearEnough =
        math::magnitude(obj->transform().position() - reference) < distanceDisable;
    // A vehicle that failed its checks stays off: switching it on would only repeat them.
    const KoVehicleController* v = obj->getComponent<KoVehicleController>();
    // Works both ways: a vehicle that comes back into range is switched on again. With
    // distanceDisable at 100, one at 99 is on and one at exactly 100 is off.
    obj->setActive(nearEnough && !(v && v->_error));
  }
}

}  // namespace game
