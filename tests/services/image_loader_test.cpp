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
