// The OpenAL backend rendered through ALC_SOFT_loopback: real OpenAL Soft mixing without a
// sound card, and a clock that moves only by what the test renders.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/audio/openal_audio_backend.h"
#include "tests/audio/signal_analysis.h"

namespace eng {
namespace {

constexpr int kRate = 44100;

// Adds up one sine of amplitude `amp` per frequency, so the amplitudes together must stay below 1
// to fit 16 bits: two at 0.2 peak at 0.4 or less. A one-second clip holds whole cycles of any
// whole-number frequency, so it loops without a click.
AudioClipPtr toneClip(std::vector<double> hz, double seconds, double amp) {
  std::vector<int16_t> s(size_t(seconds * kRate), 0);
  for (double f : hz) {
    const auto part = audio_test::sine(kRate, f, seconds, amp);
    for (size_t i = 0; i < s.size(); ++i) s[i] = int16_t(s[i] + part[i]);
  }
  return std::make_shared<const AudioClip>("tone", kRate, 1, std::move(s));
}

// The AudioSystem owns the backend; `backend` is a borrowed pointer kept for renderLoopback and
// voiceCount. render() draws its output before it runs the audio frame, so the tests call
// update(0) after a change to have a frame run before the next block. When SetUp skips, gtest does
// not run the test body, so the null pointers go unused.
class OpenAlLoopbackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OpenAlAudioBackend::Options options;
    options.loopback = true;
    options.loopbackRate = kRate;
    auto b = OpenAlAudioBackend::create(options);
    if (!b) GTEST_SKIP() << "OpenAL loopback rendering is not available";
    backend = b.get();
    audio = std::make_unique<AudioSystem>(std::move(b));
  }
  // Renders `seconds` of output, then runs the audio frame; returns the left channel.
  std::vector<float> render(double seconds, int channel = 0) {
    const int frames = int(seconds * kRate);
    std::vector<float> stereo(size_t(frames) * 2);
    backend->renderLoopback(stereo.data(), frames);
    audio->update(seconds);
    std::vector<float> one(frames);
    for (int i = 0; i < frames; ++i) one[i] = stereo[size_t(i) * 2 + channel];
    return one;
  }
  // Each call renders a new stretch and so moves the clock on by `seconds`. In 0.2 s the tones
  // measured here fit whole cycles (440 Hz gives 88), which keeps one tone from leaking into the
  // reading of another.
  double level(double hz, double seconds = 0.2) {
    return audio_test::toneMagnitude(render(seconds), kRate, hz);
  }
  AudioSourceId loopingTone(std::vector<double> hz, double amp = 0.25) {
    const AudioSourceId s = audio->createSource();
    audio->setClip(s, toneClip(std::move(hz), 1.0, amp));
    audio->setLoop(s, true);
    audio->play(s);
    audio->update(0);
    render(0.05);  // past the start-up ramp
    return s;
  }
  OpenAlAudioBackend* backend = nullptr;
  std::unique_ptr<AudioSystem> audio;
};

TEST_F(OpenAlLoopbackTest, VolumeAboveOneAmplifiesAndMasterScales) {
  const AudioSourceId s = loopingTone({440});
  const double unity = level(440);
  EXPECT_GT(unity, 0.02);
  audio->setVolume(s, 2.0f);
  audio->update(0);
  render(0.05);
  EXPECT_NEAR(level(440) / unity, 2.0, 0.15);
  audio->setVolume(s, 3.0f);
  audio->setMasterVolume(0.5f);
  audio->update(0);
  render(0.05);
  // Volume 3.0 times master volume 0.5 gives 1.5.
  EXPECT_NEAR(level(440) / unity, 1.5, 0.15);
  audio->setVolume(s, 0.0f);
  audio->update(0);
  render(0.05);
  EXPECT_LT(level(440), unity * 0.01);
}

TEST_F(OpenAlLoopbackTest, PitchZeroPausesAndTheClockFollowsTheOutput) {
  const AudioSourceId s = loopingTone({440});
  render(0.25);
  // 0.05 s rendered in loopingTone plus 0.25 s here.
  EXPECT_NEAR(audio->time(s), 0.3, 0.02);
  audio->setPitch(s, 0.0f);
  audio->update(0);
  render(0.05);
  // Read after a short render, so that the pause has taken hold; from here the time must not move
  // at all.
  const double held = audio->time(s);
  const auto quiet = render(0.2);
  EXPECT_LT(audio_test::rms(quiet.data(), quiet.size()), 1e-4);
  EXPECT_DOUBLE_EQ(audio->time(s), held);
  EXPECT_TRUE(audio->isPlaying(s));
  audio->setPitch(s, 2.0f);  // resumes, at twice the rate: the tone is an octave up
  audio->update(0);
  render(0.05);
  EXPECT_GT(level(880), 0.02);
  // 0.05 s plus the 0.2 s inside level(), at pitch 2, advance the clip by 0.5 s to about 0.8 s,
  // short of its loop point at 1 s.
  EXPECT_NEAR(audio->time(s), held + 0.5, 0.03);
}

TEST_F(OpenAlLoopbackTest, OneShotsEndAndStop) {
  const AudioSourceId s = audio->createSource();
  audio->setClip(s, toneClip({600}, 0.3, 0.25));
  audio->playOneShot(s);
  audio->update(0);
  EXPECT_GT(level(600), 0.02);
  // 0.2 s of the 0.3 s clip has been rendered; the next 0.2 s runs past its end.
  EXPECT_TRUE(audio->isPlaying(s));
  render(0.2);
  EXPECT_FALSE(audio->isPlaying(s));
  audio->playOneShot(s);
  audio->update(0);
  render(0.05);
  audio->stop(s);
  audio->update(0);
  render(0.02);
  EXPECT_LT(level(600), 1e-4);
  EXPECT_EQ(backend->voiceCount(), 0u);
}

TEST_F(OpenAlLoopbackTest, LowPassMufflesTheWholeMixAndSwitchesOff) {
  loopingTone({200, 8000}, 0.2);
  // The ratio of the two tones cancels any change in overall loudness, so it shows only how the
  // filter treats high against low.
  const double open = level(8000) / level(200);
  audio->setLowPass(true, 1000, 0.7071f);
  audio->update(0);
  render(0.05);
  const double muffled = level(8000) / level(200);
  EXPECT_LT(muffled, open * 0.2);
  audio->setLowPass(false, 1000, 0.7071f);
  audio->update(0);
  render(0.05);
  EXPECT_NEAR(level(8000) / level(200), open, open * 0.1);
}

TEST_F(OpenAlLoopbackTest, DistortionShapesTheWholeMix) {
  loopingTone({300}, 0.8);
  const double cleanFundamental = level(300);
  const double cleanThird = level(900);
  audio->setDistortion(true, 0.9f);
  audio->update(0);
  render(0.05);
  // 900 Hz is the third harmonic of 300 Hz. The added 1e-3 is a floor: the clean reading is close
  // to zero, and ten times that would prove little.
  EXPECT_GT(level(900), cleanThird * 10 + 1e-3);  // odd harmonics appear
  // The whole band still passes, at about the dry loudness.
  const double shaped = level(300);
  EXPECT_GT(shaped, cleanFundamental * 0.5);
  EXPECT_LT(shaped, cleanFundamental * 2.0);
  audio->setDistortion(false, 0.9f);
  audio->update(0);
  render(0.05);
  EXPECT_NEAR(level(300), cleanFundamental, cleanFundamental * 0.1);
}

TEST_F(OpenAlLoopbackTest, ReverbZoneLeavesATail) {
  auto tailEnergy = [&](bool withReverb) {
    const ReverbZoneId zone = audio->createReverbZone();
    audio->setReverbZone(zone, Vec3(0), 10, 20, withReverb ? 9 : 0);  // 9 = Cave
    const AudioSourceId s = audio->createSource();
    audio->setClip(s, toneClip({500}, 0.1, 0.5));
    audio->update(0);
    audio->playOneShot(s);
    audio->update(0);
    render(0.3);
    // The 0.1 s clip ends within the 0.3 s already rendered, so any sound left here is
    // reverberation.
    const auto tail = render(0.5);
    audio->destroySource(s);
    audio->destroyReverbZone(zone);
    audio->update(0);
    render(3.0);  // let any tail die away before the next run
    return audio_test::rms(tail.data(), tail.size());
  };
  const double dry = tailEnergy(false);
  const double wet = tailEnergy(true);
  EXPECT_LT(dry, 1e-4);
  EXPECT_GT(wet, 1e-3);
}

TEST_F(OpenAlLoopbackTest, PositionalSourcesPanAndTwoDimensionalOnesDoNot) {
  const AudioSourceId s = loopingTone({440});
  audio->setPosition(s, Vec3(5, 0, 0));  // the listener faces +z: this is on its right
  audio->setSpatialBlend(s, 1);
  audio->update(0);
  render(0.05);
  // Left and right come from two successive stretches, which can be compared because the tone is
  // steady.
  const double left = audio_test::toneMagnitude(render(0.2, 0), kRate, 440);
  const double right = audio_test::toneMagnitude(render(0.2, 1), kRate, 440);
  EXPECT_GT(right, left * 2);
  // The position stays off to one side, so equal channels now show that the blend has switched
  // panning off.
  audio->setSpatialBlend(s, 0);
  audio->update(0);
  render(0.05);
  const double left2 = audio_test::toneMagnitude(render(0.2, 0), kRate, 440);
  const double right2 = audio_test::toneMagnitude(render(0.2, 1), kRate, 440);
  EXPECT_NEAR(left2, right2, right2 * 0.05);
}

}  // namespace
}  // namespace eng
