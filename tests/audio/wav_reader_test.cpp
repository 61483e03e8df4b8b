/*
 * Checks the WAV decoder against bytes whose meaning is known: clips written by encodeWav16, and
 * files put together by hand, with header() or as plain byte lists. Good input must give exact
 * samples, and malformed input an error text that names the cause. The last test cuts an encoded
 * clip at each length and corrupts its header one byte at a time.
 */
#include "engine/audio/wav_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/audio/wav_writer.h"

namespace eng {
namespace {

// Builds the 44 bytes that come before the first sample. `dataBytes` is only what the header
// claims: callers append the data themselves, or leave it short to make a broken file. A
// `blockAlign` of 0 means it is worked out from channels and bits, so 2 channels of 16 bits give
// 4.
std::vector<uint8_t> header(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits,
                            uint32_t dataBytes, uint16_t blockAlign = 0) {
  auto u16 = [](std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(x & 0xFF);
    v.push_back((x >> 8) & 0xFF);
  };
  auto u32 = [&](std::vector<uint8_t>& v, uint32_t x) {
    u16(v, x & 0xFFFF);
    u16(v, x >> 16);
  };
  std::vector<uint8_t> v;
  for (char c : std::string("RIFF")) v.push_back(c);
  // 36 is what follows this field in the header: 4 bytes for "WAVE", 24 for the format chunk and 8
  // for the data chunk's tag and size.
  u32(v, 36 + dataBytes);
  for (char c : std::string("WAVEfmt ")) v.push_back(c);
  u32(v, 16);
  u16(v, tag);
  u16(v, channels);
  u32(v, rate);
  const uint16_t align = blockAlign ? blockAlign : channels * bits / 8;
  u32(v, rate * align);
  u16(v, align);
  u16(v, bits);
  for (char c : std::string("data")) v.push_back(c);
  u32(v, dataBytes);
  return v;
}

TEST(WavReader, RoundTripsMonoAndStereo16Bit) {
  for (int channels : {1, 2}) {
    std::vector<int16_t> samples;
    // Runs from -30000 to 30939, so both signs are covered and nothing wraps in 16 bits.
    for (int i = 0; i < 1000; ++i) samples.push_back(static_cast<int16_t>(i * 61 - 30000));
    const AudioClip clip("tone", 22050, channels, samples);
    const std::vector<uint8_t> bytes = encodeWav16(clip);
    ASSERT_EQ(bytes.size(), 44u + samples.size() * 2);
    const ClipDecodeResult r = decodeWav(bytes, "tone");
    ASSERT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.clip->channels(), channels);
    EXPECT_EQ(r.clip->sampleRate(), 22050);
    EXPECT_EQ(r.clip->samples(), samples);
    EXPECT_NEAR(r.clip->lengthSeconds(), 1000.0 / channels / 22050, 1e-12);
  }
}

TEST(WavReader, Converts8BitAndFloatAndExtensible) {
  std::vector<uint8_t> u8 = header(1, 1, 8000, 8, 3);
  u8.insert(u8.end(), {0, 128, 255});
  u8.push_back(0);  // pad byte of the odd-sized data chunk
  ClipDecodeResult r = decodeWav(u8, "u8");
  ASSERT_TRUE(r.ok()) << r.error;
  // 8-bit WAV samples are unsigned around 128: (0 - 128) * 256 = -32768 and (255 - 128) * 256 =
  // 32512.
  EXPECT_EQ(r.clip->samples(), (std::vector<int16_t>{-32768, 0, 32512}));

  std::vector<uint8_t> f32 = header(3, 1, 8000, 32, 12);
  for (float v : {0.5f, -1.0f, 2.0f}) {
    uint8_t b[4];
    std::memcpy(b, &v, 4);
    f32.insert(f32.end(), b, b + 4);
  }
  r = decodeWav(f32, "f32");
  ASSERT_TRUE(r.ok()) << r.error;
  // Floats scale by 32767: 0.5 gives 16383.5, rounded to 16384, and 2.0 is clamped to full scale.
  EXPECT_EQ(r.clip->samples(), (std::vector<int16_t>{16384, -32767, 32767}));

  // Extensible format chunk (40 bytes) naming PCM in its sub-format, after an unknown chunk.
  std::vector<uint8_t> ext = {'R',  'I',  'F', 'F', 0,    0,    0, 0, 'W',  'A',  'V', 'E',
                              'L',  'I',  'S', 'T', 3,    0,    0, 0, 'a',  'b',  'c', 0,
                              'f',  'm',  't', ' ', 40,   0,    0, 0, 0xFE, 0xFF, 2,   0,
                              0x44, 0xAC, 0,   0,   0x10, 0xB1, 2, 0, 4,    0,    16,  0,
                              22,   0,    16,  0,   3,    0,    0, 0, 1,    0};
  // 26 bytes of the format chunk are written above; 14 more make up the 40 it declares.
  ext.resize(ext.size() + 14, 0);  // rest of the GUID
  ext.insert(ext.end(), {'d', 'a', 't', 'a', 4, 0, 0, 0, 1, 0, 0xFF, 0xFF});
  r = decodeWav(ext, "ext");
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.clip->channels(), 2);
  EXPECT_EQ(r.clip->sampleRate(), 44100);
  EXPECT_EQ(r.clip->samples(), (std::vector<int16_t>{1, -1}));
}

TEST(WavReader, RefusesMalformedFilesWithAReason) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* expected;  // part of the message
  };
  std::vector<uint8_t> tooLong = header(1, 1, 8000, 16, 100);
  // Only 10 of the 100 bytes claimed are present.
  tooLong.resize(tooLong.size() + 10);
  std::vector<uint8_t> noData = header(1, 1, 8000, 16, 0);
  // Drops the data chunk's own 8-byte tag and size, so the file ends after the format chunk.
  noData.resize(noData.size() - 8);
  std::vector<uint8_t> noFmt = {'R', 'I', 'F', 'F', 12,  0,   0, 0, 'W', 'A',
                                'V', 'E', 'd', 'a', 't', 'a', 0, 0, 0,   0};
  // For the 4-bit case header() works out a block align of 0 (1 * 4 / 8), yet the message must
  // name the format tag, so the decoder has to report the tag before the block align.
  const Case cases[] = {
      {"empty", {}, "not a RIFF/WAVE"},
      {"other format", {'O', 'g', 'g', 'S', 0, 0, 0, 0, 0, 0, 0, 0}, "not a RIFF/WAVE"},
      {"data runs past the end", tooLong, "runs past the end"},
      {"no data chunk", noData, "no 'data'"},
      {"no fmt chunk", noFmt, "no 'fmt '"},
      {"compressed", header(2, 1, 8000, 4, 0), "unsupported format tag 2"},
      {"three channels", header(1, 3, 8000, 16, 0), "channel count 3"},
      {"24-bit", header(1, 1, 8000, 24, 0), "bits per sample 24"},
      {"zero rate", header(1, 1, 0, 16, 0), "sample rate 0"},
      {"bad block align", header(1, 2, 8000, 16, 0, 3), "block align 3"},
  };
  for (const Case& c : cases) {
    const ClipDecodeResult r = decodeWav(c.bytes, "bad");
    EXPECT_FALSE(r.ok()) << c.what;
    EXPECT_NE(r.error.find(c.expected), std::string::npos) << c.what << ": " << r.error;
  }
}

TEST(WavReader, EveryTruncationIsRefusedOrDecodedWithinBounds) {
  const AudioClip clip("t", 11025, 2, std::vector<int16_t>(64, 1234));
  const std::vector<uint8_t> full = encodeWav16(clip);
  for (size_t len = 0; len < full.size(); ++len) {
    const std::vector<uint8_t> cut(full.begin(), full.begin() + len);
    const ClipDecodeResult r = decodeWav(cut, "t");
    // Cutting into the data chunk leaves a chunk that claims more than is there.
    EXPECT_FALSE(r.ok()) << len;
  }
  // Flipping any single header byte never reads out of bounds (the sanitizers watch this).
  for (size_t i = 0; i < 44; ++i) {
    std::vector<uint8_t> bent = full;
    bent[i] ^= 0xFF;
    const ClipDecodeResult r = decodeWav(bent, "t");
    if (r.ok()) {
      // The 128 data bytes hold at most 128 samples, at one byte each; the intact 16-bit clip has
      // 64.
      EXPECT_LE(r.clip->samples().size(), 128u);  // never more than the data bytes
    }
  }
}

}  // namespace
}  // namespace eng
