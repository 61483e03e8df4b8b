// The audio system on the null backend: the play state game logic reads back.
#include "engine/audio/audio_system.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/audio/audio_backend_factory.h"
#include "engine/audio/null_audio_backend.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// The null backend, with the parameters of every voice kept for inspection.
class RecordingBackend final : public AudioBackend {
 public:
  const char* name() const override { return "recording"; }
  bool isAudible() const override { return false; }
  // The inner backend hands out the id, so the voice has to be started there before its parameters
  // can be filed under it.
  VoiceId startVoice(const AudioClipPtr& clip, const VoiceParams& p) override {
    const VoiceId id = inner.startVoice(clip, p);
    params[key(id)] = p;
    return id;
  }
  void setVoiceParams(VoiceId id, const VoiceParams& p) override {
    inner.setVoiceParams(id, p);
    params[key(id)] = p;
  }
  // Dropping the entry on stop lets a test count entries in params to see how many voices it has
  // to look at.
  void stopVoice(VoiceId id) override {
    inner.stopVoice(id);
    params.erase(key(id));
  }
  VoiceStatus voiceStatus(VoiceId id) const override { return inner.voiceStatus(id); }
  size_t voiceCount() const override { return inner.voiceCount(); }
  void setMix(const MixParams& m) override { inner.setMix(m); }
  void setReverb(const ReverbParams& r) override { inner.setReverb(r); }
  void update(double dt) override { inner.update(dt); }

  // Index and generation are packed into one map key: index 2 with generation 5 gives 2 * 2^32 + 5
  // = 8589934597. A voice that reuses an index under a new generation therefore gets a key of its
  // own.
  static uint64_t key(VoiceId id) { return (uint64_t(id.index) << 32) | id.generation; }
  // The real null backend does the timekeeping. It is open to the tests so that they can read the
  // mix and reverb it was given.
  NullAudioBackend inner;
  std::map<uint64_t, VoiceParams> params;  // live voices only
};

// At 1000 samples a second the sample count is the length in milliseconds, so 0.2 s is 200
// samples.
AudioClipPtr clipOf(double seconds, const char* name = "clip") {
  return std::make_shared<const AudioClip>(name, 1000, 1,
                                           std::vector<int16_t>(size_t(seconds * 1000), 100));
}

class AudioSystemTest : public ::testing::Test {
 protected:
  AudioSystemTest() {
    auto b = std::make_unique<RecordingBackend>();
    // The plain pointer is taken before ownership moves into the AudioSystem. It stays valid for
    // as long as audio lives, and must not be deleted here.
    backend = b.get();
    audio = std::make_unique<AudioSystem>(std::move(b));
  }
  // Runs frames of `dt` seconds until `seconds` have passed.
  void run(double seconds, double dt = 0.02) {
    // Rounding matters because a quotient such as 0.74 / 0.02 may fall just short of 37, and plain
    // truncation would then drop a frame.
    for (int i = 0, n = int(std::lround(seconds / dt)); i < n; ++i) audio->update(dt);
  }
  RecordingBackend* backend;
  std::unique_ptr<AudioSystem> audio;
};

TEST_F(AudioSystemTest, PositionAdvancesWithTimeAndPitchAndLoopsWrap) {
  const AudioSourceId looping = audio->createSource();
  audio->setClip(looping, clipOf(1.0));
  audio->setLoop(looping, true);
  const AudioSourceId once = audio->createSource();
  audio->setClip(once, clipOf(1.0));
  const AudioSourceId fast = audio->createSource();
  audio->setClip(fast, clipOf(1.0));
  audio->setLoop(fast, true);
  audio->setPitch(fast, 2.0f);
  for (AudioSourceId id : {looping, once, fast}) audio->play(id);

  run(0.74);
  EXPECT_NEAR(audio->time(looping), 0.74, 1e-9);
  EXPECT_NEAR(audio->time(fast), 0.48, 1e-9);  // 1.48 wrapped
  // 1.24 s have now passed: the loop has wrapped to 0.24, while the clip without looping ended at
  // 1 s and its position went back to 0.
  run(0.5);
  EXPECT_NEAR(audio->time(looping), 0.24, 1e-9);
  EXPECT_TRUE(audio->isPlaying(looping));
  EXPECT_FALSE(audio->isPlaying(once));  // a clip that ran out has ended
  EXPECT_EQ(audio->time(once), 0.0);
  // play() starts again from the beginning.
  audio->play(looping);
  EXPECT_EQ(audio->time(looping), 0.0);
}

TEST_F(AudioSystemTest, OneShotSoundsUntilItEndsAndStopEndsIt) {
  const AudioSourceId horn = audio->createSource();
  audio->setClip(horn, clipOf(0.5));
  audio->setLoop(horn, true);  // one-shots ignore the loop flag
  audio->playOneShot(horn);
  EXPECT_TRUE(audio->isPlaying(horn));
  // 24 frames reach 0.48 s, just before the end of the 0.5 s clip; the two frames that follow
  // reach 0.52 s and pass it.
  run(0.48);
  EXPECT_TRUE(audio->isPlaying(horn));
  run(0.04);
  EXPECT_FALSE(audio->isPlaying(horn));
  EXPECT_EQ(audio->oneShotCount(horn), 0);

  audio->playOneShot(horn);
  run(0.1);
  audio->stop(horn);
  EXPECT_FALSE(audio->isPlaying(horn));
  // stop has to reach the one-shots too, not only the source's own voice, and release them in the
  // backend.
  EXPECT_EQ(backend->voiceCount(), 0u);
}

TEST_F(AudioSystemTest, OneShotLeavesTheOwnVoiceAloneAndStacks) {
  const AudioSourceId ground = audio->createSource();
  audio->setClip(ground, clipOf(2.0));
  audio->setLoop(ground, true);
  audio->play(ground);
  run(0.3);
  // This overload brings its own clip, so the loop already playing on the source keeps the clip it
  // has.
  for (int wheel = 0; wheel < 4; ++wheel) audio->playOneShot(ground, clipOf(0.2, "knock"));
  EXPECT_EQ(audio->oneShotCount(ground), 4);  // several knocks in one frame all sound
  // 0.3 s outlasts the 0.2 s knocks, so they end by themselves while the loop moves on from 0.3 to
  // 0.6.
  run(0.3);
  EXPECT_EQ(audio->oneShotCount(ground), 0);
  EXPECT_NEAR(audio->time(ground), 0.6, 1e-9);  // the own voice never restarted
  EXPECT_TRUE(audio->isPlaying(ground));
  // No update runs between these calls and the clip lasts 2 s, so none can end by itself: the
  // limit alone keeps the count down.
  for (int i = 0; i < kMaxOneShotsPerSource + 3; ++i) audio->playOneShot(ground);
  EXPECT_EQ(audio->oneShotCount(ground), kMaxOneShotsPerSource);  // the oldest make room
  // The extra voice is the source's own loop, which does not count towards the limit and is not
  // pushed out by it.
  EXPECT_EQ(backend->voiceCount(), size_t(kMaxOneShotsPerSource) + 1);
}

TEST_F(AudioSystemTest, VolumeAndPitchChangesReachPlayingOneShots) {
  const AudioSourceId skid = audio->createSource();
  audio->setClip(skid, clipOf(1.0));
  // The one-shot starts before volume and pitch are changed, so the new values have to reach a
  // voice that is already sounding.
  audio->playOneShot(skid, 0.5f);
  audio->setVolume(skid, 2.0f);
  audio->setPitch(skid, 1.5f);
  audio->update(0.02);
  // play was not called, so the one-shot is the only voice and the first entry in the map must be
  // it.
  ASSERT_EQ(backend->params.size(), 1u);
  const VoiceParams& p = backend->params.begin()->second;
  EXPECT_FLOAT_EQ(p.gain, 1.0f);  // 2 × the one-shot's own scale 0.5
  EXPECT_FLOAT_EQ(p.pitch, 1.5f);
  EXPECT_FALSE(p.loop);
}

TEST_F(AudioSystemTest, PitchZeroHoldsTheVoiceAndResumesWhereItWas) {
  const AudioSourceId engine = audio->createSource();
  audio->setClip(engine, clipOf(1.0));
  audio->setLoop(engine, true);
  audio->play(engine);
  run(0.2);
  audio->setPitch(engine, 0.0f);
  run(0.5);
  // The half second at pitch 0 adds nothing to the position.
  EXPECT_NEAR(audio->time(engine), 0.2, 1e-9);
  EXPECT_TRUE(audio->isPlaying(engine));  // held, not ended
  EXPECT_TRUE(audio->voiceParams(engine)->paused);
  EXPECT_EQ(audio->pitch(engine), 0.0f);
  audio->setPitch(engine, 0.5f);
  // 0.2 s at pitch 0.5 moves the position by 0.1, from 0.2 to 0.3.
  run(0.2);
  EXPECT_NEAR(audio->time(engine), 0.3, 1e-9);
  EXPECT_FALSE(audio->voiceParams(engine)->paused);
}

TEST_F(AudioSystemTest, ValuesReadBackAsWrittenWithinTheirRanges) {
  const AudioSourceId s = audio->createSource();
  struct Case {
    float written, volume, pitch;
  };
  // Volume is held to 0 through 3 and pitch to 0 through 6, so a written 3.5 gives volume 3 but
  // pitch 3.5, and 9 gives 3 and 6. Values within range must come back exactly, without rounding.
  const Case cases[] = {{-1, 0, 0},      {0, 0, 0},          {0.0123f, 0.0123f, 0.0123f},
                        {1, 1, 1},       {2.5f, 2.5f, 2.5f}, {3, 3, 3},
                        {3.5f, 3, 3.5f}, {6, 3, 6},          {9, 3, 6}};
  for (const Case& c : cases) {
    audio->setVolume(s, c.written);
    audio->setPitch(s, c.written);
    EXPECT_EQ(audio->volume(s), c.volume) << c.written;
    EXPECT_EQ(audio->pitch(s), c.pitch) << c.written;
  }
  LogCapture log;
  audio->setVolume(s, std::nanf(""));
  // 3 is what the last case above left behind, so the rejected value has not disturbed it.
  EXPECT_EQ(audio->volume(s), 3.0f);
  EXPECT_TRUE(log.contains("Audio: ignoring a non-finite volume"));
}

TEST_F(AudioSystemTest, VolumeAboveOneAmplifiesTheVoice) {
  const AudioSourceId wind = audio->createSource();
  audio->setClip(wind, clipOf(1.0));
  audio->setVolume(wind, 2.5f);
  audio->setOutputGroup(wind, "collisions");
  audio->setGroupVolume("collisions", 0.5f);
  audio->play(wind);
  audio->update(0.02);
  // The source's volume is multiplied by that of its group: 2.5 * 0.5 = 1.25. The result may
  // exceed 1, as the voice gain is not cut off there.
  EXPECT_FLOAT_EQ(audio->voiceParams(wind)->gain, 1.25f);
  EXPECT_EQ(audio->outputGroup(wind), "collisions");
  EXPECT_EQ(audio->groupVolume("collisions"), 0.5f);
  // A group that was never given a volume counts as 1, so a mistyped or new group name does not
  // mute a source.
  EXPECT_EQ(audio->groupVolume("unknown"), 1.0f);
}

TEST_F(AudioSystemTest, ClipReplacedWhilePlayingIncludingAnEmptyOne) {
  const AudioSourceId engine = audio->createSource();
  audio->setClip(engine, clipOf(1.0));
  audio->setLoop(engine, true);
  audio->play(engine);
  run(0.3);
  audio->setClip(engine, clipOf(0.8, "other"));
  // Changing the clip keeps the source playing, with no second call to play.
  EXPECT_TRUE(audio->isPlaying(engine));
  EXPECT_EQ(audio->time(engine), 0.0);  // the new clip plays from its start
  EXPECT_NEAR(audio->clipLength(engine), 0.8, 1e-12);
  // An empty clip: the looping source keeps "playing" in silence and is still driven.
  audio->setClip(engine, AudioClip::makeEmpty());
  run(1.0);
  EXPECT_TRUE(audio->isPlaying(engine));
  audio->setPitch(engine, 2.75f);
  audio->setVolume(engine, 0.6f);
  EXPECT_EQ(audio->pitch(engine), 2.75f);
  EXPECT_EQ(audio->volume(engine), 0.6f);
  EXPECT_EQ(audio->clipLength(engine), 0.0);
  // A null clip behaves like an empty one: the looping source still counts as playing.
  audio->setClip(engine, nullptr);
  run(0.1);
  EXPECT_TRUE(audio->isPlaying(engine));
  // Without looping an empty clip ends at once.
  audio->setLoop(engine, false);
  audio->play(engine);
  EXPECT_FALSE(audio->isPlaying(engine));
  audio->playOneShot(engine);
  EXPECT_FALSE(audio->isPlaying(engine));
}

TEST_F(AudioSystemTest, PauseAndPauseAllHoldPositions) {
  const AudioSourceId a = audio->createSource();
  const AudioSourceId b = audio->createSource();
  for (AudioSourceId id : {a, b}) {
    audio->setClip(id, clipOf(5.0));
    audio->play(id);
  }
  run(0.2);
  // Pausing one source makes isPlaying false for it, unlike the pause of everything further down,
  // which leaves isPlaying true.
  audio->pause(a);
  EXPECT_FALSE(audio->isPlaying(a));
  EXPECT_TRUE(audio->isPaused(a));
  run(0.2);
  EXPECT_NEAR(audio->time(a), 0.2, 1e-9);
  EXPECT_NEAR(audio->time(b), 0.4, 1e-9);
  // The source's own pause is lifted before the global one is set, so from here on only the global
  // pause can be holding it at 0.2.
  audio->unpause(a);
  audio->setPausedAll(true);
  run(1.0);
  EXPECT_NEAR(audio->time(a), 0.2, 1e-9);
  EXPECT_NEAR(audio->time(b), 0.4, 1e-9);
  EXPECT_TRUE(audio->isPlaying(b));  // still what it plays, only held
  audio->setPausedAll(false);
  run(0.1);
  EXPECT_NEAR(audio->time(a), 0.3, 1e-9);
}

TEST_F(AudioSystemTest, SourcesComeAndGoAtRunTime) {
  std::vector<AudioSourceId> ids;
  for (int i = 0; i < 9; ++i) {
    ids.push_back(audio->createSource());
    audio->setClip(ids.back(), clipOf(1.0));
    audio->setLoop(ids.back(), true);
    audio->play(ids.back());
  }
  EXPECT_EQ(backend->voiceCount(), 9u);
  const AudioSourceId gone = ids[3];
  // Destroying a source that is playing also ends its voice, taking the backend from nine voices
  // to eight.
  audio->destroySource(gone);
  EXPECT_FALSE(audio->isAlive(gone));
  EXPECT_EQ(backend->voiceCount(), 8u);
  const AudioSourceId fresh = audio->createSource();  // reuses the slot, not the identity
  EXPECT_FALSE(gone == fresh);
  audio->setVolume(gone, 0.1f);  // a stale id is ignored
  // Had the old id still matched the reused slot, the new source would now read 0.1 and not its
  // starting volume of 1.
  EXPECT_EQ(audio->volume(fresh), 1.0f);
  EXPECT_FALSE(audio->isPlaying(gone));
  // The list still contains the source destroyed above, so this also covers destroying the same id
  // twice.
  for (AudioSourceId id : ids) audio->destroySource(id);
  EXPECT_EQ(backend->voiceCount(), 0u);
  // Only the source created after the list was filled is left.
  EXPECT_EQ(audio->sourceCount(), 1u);
}

TEST_F(AudioSystemTest, SpatialBlendAttenuatesPansAndShifts) {
  ListenerPose listener;  // at the origin, facing +z
  audio->setListener(listener);
  const AudioSourceId s = audio->createSource();
  audio->setClip(s, clipOf(1.0));
  audio->setLoop(s, true);
  // 20 m away with a minimum distance of 10 gives a distance gain of 10 / 20 = 0.5 at full blend.
  audio->setPosition(s, Vec3(20, 0, 0));
  audio->setMinDistance(s, 10);
  audio->setMaxDistance(s, 100);
  audio->play(s);
  struct Case {
    float blend, gain, spread;
  };
  // Blend mixes the flat gain of 1 with the distance gain: at 0.5 that is 0.5 * 1 + 0.5 * 0.5 =
  // 0.75. Spread is what remains of the blend, 1 - 0.5 = 0.5.
  for (const Case& c : {Case{0, 1, 1}, Case{1, 0.5f, 0}, Case{0.5f, 0.75f, 0.5f}}) {
    audio->setSpatialBlend(s, c.blend);
    audio->update(0.02);
    // The parameters are fetched again after each update, since that is when they are worked out.
    const VoiceParams& p = *audio->voiceParams(s);
    EXPECT_NEAR(p.gain, c.gain, 1e-6) << c.blend;
    EXPECT_NEAR(p.spread, c.spread, 1e-6) << c.blend;
  }
  EXPECT_NEAR(audio->voiceParams(s)->direction.x, 1, 1e-6);  // on the listener's right
  // Approaching at 30 m/s raises the pitch; a Doppler level of 0 keeps it.
  audio->setSpatialBlend(s, 1);
  // The source sits at x = 20, so a velocity of -30 along x points straight at the listener and
  // counts in full.
  audio->setVelocity(s, Vec3(-30, 0, 0));
  audio->update(0.02);
  EXPECT_NEAR(audio->voiceParams(s)->pitch, kSpeedOfSound / (kSpeedOfSound - 30), 1e-4);
  EXPECT_EQ(audio->pitch(s), 1.0f);  // the stored pitch is untouched
  audio->setDopplerLevel(s, 0);
  audio->update(0.02);
  EXPECT_EQ(audio->voiceParams(s)->pitch, 1.0f);
}

TEST_F(AudioSystemTest, MixSettingsReachTheBackend) {
  audio->setMasterVolume(0.0001f);
  audio->setLowPass(true, 4000, 1);
  audio->setDistortion(true, 0.1f);
  // One update carries master volume and both filters to the backend; the checks read them there
  // and not from the system.
  audio->update(0.02);
  EXPECT_EQ(backend->inner.mix().masterVolume, 0.0001f);
  EXPECT_TRUE(backend->inner.mix().lowPassEnabled);
  EXPECT_EQ(backend->inner.mix().lowPassCutoffHz, 4000);
  EXPECT_EQ(backend->inner.mix().distortionLevel, 0.1f);
  audio->setLowPass(false, 4000, 1);  // leaning out of the window
  audio->setDistortion(false, 0.1f);
  // 7 is above the range and is held to 1.
  audio->setMasterVolume(7);
  audio->update(0.02);
  EXPECT_FALSE(backend->inner.mix().lowPassEnabled);
  EXPECT_FALSE(backend->inner.mix().distortionEnabled);
  EXPECT_EQ(audio->masterVolume(), 1.0f);
}

TEST_F(AudioSystemTest, ReverbZonesWeighByListenerDistance) {
  const ReverbZoneId cave = audio->createReverbZone();
  audio->setReverbZone(cave, Vec3(0, 0, 0), 10, 20, 9);
  const ReverbZoneId hall = audio->createReverbZone();
  audio->setReverbZone(hall, Vec3(100, 0, 0), 5, 50, 13);
  struct Case {
    float x;
    int preset;
    float weight;
  };
  // A zone has full weight up to its inner distance and fades evenly to nothing at the outer one.
  // At x = 15 the cave gives (20 - 15) / (20 - 10) = 0.5; at x = 60 the hall is 40 m away and
  // gives (50 - 40) / (50 - 5) = 10 / 45. At 200 both are out of reach, which reads as preset 0
  // with weight 0.
  const Case cases[] = {{0, 9, 1},    {10, 9, 1}, {15, 9, 0.5f}, {60, 13, 10.0f / 45},
                        {100, 13, 1}, {200, 0, 0}};
  for (const Case& c : cases) {
    ListenerPose l;
    l.position = Vec3(c.x, 0, 0);
    audio->setListener(l);
    audio->update(0.02);
    EXPECT_EQ(audio->reverb().preset, c.preset) << c.x;
    EXPECT_NEAR(audio->reverb().weight, c.weight, 1e-5) << c.x;
    EXPECT_EQ(backend->inner.reverb().preset, c.preset) << c.x;
  }
  LogCapture log;
  // Presets end at 26, so 27 is refused with a message.
  audio->setReverbZone(hall, Vec3(0), 1, 2, 27);
  EXPECT_TRUE(log.contains("Audio: unknown reverb preset 27; zone left as it was"));
  audio->destroyReverbZone(hall);
  ListenerPose l;
  // This is where the hall had full weight before, and the cave ends at 20 m, so with the hall
  // destroyed no preset is left.
  l.position = Vec3(100, 0, 0);
  audio->setListener(l);
  audio->update(0.02);
  EXPECT_EQ(audio->reverb().preset, 0);
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// A device that cannot be opened must still give a usable backend, because the caller goes on
// without a null check. The log has to name both the device that was asked for and the fallback.
TEST(AudioBackendChoice, AnUnreachableDeviceFallsBackToTheNullBackend) {
  LogCapture log;
  const std::unique_ptr<AudioBackend> b =
      createAudioBackend(AudioBackendChoice::OpenAl, "No Such Output Device");
  ASSERT_TRUE(b);
  EXPECT_STREQ(b->name(), "null");
  EXPECT_TRUE(
      log.contains("Audio: no OpenAL output device could be opened ('No Such Output Device')"));
  EXPECT_TRUE(log.contains("Audio: continuing without sound (null audio backend)"));
  // The game goes on with working audio state.
  AudioSystem audio(createAudioBackend(AudioBackendChoice::Null));
  const AudioSourceId s = audio.createSource();
  // 100 samples at 100 a second last 1 s, and no update runs before the check, so the source
  // cannot have ended yet.
  audio.setClip(s, std::make_shared<const AudioClip>("c", 100, 1, std::vector<int16_t>(100)));
  audio.play(s);
  EXPECT_TRUE(audio.isPlaying(s));
}

}  // namespace
}  // namespace eng
