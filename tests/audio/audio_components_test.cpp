// The audio components in a running engine (null backend): what game code sees.
#include <gtest/gtest.h>

#include "engine/audio/audio_distortion_filter.h"
#include "engine/audio/audio_listener.h"
#include "engine/audio/audio_low_pass_filter.h"
#include "engine/audio/audio_module.h"
#include "engine/audio/audio_reverb_zone.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/audio/register_audio.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene_loader.h"
#include "engine/core/transform.h"

namespace eng {
namespace {

// Drives the audio components through whole engine frames and compares what game code reads from
// them with what the module's audio system received. A test sets plain fields on a component, and
// the next engine frame carries them into the system, so most checks on the system need a frame
// first. Activating or deactivating an object and calling play or stop show in isPlaying without a
// frame. Volume and pause on the listener are global state, which has to be reset between tests.
// Clips are silent and run at 1000 samples a second, so a clip of 0.5 s has 500 samples.
std::shared_ptr<AudioClip> clipOf(double seconds) {
  return std::make_shared<AudioClip>("clip", 1000, 1, std::vector<int16_t>(size_t(seconds * 1000)));
}

class AudioComponentsTest : public ::testing::Test {
 protected:
  // The module is built on the null backend, so no sound device is needed. resetGlobals clears the
  // volume and pause that an earlier test in the same process may have left behind.
  AudioComponentsTest() : module(std::make_unique<NullAudioBackend>()) {
    registerAudioTypes();
    AudioListener::resetGlobals();
    engine.addModule(&module);
    scene = &engine.newScene("AudioTest");
  }
  // The engine was given the address of a member, and module is destroyed before engine because it
  // is declared after it. Without this removal the engine would be left with a pointer to a
  // destroyed module.
  ~AudioComponentsTest() override { engine.removeModule(&module); }

  // The clip is set only after the component exists, so a source made here does not sound until
  // the test calls play or playOneShot.
  AudioSource* sourceOn(GameObject* o, double clipSeconds, bool loop) {
    auto* s = o->addComponent<AudioSource>();
    s->clip.set(clipOf(clipSeconds));
    s->loop = loop;
    return s;
  }
  const MixParams& mix() { return module.system().mix(); }

  Engine engine;
  AudioModule module;
  Scene* scene = nullptr;
  static constexpr float kFrame = 0.02f;
};

TEST_F(AudioComponentsTest, PlayOnCreationRestartsOnEveryReactivation) {
  GameObject* vehicle = scene->createObject("Vehicle");
  GameObject* sounds = scene->createObject("Sound of engine", vehicle);
  // The parent is switched off before the source is added, so nothing may sound while the clip and
  // flags are being filled in.
  vehicle->setActive(false);
  auto* engineSound = sounds->addComponent<AudioSource>();
  engineSound->clip.set(clipOf(1.0));
  engineSound->loop = true;
  engineSound->playOnAwake = true;
  EXPECT_FALSE(engineSound->isPlaying());
  vehicle->setActive(true);  // e.g. the distance check bringing a vehicle back
  EXPECT_TRUE(engineSound->isPlaying());
  engine.runFor(0.3f, kFrame);
  EXPECT_NEAR(engineSound->time(), 0.3f, 1e-4);
  vehicle->setActive(false);
  EXPECT_FALSE(engineSound->isPlaying());
  // Time passes while the vehicle is off, so the position of 0 checked below shows that neither
  // the old position nor this gap is carried over.
  engine.runFor(0.1f, kFrame);
  vehicle->setActive(true);
  EXPECT_TRUE(engineSound->isPlaying());
  EXPECT_EQ(engineSound->time(), 0.0f);  // from the start again
  // The flag is looked at on each activation, not just the first: with it cleared, the same off
  // and on leaves the source silent.
  engineSound->playOnAwake = false;
  vehicle->setActive(false);
  vehicle->setActive(true);
  EXPECT_FALSE(engineSound->isPlaying());
}

TEST_F(AudioComponentsTest, OneShotSoundingGatesAndStop) {
  GameObject* o = scene->createObject("Sound of horn");
  AudioSource* horn = sourceOn(o, 0.5, false);
  horn->playOnAwake = false;
  // The horn logic: play once unless sounding.
  int started = 0;
  for (int frame = 0; frame < 40; ++frame) {  // 0.8 s of holding the horn request
    if (!horn->isPlaying()) {
      horn->playOneShot(horn->clip.get());
      ++started;
    }
    engine.frame(kFrame);
  }
  EXPECT_EQ(started, 2);  // at 0 s and again once the 0.5 s clip had run out
  // The second one-shot is only about 0.3 s into its 0.5 s clip here, so it is stop that silences
  // it and not the end of the clip.
  horn->stop();
  EXPECT_FALSE(horn->isPlaying());
}

TEST_F(AudioComponentsTest, FieldsReadBackAsWrittenAndReachTheSystem) {
  GameObject* o = scene->createObject("Sound of engine");
  AudioSource* s = sourceOn(o, 1.0, true);
  s->play();
  s->pitch = 5.25f;
  s->volume = 2.5f;
  // The fields are plain values; this frame hands them to the system, where both lie within the
  // accepted ranges and so arrive unchanged.
  engine.frame(kFrame);
  EXPECT_EQ(s->pitch, 5.25f);
  EXPECT_EQ(s->volume, 2.5f);
  EXPECT_EQ(module.system().pitch(s->sourceId()), 5.25f);
  EXPECT_EQ(module.system().volume(s->sourceId()), 2.5f);
  // Pitch 0 holds the voice; it keeps sounding and resumes.
  s->pitch = 0;
  engine.runFor(0.2f, kFrame);
  // The position is taken after some frames at pitch 0, so the comparison does not depend on when
  // within a frame the new pitch takes effect.
  const float held = s->time();
  engine.runFor(0.2f, kFrame);
  EXPECT_EQ(s->time(), held);
  EXPECT_TRUE(s->isPlaying());
  s->pitch = 1;
  engine.runFor(0.1f, kFrame);
  EXPECT_NEAR(s->time(), held + 0.1f, 1e-4);
  // An empty clip replaces the loop while the source keeps being driven.
  auto empty = std::make_shared<AudioClip>("none", 22050, 1, std::vector<int16_t>{});
  // The source loops, and a looping source with nothing to play still counts as playing. Game code
  // that checks isPlaying therefore does not try to restart it.
  s->clip.set(empty);
  engine.frame(kFrame);
  EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(s->clipLength(), 0.0f);
}

TEST_F(AudioComponentsTest, SourcesFollowTheirObjectAndTheLiveListener) {
  GameObject* cameraA = scene->createObject("Camera A");
  cameraA->addComponent<AudioListener>();
  GameObject* cameraB = scene->createObject("Camera B");
  cameraB->transform().setPosition(Vec3(100, 0, 0));
  cameraB->addComponent<AudioListener>();
  cameraB->setActive(false);  // only the live camera is active
  // The choice of listener follows activation at once, while the pose in the system is only
  // updated by the frame below.
  EXPECT_EQ(module.activeListener()->gameObject(), cameraA);
  cameraB->setActive(true);
  cameraA->setActive(false);
  EXPECT_EQ(module.activeListener()->gameObject(), cameraB);
  engine.frame(kFrame);
  EXPECT_EQ(module.system().listener().position, Vec3(100, 0, 0));

  GameObject* car = scene->createObject("Car");
  AudioSource* s = sourceOn(car, 1.0, true);
  s->spatialBlend = 1;
  // With Doppler off and full spatial blend, the gain checks below depend on distance alone.
  s->dopplerLevel = 0;
  s->minDistance = 10;
  s->play();  // added in code: the clip came after creation, so it has to be started
  car->transform().setPosition(Vec3(120, 0, 0));
  engine.frame(kFrame);
  EXPECT_EQ(module.system().position(s->sourceId()), Vec3(120, 0, 0));
  EXPECT_NEAR(module.system().voiceParams(s->sourceId())->gain, 0.5f, 1e-6);  // 20 m, min 10
  // The listener is at x = 100, so the car is now 40 m away and the gain is 10 / 40 = 0.25.
  car->transform().setPosition(Vec3(140, 0, 0));
  engine.frame(kFrame);
  EXPECT_NEAR(module.system().voiceParams(s->sourceId())->gain, 0.25f, 1e-6);
  // Moving 1 m per 0.02 s frame towards the listener is 50 m/s for Doppler.
  s->dopplerLevel = 1;
  car->transform().setPosition(Vec3(139, 0, 0));
  engine.frame(kFrame);
  // Velocity is derived from the change in position over the frame: (139 - 140) / 0.02 = -50 m/s
  // along x.
  EXPECT_NEAR(module.system().velocity(s->sourceId()).x, -50.0f, 1e-2);
  EXPECT_GT(module.system().voiceParams(s->sourceId())->pitch, 1.1f);
  // A jump (teleport) gives no Doppler spike.
  car->transform().setPosition(Vec3(5000, 0, 0));
  // The jump from 139 to 5000 would be about 243,000 m/s. Such a step is taken as a relocation and
  // gives a velocity of zero.
  engine.frame(kFrame);
  EXPECT_EQ(module.system().velocity(s->sourceId()), Vec3(0));
}

TEST_F(AudioComponentsTest, FiltersOnTheListenerShapeTheMixAndSwitchAtRunTime) {
  GameObject* camera = scene->createObject("Camera Primeira Pessoa");
  camera->addComponent<AudioListener>();
  auto* lowPass = camera->addComponent<AudioLowPassFilter>();
  lowPass->cutoffFrequency = 4000;
  lowPass->lowpassResonanceQ = 1;
  auto* distortion = camera->addComponent<AudioDistortionFilter>();
  distortion->distortionLevel = 0.1f;
  engine.frame(kFrame);
  EXPECT_TRUE(mix().lowPassEnabled);
  EXPECT_EQ(mix().lowPassCutoffHz, 4000);
  EXPECT_TRUE(mix().distortionEnabled);
  EXPECT_EQ(mix().distortionLevel, 0.1f);
  lowPass->setEnabled(false);  // leaning out of the cab window
  distortion->setEnabled(false);
  engine.frame(kFrame);
  EXPECT_FALSE(mix().lowPassEnabled);
  EXPECT_FALSE(mix().distortionEnabled);
  lowPass->setEnabled(true);
  engine.frame(kFrame);
  EXPECT_TRUE(mix().lowPassEnabled);
  // Filters on an object that is not the live listener do nothing.
  GameObject* other = scene->createObject("Other");
  other->addComponent<AudioListener>();  // becomes the live one
  engine.frame(kFrame);
  // The camera's low-pass is still enabled, so this can only be false because another object's
  // listener has taken over.
  EXPECT_FALSE(mix().lowPassEnabled);
}

TEST_F(AudioComponentsTest, GlobalVolumeAndPauseLastWriterWins) {
  AudioListener::setVolume(0.0001f);
  engine.frame(kFrame);
  EXPECT_EQ(module.system().masterVolume(), 0.0001f);
  AudioListener::setVolume(0.8f);
  AudioListener::setVolume(1.7f);
  engine.frame(kFrame);
  // The 0.8 was overwritten before any frame ran, and 1.7 is limited to the maximum of 1.
  EXPECT_EQ(module.system().masterVolume(), 1.0f);
  GameObject* o = scene->createObject("Music");
  AudioSource* s = sourceOn(o, 5.0, true);
  s->play();
  AudioListener::setPause(true);
  engine.runFor(0.2f, kFrame);
  // No frame ran between play and the pause, so the position must be exactly 0 and not merely
  // small.
  EXPECT_EQ(s->time(), 0.0f);
  AudioListener::setPause(false);
  engine.runFor(0.2f, kFrame);
  EXPECT_NEAR(s->time(), 0.2f, 1e-4);
}

TEST_F(AudioComponentsTest, ReverbZoneByNameAndNumber) {
  GameObject* listener = scene->createObject("Camera");
  listener->addComponent<AudioListener>();
  GameObject* mixer = scene->createObject("Mixer");
  auto* zone = mixer->addComponent<AudioReverbZone>();
  zone->setReverbPreset(11);
  // Setting the preset by number stores its name, and the name is what the zone keeps.
  EXPECT_EQ(zone->reverbPreset, "Hangar");
  engine.frame(kFrame);
  EXPECT_EQ(module.system().reverb().preset, 11);
  LogCapture log;
  zone->reverbPreset = "Spaceship";
  engine.frame(kFrame);
  // The second frame with the same wrong name must not log again, otherwise a bad scene would fill
  // the log on every frame.
  engine.frame(kFrame);
  EXPECT_EQ(log.count("Audio: unknown reverb preset 'Spaceship' on 'Mixer'; the zone is silent"),
            1);
  EXPECT_EQ(module.system().reverb().preset, 0);
  // A valid name after a wrong one brings the zone back without recreating it.
  zone->reverbPreset = "Cave";
  engine.frame(kFrame);
  EXPECT_EQ(module.system().reverb().preset, 9);
  zone->setEnabled(false);  // removing the zone
  engine.frame(kFrame);
  EXPECT_EQ(module.system().reverb().preset, 0);
}

TEST_F(AudioComponentsTest, SceneFilesNameClipsAndFields) {
  // The scene names its clip relative to the asset folder, so the root has to be set before
  // loading.
  Resources::setAssetRoot(std::string(BUS_SOURCE_DIR) + "/assets");
  LogCapture log;
  const SceneLoadResult loaded = SceneLoader::loadString(*scene, R"({"objects":[
      {"name":"Horn","components":[{"type":"AudioSource","clip":"sounds/horn","volume":2.5,
        "loop":true,"spatialBlend":1,"minDistance":10,"dopplerLevel":0,"outputGroup":"collisions"}]},
      {"name":"Zone","components":[{"type":"AudioReverbZone","reverbPreset":"Forest"}]}]})",
                                                         "test.json");
  EXPECT_TRUE(loaded.fileRead);
  EXPECT_EQ(loaded.errorCount, 0) << (log.entries().empty() ? "" : log.entries()[0].message);
  GameObject* horn = scene->find("Horn");
  ASSERT_TRUE(horn);
  auto* s = horn->getComponent<AudioSource>();
  // The two are checked together because the lines below use both the source and its clip.
  ASSERT_TRUE(s && s->clip);
  EXPECT_NEAR(s->clip->length(), 1.1f, 0.01f);
  EXPECT_TRUE(s->isPlaying());  // play on creation is the default
  EXPECT_EQ(s->volume, 2.5f);
  EXPECT_EQ(s->outputGroup, "collisions");
  EXPECT_EQ(scene->find("Zone")->getComponent<AudioReverbZone>()->reverbPresetNumber(), 16);
}

TEST(AudioWithoutModule, SourcesAreSilentAndHarmless) {
  registerAudioTypes();
  Engine engine;  // no audio module added: a run that needs no sound
  Scene& scene = engine.newScene("Silent");
  GameObject* o = scene.createObject("Orphan");
  auto* s = o->addComponent<AudioSource>();
  s->clip.set(clipOf(1.0));
  s->play();
  s->playOneShot();
  s->stop();
  // The frames run with no module to advance or start anything, so the source must still report
  // silence and position 0.
  engine.runFor(0.1f);
  EXPECT_FALSE(s->isPlaying());
  EXPECT_EQ(s->time(), 0.0f);
  o->addComponent<AudioListener>();
  AudioListener::setVolume(0.5f);
  EXPECT_EQ(AudioListener::volume(), 0.5f);
  // The global volume outlives this engine, so it is put back for whatever test runs next.
  AudioListener::resetGlobals();
}

}  // namespace
}  // namespace eng
