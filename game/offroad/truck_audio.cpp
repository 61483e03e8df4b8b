/*
 * Plays the truck's engine loop, gear clicks and crash sound. start() resolves the truck and the
 * engine source, creates the gear source and starts the loop, unless the scene is the garage. From
 * then on update() bends the loop's pitch to the truck's revs, while collisions and ChangeGear()
 * trigger the other two sounds.
 */
#include "game/offroad/truck_audio.h"

#include <algorithm>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/physics/collision.h"
#include "game/offroad/truck_controller.h"

namespace game {

void TruckAudio::visit(eng::FieldVisitor& v) {
  eng::field(v, "EngineSound", EngineSound);
  eng::field(v, "gearSource", gearSource);
  eng::field(v, "gearShiftClip", gearShiftClip);
  eng::field(v, "gearVolume", gearVolume);
  eng::field(v, "pitchMultiplier", pitchMultiplier);
  eng::field(v, "PitchMin", PitchMin);
  eng::field(v, "PitchMax", PitchMax);
  eng::field(v, "audioSource", audioSource);
  eng::field(v, "m_TruckController", m_TruckController);
  eng::field(v, "crashVelocity", crashVelocity);
  eng::field(v, "garageSceneName", garageSceneName);
  eng::field(v, "crashSound", crashSound);
}

void TruckAudio::start() {
  if (!m_TruckController) m_TruckController = gameObject()->getComponent<TruckController>();
  // The engine loop is the object's own source, found before the gear source is added.
  if (!audioSource) audioSource = gameObject()->getComponent<eng::AudioSource>();
  eng::AudioSource* engine = audioSource.get();
  eng::AudioSource* gear = gameObject()->addComponent<eng::AudioSource>();
  gear->loop = false;
  gear->playOnAwake = false;
  gear->spatialBlend = 0;
  gear->volume = gearVolume;
  gearSource = gear;
  if (engine) {
    engine->clip = EngineSound;
    engine->loop = true;
    engine->play();
  }
  // Any scene name containing "Garage" matches, such as "Garage2"; the second test covers a
  // garageSceneName set to something else. The loop started just above is stopped again here.
  const std::string& scene = gameObject()->scene()->name();
  if (scene.find("Garage") != std::string::npos || scene == garageSceneName) {
    if (engine) engine->stop();
    setEnabled(false);
  }
}

// Blends linearly between the two pitches: with the defaults 1 and 6, revs of 0.5 give 3.5. Revs
// above 1 are held at PitchMax, and the multiplier is applied after that cap.
float TruckAudio::pitchFor(float revs) const {
  return std::min(PitchMax, PitchMax * revs + PitchMin * (1 - revs)) * pitchMultiplier;
}

void TruckAudio::update() {
  const TruckController* truck = m_TruckController.get();
  eng::AudioSource* engine = audioSource.get();
  if (truck && engine) engine->pitch = pitchFor(truck->Revs);
}

void TruckAudio::onCollisionEnter(const eng::Collision& c) {
  eng::AudioSource* crash = crashSound.get();
  // The isPlaying() test keeps a burst of contacts from restarting the sound over and over.
  if (crash && glm::length(c.relativeVelocity) > crashVelocity && !crash->isPlaying())
    crash->play();
}

void TruckAudio::ChangeGear() {
  eng::AudioSource* gear = gearSource.get();
  // Without a source or a clip the shift is silent.
  if (gear && gearShiftClip) gear->playOneShot(gearShiftClip.get());
}

}  // namespace game
