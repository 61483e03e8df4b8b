// The real OpenAL backend writing to a file through OpenAL Soft's "wave" output driver: the
// synthesised engine loop at two pitches, read back from what the device wrote.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/audio/audio_system.h"
#include "engine/audio/clip_loader.h"
#include "engine/audio/openal_audio_backend.h"
#include "engine/audio/wav_reader.h"
#include "tests/audio/signal_analysis.h"

namespace eng {
namespace {

class OpenAlWaveOutputTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // OpenAL Soft reads its configuration once, when it first starts, so this executable
    // holds only tests that use this configuration.
    // A folder of this process's own: other checkouts may run this test at the same time.
    dir() = ::testing::TempDir() + "/bus_wave_output_" + std::to_string(getpid());
    std::filesystem::create_directories(dir());
    std::ofstream(dir() + "/alsoft.conf") << "[general]\n"
                                             "drivers = wave\n"
                                             "frequency = 44100\n"
                                             "channels = stereo\n"
                                             "sample-type = int16\n"
                                             "[wave]\n"
                                             "file = "
                                          << outputPath() << "\n";
    setenv("ALSOFT_CONF", (dir() + "/alsoft.conf").c_str(), 1);
    setenv("ALSOFT_DRIVERS", "wave", 1);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    std::filesystem::remove_all(dir(), ignored);
  }
  static std::string& dir() {
    static std::string d;
    return d;
  }
  static std::string outputPath() { return dir() + "/output.wav"; }

  // Plays `clip` looping at `pitch` for `seconds` of real time and returns the left channel
  // of what the device wrote, or an empty vector when no device could be opened.
  static std::vector<float> playAndRecord(const AudioClipPtr& clip, float pitch, double seconds) {
    std::filesystem::remove(outputPath());
    auto backend = OpenAlAudioBackend::create({});
    if (!backend) return {};
    {
      AudioSystem audio(std::move(backend));
      const AudioSourceId engine = audio.createSource();
      audio.setClip(engine, clip);
      audio.setLoop(engine, true);
      audio.setPitch(engine, pitch);
      audio.play(engine);
      audio.update(0);
      std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }  // closing the device finishes the file
    std::ifstream in(outputPath(), std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    const ClipDecodeResult written = decodeWav(bytes, "output");
    EXPECT_TRUE(written.ok()) << written.error;
    if (!written.ok()) return {};
    std::vector<float> left;
    const auto& s = written.clip->samples();
    for (size_t i = 0; i < s.size(); i += written.clip->channels()) left.push_back(s[i] / 32768.0f);
    return left;
  }
};

TEST_F(OpenAlWaveOutputTest, EngineLoopIsAudibleAndItsPitchDoublesTheFrequency) {
  const AudioClipPtr loop =
      loadAudioClipFile(std::string(BUS_SOURCE_DIR) + "/assets/sounds/engine_loop.wav");
  ASSERT_TRUE(loop);
  const std::vector<float> normal = playAndRecord(loop, 1.0f, 1.0);
  if (normal.empty()) GTEST_SKIP() << "OpenAL Soft's wave output driver could not be opened";
  const std::vector<float> doubled = playAndRecord(loop, 2.0f, 1.0);
  const int rate = 44100;
  for (const auto* out : {&normal, &doubled}) ASSERT_GT(out->size(), size_t(rate * 0.7));
  // Analyse a stretch well inside each recording.
  auto middle = [&](const std::vector<float>& v) {
    return std::vector<float>(v.begin() + rate / 5, v.begin() + rate / 5 + rate * 6 / 10);
  };
  const std::vector<float> a = middle(normal), b = middle(doubled);
  EXPECT_GT(audio_test::rms(a.data(), a.size()), 0.01);
  EXPECT_GT(audio_test::rms(b.data(), b.size()), 0.01);
  const double fa = audio_test::dominantFrequency(a, rate, 20, 400, 0.5);
  const double fb = audio_test::dominantFrequency(b, rate, 20, 400, 0.5);
  std::printf("engine loop: %.1f Hz at pitch 1, %.1f Hz at pitch 2\n", fa, fb);
  EXPECT_NEAR(fb / fa, 2.0, 0.06) << fa << " Hz at pitch 1, " << fb << " Hz at pitch 2";
}

}  // namespace
}  // namespace eng
