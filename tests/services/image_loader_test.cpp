// Image loading: pictures decode and shrink to fit, and everything that is not a sound image
// is refused with a message that says why, leaving the target untouched.
#include "engine/services/image_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/core/log.h"
#include "engine/render/texture.h"
#include "tests/services/test_images.h"

namespace eng::test {
namespace {

std::span<const uint8_t> asBytes(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

TEST(ImageLoaderTest, ScalesDownToFitTheLongerSide) {
  struct Case {
    int w, h, maxSize, outW, outH;
  };
  const Case cases[] = {
      {4000, 3000, 1024, 1024, 768},  // a phone photo for a 1024 skin
      {300, 1200, 600, 150, 600},     // portrait
      {64, 32, 1024, 64, 32},         // small pictures keep their size
      {64, 32, 0, 64, 32},            // 0: no limit
      {1000, 1, 100, 100, 1},         // never below one pixel
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " max " +
                 std::to_string(c.maxSize));
    // BMP: a photo-sized PNG takes seconds to encode; the decoder path is the same.
    std::string encoded = c.w * c.h > 100000 ? bmpBytes(c.w, c.h) : pngBytes(c.w, c.h);
    PixelImage image;
    std::string error;
    ASSERT_TRUE(ImageLoader::decode(asBytes(encoded), c.maxSize, image, error)) << error;
    EXPECT_EQ(image.width, c.outW);
    EXPECT_EQ(image.height, c.outH);
    ASSERT_EQ(image.pixels.size(), size_t(c.outW) * c.outH);
    // The gradient survives: the top-left is dark red-green, the right edge is full red.
    EXPECT_LT(image.at(0, 0).r, 40);
    EXPECT_GT(image.at(c.outW - 1, 0).r, c.outW > 1 ? 200 : -1);
    EXPECT_EQ(image.at(0, 0).a, 255);
  }
}

TEST(ImageLoaderTest, RefusesBadDataWithAReason) {
  std::string png = pngBytes(16, 16);
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"empty", "", "no image data (0 bytes)"},
      {"text", "this is not a picture at all", "not an image ("},
      {"truncated", png.substr(0, png.size() - 30), "damaged or truncated image ("},
      {"huge header", pngHeaderOnly(20000, 20000), "too large: 20000 x 20000 pixels"},
      {"too many pixels", pngHeaderOnly(10000, 10000), "too large: 10000 x 10000 pixels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PixelImage image;
    image.width = 3;  // must stay as it was
    std::string error;
    EXPECT_FALSE(ImageLoader::decode(asBytes(c.bytes), 1024, image, error));
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
    EXPECT_EQ(image.width, 3);
  }
}

// Only PNG, JPEG, BMP, TGA and GIF are read, recognised by their first bytes; a header must
// fit its bytes, so a few bytes never become a picture of made-up pixels.
TEST(ImageLoaderTest, ReadsOnlyTheDocumentedFormatsAndOnlyWhatTheBytesHold) {
  auto tgaHeader = [](uint16_t w, uint16_t h, uint8_t type) {
    std::string s(18, '\0');
    s[2] = static_cast<char>(type);
    s[12] = static_cast<char>(w & 0xff), s[13] = static_cast<char>(w >> 8);
    s[14] = static_cast<char>(h & 0xff), s[15] = static_cast<char>(h >> 8);
    s[16] = 32;
    return s;
  };
  std::string bmp = bmpBytes(64, 64);
  std::ifstream fuzzFind(
      std::string(BUS_SOURCE_DIR) + "/tests/fuzz/corpus/image/jpeg-huffman-table-257-codes.jpg",
      std::ios::binary);
  std::string hugeHuffmanTable((std::istreambuf_iterator<char>(fuzzFind)),
                               std::istreambuf_iterator<char>());
  ASSERT_FALSE(hugeHuffmanTable.empty());
  struct Case {
    const char* what;
    std::string bytes;
    std::string error;  // empty: decodes
  };
  const Case cases[] = {
      {"16-bit PNM without pixels", "P6 64 64\n65535\n", "not an image ("},
      {"PSD", std::string("8BPS\0\1", 6) + std::string(40, '\0'), "not an image ("},
      {"HDR", "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n-Y 8 +X 8\n", "not an image ("},
      {"PIC", std::string("\x53\x80\xF6\x34", 4) + std::string(100, 'P'), "not an image ("},
      {"20-byte TGA of 34 Mpx (run-length)", tgaHeader(5800, 5800, 10) + std::string("\xff\x00", 2),
       "damaged or truncated image (TGA of 5800 x 5800 pixels in 20 bytes"},
      {"raw TGA without its pixels", tgaHeader(100, 100, 2) + std::string(100, '\x7f'),
       "damaged or truncated image (TGA"},
      {"BMP cut in half", bmp.substr(0, bmp.size() / 2), "damaged or truncated image (BMP"},
      {"JPEG Huffman table of 257 codes", hugeHuffmanTable,
       "damaged or truncated image (a JPEG Huffman table has more than 256 codes)"},
      {"TGA raw", tgaBytes(40, 30, false), ""},
      {"TGA run-length", tgaBytes(40, 30, true), ""},
      {"JPEG", jpegBytes(40, 30), ""},
      {"BMP", bmp, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PixelImage image;
    std::string error;
    bool ok = ImageLoader::decode(asBytes(c.bytes), 0, image, error);
    if (c.error.empty()) {
      ASSERT_TRUE(ok) << error;
      EXPECT_GT(image.width, 0);
      EXPECT_EQ(image.pixels.size(), size_t(image.width) * image.height);
      EXPECT_GT(image.at(image.width - 1, 0).r, 200) << "the gradient survives";
    } else {
      EXPECT_FALSE(ok);
      EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
      EXPECT_TRUE(image.empty());
    }
    // The renderer's own decoder gives the same answer.
    PixelImage direct;
    EXPECT_EQ(direct.decode(asBytes(c.bytes)), c.error.empty());
  }
}

TEST(ImageLoaderTest, TextureKeepsItsPictureWhenAFileIsRefused) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("image_loader_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  fs::path good = dir / "skin.png";
  fs::path bad = dir / "notes.png";
  std::ofstream(good, std::ios::binary) << pngBytes(40, 20);
  std::ofstream(bad, std::ios::binary) << "hello";

  Texture texture(4, 4, "skin");
  ASSERT_TRUE(ImageLoader::loadIntoTexture(texture, good.string(), 16, /*mipmaps=*/false));
  EXPECT_EQ(texture.width(), 16);
  EXPECT_EQ(texture.height(), 8);
  EXPECT_FALSE(texture.mipmaps());
  auto revision = texture.revision();

  for (const fs::path& p : {bad, dir / "missing.png"}) {
    LogCapture log;
    EXPECT_FALSE(ImageLoader::loadIntoTexture(texture, p.string(), 16));
    EXPECT_TRUE(log.containsSubstring("Image '" + p.string() + "': ")) << p;
    EXPECT_EQ(texture.width(), 16);
    EXPECT_EQ(texture.revision(), revision);
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace eng::test
