// A whole run with --sound-capture: the game plays through OpenAL's wave writer into a WAV file
// in real time, and the file holds the drive's sound (the engine starting and pulling away).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/audio/wav_reader.h"
#include "tests/app/game_run.h"

namespace {

namespace fs = std::filesystem;

TEST(SoundCaptureRun, TheDriveIsHeardInTheWaveFileAtItsOwnPace) {
  // A folder of this process's own: other checkouts may run this test at the same time.
  const fs::path dir =
      fs::path(::testing::TempDir()) / ("bus_sound_capture_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path wav = dir / "drive.wav", report = dir / "report.json";
  fs::remove(wav);
  const app_test::RunResult r = app_test::runGame(
      "--sound-capture " + wav.string() + " --scene SoundDrive --input @input/sound_drive.json" +
      " --seconds 4 --report " + report.string());
  if (r.output.find("wave output did not open") != std::string::npos)
    GTEST_SKIP() << "OpenAL Soft's wave output driver could not be opened";
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // Where game time 0 falls in the file (the scene loads in between).
  const std::string mark = "Sound capture: game time 0 is at ";
  const size_t at = r.output.find(mark);
  ASSERT_NE(at, std::string::npos) << r.output;
  const double start = std::stod(r.output.substr(at + mark.size()));

  std::ifstream in(wav, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                   std::istreambuf_iterator<char>()};
  const eng::ClipDecodeResult clip = eng::decodeWav(bytes, "drive");
  ASSERT_TRUE(clip.ok()) << clip.error;
  const int rate = clip.clip->sampleRate(), channels = clip.clip->channels();
  EXPECT_EQ(rate, 44100);
  EXPECT_EQ(channels, 2);
  const auto& s = clip.clip->samples();
  const double seconds = static_cast<double>(s.size()) / channels / rate;
  // Frames keep to real time: four seconds of game time fill (at least) four seconds of the
  // file; a loaded machine may fall behind, never ahead.
  EXPECT_GE(seconds, start + 3.9);
  EXPECT_LT(seconds, start + 12);
  // The engine idles from the start; at 3 s the bus pulls away in first gear.
  auto rms = [&](double t0, double t1) {
    double sum = 0;
    const size_t i0 = static_cast<size_t>(t0 * rate) * channels;
    const size_t i1 = std::min(s.size(), static_cast<size_t>(t1 * rate) * channels);
    for (size_t i = i0; i < i1; ++i) sum += (s[i] / 32768.0) * (s[i] / 32768.0);
    return i1 > i0 ? std::sqrt(sum / (i1 - i0)) : 0.0;
  };
  EXPECT_GT(rms(start + 2.5, start + 3.5), 0.01);

  std::ifstream rj(report);
  const nlohmann::json j = nlohmann::json::parse(rj, nullptr, false);
  ASSERT_FALSE(j.is_discarded());
  EXPECT_EQ(j["sound"]["backend"], "openal");
  EXPECT_GE(j["sound"]["mixers"].get<int>(), 1);
  fs::remove_all(dir);
}

}  // namespace
