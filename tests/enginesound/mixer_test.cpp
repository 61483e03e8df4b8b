// The layered engine-sound mixer: which layers hold a source at which engine speed, the
// on/off-load crossfade, the limiter, reversing, reverb presets, and enable/disable.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/audio_reverb_zone.h"
#include "engine/audio/audio_source.h"
#include "engine/core/core.h"
#include "game/enginesound/som_motor_novo.h"
#include "tests/support/engine_world.h"

using game::SomMotorNovo;
using Layer = SomMotorNovo::Layer;

namespace {

// The clip is loaded from under "sounds/", while the reference records the bare name.
eng::AssetRef<eng::AudioClip> clip(const char* name) {
  eng::AssetRef<eng::AudioClip> ref;
  ref.set(eng::Resources::load<eng::AudioClip>(std::string("sounds/") + name), name);
  return ref;
}

// 0 up to `from`, 1 at `peak`, 0 again from `to` (or 1 to the end when `to` <= `peak`).
eng::KeyCurve hump(float from, float peak, float to) {
  eng::KeyCurve c;
  c.addKey(from, 0);
  c.addKey(peak, 1);
  if (to > peak) c.addKey(to, 0);
  return c;
}

// Fixture with one mixer whose bands overlap on purpose. Idle fades out by 0.3, low covers 0.25 to
// 0.55, middle 0.45 to 0.8, high starts at 0.7 and the limiter at 0.95. At 0.4 a single band is
// heard, at 0.5 low and middle together, at 1.0 high and limiter.
class Mixer : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::GameObject* o = world.scene().createObject("EngineSound");
    m = o->addComponent<SomMotorNovo>();
    m->maxRPMLimit = 2400;
    m->idleClip = clip("engine_idle");
    m->lowOffClip = clip("engine_low_off");
    m->lowOnClip = clip("engine_low_on");
    m->medOffClip = clip("engine_mid_off");
    m->medOnClip = clip("engine_mid_on");
    m->highOffClip = clip("engine_high_off");
    m->highOnClip = clip("engine_high_on");
    m->maxRPMClip = clip("engine_limiter");
    m->reversingClip = clip("engine_reversing");
    m->idleVolCurve = eng::KeyCurve({{0, 1, 0}, {0.3f, 0, 0}});
    m->lowVolCurve = hump(0.25f, 0.4f, 0.55f);
    m->medVolCurve = hump(0.45f, 0.6f, 0.8f);
    m->highVolCurve = hump(0.7f, 0.9f, 0);
    m->maxRPMVolCurve = hump(0.95f, 1, 0);
    m->reversingVolCurve = eng::KeyCurve::constant(0, 1, 1);
    // Pitch rises in a straight line from 0.8 at standstill to 1.4 at full revs, the same for each
    // of these bands, so the expected pitch can be worked out from the engine speed alone.
    for (eng::KeyCurve* p : {&m->idlePitchCurve, &m->lowPitchCurve, &m->medPitchCurve,
                             &m->highPitchCurve, &m->reversingPitchCurve})
      *p = eng::KeyCurve::linear(0, 0.8f, 1, 1.4f);
  }
  // Takes the engine speed as a fraction of the rev limit: with 2400, c = 0.4 means 960. The speed
  // and pedal stay set afterwards, so a test can go on running frames with the same state.
  void at(float c, bool pressed, int frames = 1) {
    m->engineCurrentRPM = c * m->maxRPMLimit;
    m->gasPedalPressing = pressed;
    world.frames(frames);
  }
  // The layers that hold a source right now, as a set of layer numbers, so that one comparison
  // catches both a missing layer and an extra one.
  std::set<int> live() const {
    std::set<int> s;
    for (int i = 0; i < SomMotorNovo::kLayerCount; ++i)
      if (m->source(static_cast<Layer>(i))) s.insert(i);
    return s;
  }
  support::EngineWorld world{"Mixer"};
  SomMotorNovo* m = nullptr;
};

TEST_F(Mixer, OnlyTheBandsHeardAtTheEngineSpeedHoldASource) {
  // With the simulated pedal off, the gas value stays where the test puts it, which selects the
  // on-load or the off-load loop without any fade of the pedal itself.
  m->gasPedalValueSetting = SomMotorNovo::NotSimulated;
  struct Case {
    float c;
    bool pressed;
    float gas;
    std::set<int> layers;
  } cases[] = {
      {0.1f, false, 0, {SomMotorNovo::kIdle}},
      {0.4f, true, 1, {SomMotorNovo::kLowOn}},
      {0.5f, true, 1, {SomMotorNovo::kLowOn, SomMotorNovo::kMedOn}},
      {0.6f, false, 0, {SomMotorNovo::kMedOff}},
      {0.85f, true, 1, {SomMotorNovo::kHighOn}},
      {1.0f, true, 1, {SomMotorNovo::kHighOn, SomMotorNovo::kLimiter}},
      {0.1f, true, 1, {SomMotorNovo::kIdle}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c);
    m->gasPedalValue = c.gas;
    at(c.c, c.pressed, 30);  // partners fade and go
    EXPECT_EQ(live(), c.layers);
    EXPECT_FLOAT_EQ(m->clipsValue, c.c);
    // A band that is not heard is not updated either: one update per live layer per frame.
    const int64_t before = m->layerUpdates();
    const int64_t created = m->sourcesCreated();
    at(c.c, c.pressed, 10);
    // Two layers over ten frames make 20 updates; a silent layer that was still being processed
    // would raise the count.
    EXPECT_EQ(m->layerUpdates() - before, 10 * static_cast<int64_t>(c.layers.size()));
    EXPECT_EQ(m->sourcesCreated(), created) << "a steady engine creates no sources";
  }
}

TEST_F(Mixer, SourcesFollowTheirCurvesWithinTheirRange) {
  m->gasPedalValueSetting = SomMotorNovo::NotSimulated;
  m->gasPedalValue = 1.18f;  // what a vehicle bridge gives at full throttle
  at(0.4f, true, 5);
  eng::AudioSource* on = m->source(SomMotorNovo::kLowOn);
  ASSERT_NE(on, nullptr);
  EXPECT_FLOAT_EQ(on->volume, 1.0f) << "1.18 x curve 1 is handed over as 1";
  // On the straight pitch line, 0.4 gives 0.8 + 0.6 * 0.4 = 1.04.
  EXPECT_NEAR(on->pitch, 0.8f + 0.6f * 0.4f, 1e-4);
  EXPECT_EQ(m->source(SomMotorNovo::kLowOff), nullptr) << "a partner below 0 is gone";
  for (int i = 0; i < SomMotorNovo::kLayerCount; ++i)
    if (eng::AudioSource* s = m->source(static_cast<Layer>(i))) {
      EXPECT_GE(s->volume, 0.0f);
      EXPECT_LE(s->volume, 1.0f);
      EXPECT_FLOAT_EQ(s->spatialBlend, 0.8f);
      EXPECT_TRUE(s->loop && s->isPlaying());
    }
  // No rev range at all (bad data): everything reads at standstill.
  m->maxRPMLimit = 0;
  // The limit is 0, so at() sets the engine speed to 0 as well and the plain ratio would be 0 / 0,
  // a NaN. clipsValue must read 0 instead, where the idle band is heard.
  at(0.4f, false, 2);
  EXPECT_FLOAT_EQ(m->clipsValue, 0);
  EXPECT_NE(m->source(SomMotorNovo::kIdle), nullptr);
}

// Leaves the pedal setting at its default, unlike the tests around it, so the mixer itself moves
// gasPedalValue towards the pressed state over time.
TEST_F(Mixer, TheSimulatedAcceleratorCrossfadesOffLoadIntoOnLoad) {
  m->gasPedalValue = 0;
  at(0.6f, false, 10);
  ASSERT_NE(m->source(SomMotorNovo::kMedOff), nullptr);
  at(0.6f, true, 1);  // pressed: the on-load loop comes in
  ASSERT_NE(m->source(SomMotorNovo::kMedOn), nullptr);
  float lastOn = m->source(SomMotorNovo::kMedOn)->volume;
  int frames = 1;
  // Counts the frames until the off-load source is gone, with 120 as a stop if it never goes. A
  // fade in proportion to what is left, at rate 5.5, is down to about 0.1 after 0.42 s, or some 25
  // frames; the tolerance accepts 23 to 28.
  while (m->source(SomMotorNovo::kMedOff) && frames < 120) {
    at(0.6f, true, 1);
    ++frames;
    // The on-load volume may level off but must never dip, or the crossfade would be heard as a
    // wobble.
    EXPECT_GE(m->source(SomMotorNovo::kMedOn)->volume, lastOn);
    lastOn = m->source(SomMotorNovo::kMedOn)->volume;
  }
  // The off-load loop goes once below 0.1: after about 0.4 s at the default rate 5.5.
  EXPECT_NEAR(frames / 60.0f, 0.42f, 0.05f);
  // Tops the pressed time up to 48 frames in all, which is 0.8 s at 60 frames a second, whatever
  // the loop above took.
  at(0.6f, true, 48 - frames);
  EXPECT_NEAR(m->gasPedalValue, 0.99f, 0.01f) << "about 0.99 after 0.8 s";
}

TEST_F(Mixer, TheLimiterDucksTheHighBandAndIsNotMadeWhileSilent) {
  m->gasPedalValueSetting = SomMotorNovo::NotSimulated;
  m->gasPedalValue = 1;
  at(0.85f, true, 5);
  // Taken once the high band has settled, so a limiter source made and dropped again within the
  // next 30 frames would still show in the count.
  const int64_t created = m->sourcesCreated();
  at(0.85f, true, 30);  // below the limiter's range: no source comes and goes
  EXPECT_EQ(m->sourcesCreated(), created);
  EXPECT_EQ(m->source(SomMotorNovo::kLimiter), nullptr);
  at(1.0f, true, 3);
  ASSERT_NE(m->source(SomMotorNovo::kLimiter), nullptr);
  EXPECT_FLOAT_EQ(m->source(SomMotorNovo::kLimiter)->volume, 1);
  // At full revs the high curve and the gas are both 1, so the volume left is the ducking alone: 1
  // / 3.3, about 0.30.
  EXPECT_NEAR(m->source(SomMotorNovo::kHighOn)->volume, 1 / 3.3f, 1e-4);
  // Switched on at run time below the range: nothing; at the top: it sounds.
  m->useRPMLimit = false;
  at(1.0f, true, 1);
  EXPECT_EQ(m->source(SomMotorNovo::kLimiter), nullptr);
  m->useRPMLimit = true;
  at(1.0f, true, 1);
  EXPECT_NE(m->source(SomMotorNovo::kLimiter), nullptr);
}

TEST_F(Mixer, ReversingTakesTheHighBandAndWithoutAClipReverseIsOffForGood) {
  m->isReversing = true;
  m->gasPedalValue = 0.8f;
  m->gasPedalValueSetting = SomMotorNovo::NotSimulated;
  // At 0.3 the high band's own curve, which starts at 0.7, is silent. A high source found here can
  // therefore come only from reversing.
  at(0.3f, true, 1);
  ASSERT_NE(m->source(SomMotorNovo::kReversing), nullptr);
  at(0.3f, true, 2);
  EXPECT_NE(m->source(SomMotorNovo::kHighOn), nullptr) << "the whine's high band";
  m->isReversing = false;
  at(0.3f, true, 1);
  EXPECT_EQ(m->source(SomMotorNovo::kReversing), nullptr);

  // With the clip gone, a request to reverse switches off enableReverseGear as well as
  // isReversing, so setting isReversing again is not enough to bring it back.
  m->reversingClip = {};
  m->isReversing = true;
  at(0.3f, true, 1);
  EXPECT_FALSE(m->enableReverseGear);
  EXPECT_FALSE(m->isReversing);
}

TEST_F(Mixer, ReverbPresetAppliesAfterTheFrameAndOffRemovesIt) {
  EXPECT_EQ(m->gameObject()->getComponent<eng::AudioReverbZone>(), nullptr);
  // The setting is a request and reverbZoneControll shows what has been applied; the two agree
  // once the frame is over.
  m->reverbZoneSetting = SomMotorNovo::Hangar;
  at(0.1f, false, 1);
  auto* zone = m->gameObject()->getComponent<eng::AudioReverbZone>();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->reverbPresetNumber(), 11);
  EXPECT_EQ(m->reverbZoneControll, SomMotorNovo::Hangar);
  m->reverbZoneSetting = SomMotorNovo::Off;
  at(0.1f, false, 2);
  EXPECT_EQ(m->gameObject()->getComponent<eng::AudioReverbZone>(), nullptr);
}

TEST_F(Mixer, DisablingRemovesEverythingAndEnablingBringsTheHeardLayersBack) {
  m->reverbZoneSetting = SomMotorNovo::City;
  at(0.5f, false, 5);
  EXPECT_FALSE(live().empty());
  m->gameObject()->setActive(false);
  world.frames(1);
  EXPECT_TRUE(live().empty());
  // The layers' sources sit on the mixer's own object, so looking for any AudioSource there also
  // catches one the mixer has lost track of.
  EXPECT_EQ(m->gameObject()->getComponent<eng::AudioSource>(), nullptr);
  EXPECT_EQ(m->gameObject()->getComponent<eng::AudioReverbZone>(), nullptr);
  // Nothing is configured again: the reverb zone and the layers have to come back from the
  // settings the mixer kept while it was off.
  m->gameObject()->setActive(true);
  at(0.5f, false, 2);
  EXPECT_NE(m->source(SomMotorNovo::kLowOff), nullptr);
  EXPECT_NE(m->gameObject()->getComponent<eng::AudioReverbZone>(), nullptr);
}

}  // namespace
