// bus_skygen draws the night sky's star field as an equirectangular panorama (longitude across,
// latitude down; the top row is the zenith, the middle row the horizon). The stars come from a
// seeded hash, so the image is the same on every run and machine.
//
//   bus_skygen <output.png>
#ifndef BUS_STB_LINKED
#define STB_IMAGE_WRITE_IMPLEMENTATION
#endif
#include <stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

constexpr int kWidth = 2048;
constexpr int kHeight = 1024;
constexpr int kStars = 5200;
constexpr float kPi = 3.14159265358979f;

// PCG32: a small generator with a fixed output on every platform.
struct Pcg {
  uint64_t state = 0x853c49e6748fea9bULL;
  uint32_t next() {
    const uint64_t old = state;
    state = old * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    const auto rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32 - rot) & 31));
  }
  float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
};

struct Pixel {
  float r, g, b;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: bus_skygen <output.png>\n");
    return 2;
  }
  std::vector<Pixel> sky(static_cast<size_t>(kWidth) * kHeight);
  // Background: deep blue at the zenith, a faint lighter haze at the horizon, dark ground.
  for (int y = 0; y < kHeight; ++y) {
    const float latitude = (0.5f - (static_cast<float>(y) + 0.5f) / kHeight) * kPi;  // +up
    const float up = std::sin(latitude);
    Pixel p{};
    if (up >= 0) {
      const float haze = std::pow(1.0f - up, 4.0f);
      p = {0.010f + 0.030f * haze, 0.014f + 0.036f * haze, 0.035f + 0.045f * haze};
    } else {
      p = {0.012f, 0.012f, 0.016f};
    }
    for (int x = 0; x < kWidth; ++x) sky[static_cast<size_t>(y) * kWidth + x] = p;
  }
  // Stars, uniform over the upper half of the sphere, a few bright ones among many faint.
  Pcg rng;
  for (int i = 0; i < kStars; ++i) {
    const float longitude = rng.unit() * 2.0f * kPi;
    const float up = rng.unit();  // uniform in sin(latitude) = uniform over the sphere's area
    const float latitude = std::asin(up);
    const float magnitude = std::pow(rng.unit(), 6.0f);  // mostly faint
    const float warmth = rng.unit();
    const float fade = std::clamp(up * 6.0f, 0.0f, 1.0f);  // hazed out near the horizon
    const float brightness = (0.25f + 0.75f * magnitude) * fade;
    const Pixel tint{0.85f + 0.15f * warmth, 0.9f, 1.0f - 0.15f * warmth};
    const float cx = longitude / (2.0f * kPi) * kWidth;
    const float cy = (0.5f - latitude / kPi) * kHeight;
    // Near the zenith a pixel covers less longitude: widen the star there so it stays round.
    const float stretch = 1.0f / std::max(std::cos(latitude), 0.05f);
    const float radius = 0.6f + 1.1f * magnitude;
    const int reachX = static_cast<int>(std::ceil(radius * 2.0f * stretch));
    const int reachY = static_cast<int>(std::ceil(radius * 2.0f));
    for (int dy = -reachY; dy <= reachY; ++dy)
      for (int dx = -reachX; dx <= reachX; ++dx) {
        const int px = (static_cast<int>(cx) + dx + kWidth) % kWidth;
        const int py = static_cast<int>(cy) + dy;
        if (py < 0 || py >= kHeight) continue;
        const float ex = (static_cast<float>(static_cast<int>(cx) + dx) + 0.5f - cx) / stretch;
        const float ey = static_cast<float>(py) + 0.5f - cy;
        const float fall = std::exp(-(ex * ex + ey * ey) / (radius * radius));
        Pixel& p = sky[static_cast<size_t>(py) * kWidth + px];
        p.r += tint.r * brightness * fall;
        p.g += tint.g * brightness * fall;
        p.b += tint.b * brightness * fall;
      }
  }
  std::vector<unsigned char> bytes(sky.size() * 3);
  for (size_t i = 0; i < sky.size(); ++i) {
    bytes[i * 3 + 0] =
        static_cast<unsigned char>(std::lround(std::clamp(sky[i].r, 0.0f, 1.0f) * 255));
    bytes[i * 3 + 1] =
        static_cast<unsigned char>(std::lround(std::clamp(sky[i].g, 0.0f, 1.0f) * 255));
    bytes[i * 3 + 2] =
        static_cast<unsigned char>(std::lround(std::clamp(sky[i].b, 0.0f, 1.0f) * 255));
  }
  if (!stbi_write_png(argv[1], kWidth, kHeight, 3, bytes.data(), kWidth * 3)) {
    std::fprintf(stderr, "bus_skygen: could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
