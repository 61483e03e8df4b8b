// The vehicle-to-mixer bridge (see ko_v_dgn.h).
#include "game/enginesound/ko_v_dgn.h"

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/render/camera.h"
#include "game/enginesound/som_motor_novo.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::field;

namespace {
// The vehicle's engine pitch at the top of its range (its default highest engine pitch): the
// mixer's maxRPMLimit sits there.
constexpr float kTopEnginePitch = 3.5f;
// The accelerator counts as pressed above this engine volume; the full mixer's accelerator
// value is the engine volume times kGasPerVolume.
constexpr float kPressedVolume = 0.45f;
constexpr float kGasPerVolume = 1.18f;
// Reversing: the accelerator value the full mixer gets.
constexpr float kReversingGas = 0.8f;
}  // namespace

void EngineSoundBridge::visit(eng::FieldVisitor& v) {
  field(v, "noneClip", noneClip);
  field(v, "waitAtShifting", waitAtShifting);
  field(v, "currentGear", currentGear);
  field(v, "doOnce", doOnce);
  field(v, "doOnce2", doOnce2);
}

void EngineSoundBridge::setUp() {
  car = gameObject()->root();
  doOnce = true;
  doOnce2 = true;
  mixer = gameObject()->getComponent<SomMotorNovo>();
  kov = car ? car->getComponent<KoVehicleController>() : nullptr;
  SomMotorNovo* m = mixer.get();
  if (KoVehicleController* k = kov.get(); m && k)
    m->carMaxSpeed = static_cast<float>(k->_vehicleTorque.maxVelocityKMh);
}

void EngineSoundBridge::awake() {
  setUp();
}

void EngineSoundBridge::onEnable() {
  setUp();
}

bool EngineSoundBridge::findEngineLoop() {
  eng::GameObject* root = car.get();
  if (!root) return false;
  eng::GameObject* loop = root->find(primaryPath());
  if (!loop || !loop->getComponent<eng::AudioSource>()) loop = root->find(secondaryPath());
  eng::AudioSource* audio = loop ? loop->getComponent<eng::AudioSource>() : nullptr;
  if (!audio) return false;
  stockSound = loop;
  stockAudio = audio;
  // Silent from now on, but still driven: its pitch and volume are what the mixer follows.
  audio->clip = noneClip;
  return true;
}

void EngineSoundBridge::handOverCamera() {
  SomMotorNovo* m = mixer.get();
  eng::Camera* camera = eng::Camera::main();
  if (!m || !camera) return;
  if (!m->mainCamera) m->mainCamera = camera->gameObject();
  doOnce2 = false;
}

eng::Sequence EngineSoundBridge::waitForShifting() {
  co_await eng::wait(waitAtShifting);
  SomMotorNovo* m = mixer.get();
  KoVehicleController* k = kov.get();
  if (!m || !k) co_return;
  currentGear = k->currentGear;
  m->isShifting = false;
}

void EngineSoundBridge::update() {
  SomMotorNovo* m = mixer.get();
  KoVehicleController* k = kov.get();
  if (!m || !k) return;
  // The engine loop appears with the vehicle's set-up; until then (or for a vehicle without
  // an engine clip) the mixer is left alone and the loop is looked for again next frame.
  if (doOnce) {
    if (findEngineLoop()) {
      if (eng::Camera* camera = eng::Camera::main(); camera && !m->mainCamera)
        m->mainCamera = camera->gameObject();
      doOnce = false;
    }
  }
  m->carCurrentSpeed = k->KMh;
  if (currentGear != k->currentGear) {
    m->isShifting = true;
    startSequence(waitForShifting());
  }
  eng::AudioSource* stock = stockAudio.get();
  if (!stock) {
    doOnce = true;  // the loop went away with its object: find it again
  } else {
    m->engineCurrentRPM = stock->pitch / kTopEnginePitch * m->maxRPMLimit;
    if (writesGasPedalValue() && m->gasPedalValueSetting == SomMotorNovo::NotSimulated &&
        k->currentGear != -1)
      m->gasPedalValue = stock->volume * kGasPerVolume;
    m->gasPedalPressing = stock->volume > kPressedVolume;
    if (k->currentGear == -1) {
      m->isReversing = true;
      m->gasPedalPressing = true;
      if (writesGasPedalValue()) m->gasPedalValue = kReversingGas;
    } else {
      m->isReversing = false;
    }
  }
  if (doOnce2) handOverCamera();
}

}  // namespace game
