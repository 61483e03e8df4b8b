/*
 * Decodes a committed tick clip through loadAudioClipFile and checks its format and loudness, then
 * feeds damaged copies of the same bytes straight to decodeOggVorbis, which must give an error
 * text and no clip. The last test checks that the file loader's failures reach the log with the
 * path and the reason.
 */
#include "engine/audio/ogg_reader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/audio/clip_loader.h"
#include "engine/core/log.h"

namespace eng {
namespace {

// tests/audio/data/tick.ogg: the synthesised blinker tick (0.625 s, mono, 22050 Hz), encoded
// once with oggenc.
const std::string kTickPath = std::string(BUS_SOURCE_DIR) + "/tests/audio/data/tick.ogg";

std::vector<uint8_t> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(OggReader, DecodesAVorbisFile) {
  const AudioClipPtr clip = loadAudioClipFile(kTickPath);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->name(), "tick");
  EXPECT_EQ(clip->channels(), 1);
  EXPECT_EQ(clip->sampleRate(), 22050);
  EXPECT_NEAR(clip->lengthSeconds(), 0.625, 0.01);
  int peak = 0;
  for (int16_t s : clip->samples()) peak = std::max(peak, std::abs(int(s)));
  EXPECT_GT(peak, 10000);  // the tick is there, not silence
}

TEST(OggReader, RefusesDamagedStreams) {
  const std::vector<uint8_t> good = readFile(kTickPath);
  // Guards the begin() + 60 below, and catches a file that did not open, for which readFile
  // returns no bytes.
  ASSERT_GT(good.size(), 200u);
  // Cut inside the headers, and the header pages filled with garbage.
  std::vector<uint8_t> cut(good.begin(), good.begin() + 60);
  std::vector<uint8_t> garbage = good;
  // The first 28 bytes stay, so the stream still opens with its "OggS" signature and the refusal
  // must come from what follows.
  for (size_t i = 28; i < 400 && i < garbage.size(); ++i) garbage[i] = static_cast<uint8_t>(i * 37);
  for (const auto& bytes : {cut, garbage, std::vector<uint8_t>{'O', 'g', 'g', 'S'}}) {
    const ClipDecodeResult r = decodeOggVorbis(bytes, "bad");
    EXPECT_FALSE(r.ok());
    EXPECT_FALSE(r.error.empty());
  }
  EXPECT_EQ(decodeOggVorbis(std::vector<uint8_t>{'R', 'I', 'F', 'F'}, "x").error,
            "not an Ogg stream");
}

TEST(ClipLoader, LogsThePathAndReason) {
  LogCapture log;
  EXPECT_FALSE(loadAudioClipFile("/nonexistent/horn.wav"));
  EXPECT_TRUE(log.contains("Audio: cannot open clip '/nonexistent/horn.wav'"));
  const std::string bad = ::testing::TempDir() + "/not_audio.wav";
  // The temporary stream is destroyed at the end of this statement, which closes the file before
  // it is loaded.
  std::ofstream(bad) << "hello, this is text";
  EXPECT_FALSE(loadAudioClipFile(bad));
  EXPECT_TRUE(log.contains("Audio: cannot decode clip '" + bad + "': not a RIFF/WAVE file"));
}

}  // namespace
}  // namespace eng
