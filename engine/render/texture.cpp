/*
 * Keeps a texture's pixels and settings on the CPU and signals changes through a revision counter.
 * Setting changes, resize() and image loads bump the revision themselves, while setPixel() and
 * setPixels32() only edit the buffer, so a batch of writes must end with apply(). Both loaders end
 * in setFromImage(), which flips rows to the bottom-up layout. A render target keeps an empty
 * pixel buffer, which is why the pixel methods test for it before touching pixels_.
 */
#include "engine/render/texture.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/render/gpu_resource.h"

namespace eng {

namespace {
// Halves an image with a 2x2 box filter (odd edges repeat the last pixel).
PixelImage halve(const PixelImage& src) {
  // A side of 1 stays 1, and the clamped coordinates then read its pixel twice: for width 1, dx =
  // 1 gives min(1, 0) = 0.
  PixelImage dst;
  dst.width = std::max(1, src.width / 2);
  dst.height = std::max(1, src.height / 2);
  dst.pixels.resize(static_cast<size_t>(dst.width) * dst.height);
  for (int y = 0; y < dst.height; ++y) {
    for (int x = 0; x < dst.width; ++x) {
      int sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy) {
        for (int dx = 0; dx < 2; ++dx) {
          Color32 p =
              src.at(std::min(2 * x + dx, src.width - 1), std::min(2 * y + dy, src.height - 1));
          sum[0] += p.r;
          sum[1] += p.g;
          sum[2] += p.b;
          sum[3] += p.a;
        }
      }
      // Adding 2 before dividing by 4 rounds to nearest: a sum of 2 gives 1, and the largest sum,
      // 1020, gives 255, so the cast cannot overflow.
      dst.pixels[static_cast<size_t>(y) * dst.width + x] = {
          static_cast<uint8_t>((sum[0] + 2) / 4), static_cast<uint8_t>((sum[1] + 2) / 4),
          static_cast<uint8_t>((sum[2] + 2) / 4), static_cast<uint8_t>((sum[3] + 2) / 4)};
    }
  }
  return dst;
}
}  // namespace

Texture::Texture(int width, int height, std::string name)
    : id_(GpuResourceRegistry::nextId()),
      name_(std::move(name)),
      width_(std::max(1, width)),
      height_(std::max(1, height)) {
  // Uses the clamped members, not the arguments, and widens before multiplying so that large sizes
  // do not overflow int.
  pixels_.assign(static_cast<size_t>(width_) * height_, Color32{});
}

std::shared_ptr<Texture> Texture::createRenderTarget(int width, int height, int depthBits,
                                                     std::string name) {
  // Built at 1 x 1 and given its real size afterwards, so no full-size CPU buffer is allocated for
  // pixels that live on the GPU.
  auto t = std::make_shared<Texture>(1, 1, std::move(name));
  t->renderTarget_ = true;
  t->depthBits_ = std::max(0, depthBits);
  t->mipmaps_ = false;
  t->wrap_ = WrapMode::Clamp;
  t->width_ = std::max(1, width);
  t->height_ = std::max(1, height);
  t->pixels_.clear();
  return t;
}

Texture::~Texture() {
  GpuResourceRegistry::release(id_);
}

// The copy takes its own id because each destructor releases the id it holds. Its revision starts
// again at 1.
Texture::Texture(const Texture& other)
    : id_(GpuResourceRegistry::nextId()),
      name_(other.name_),
      width_(other.width_),
      height_(other.height_),
      depthBits_(other.depthBits_),
      renderTarget_(other.renderTarget_),
      filter_(other.filter_),
      wrap_(other.wrap_),
      mipmaps_(other.mipmaps_),
      aniso_(other.aniso_),
      pixels_(other.pixels_) {}

void Texture::setFilterMode(FilterMode f) {
  if (f != filter_) {
    filter_ = f;
    ++revision_;
  }
}

void Texture::setWrapMode(WrapMode w) {
  if (w != wrap_) {
    wrap_ = w;
    ++revision_;
  }
}

void Texture::setMipmaps(bool on) {
  // A render target keeps the mipmaps-off setting made at creation.
  if (renderTarget_) return;
  if (on != mipmaps_) {
    mipmaps_ = on;
    ++revision_;
  }
}

void Texture::setAnisoLevel(int level) {
  // Clamping comes before the comparison, so asking for 20 when the level is already 16 does not
  // bump the revision.
  level = std::clamp(level, 0, 16);
  if (level != aniso_) {
    aniso_ = level;
    ++revision_;
  }
}

void Texture::setPixel(int x, int y, Color c) {
  if (renderTarget_) {
    Log::warning("Texture '" + name_ + "': a render target has no pixels to write");
    return;
  }
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y) * width_ + x] = Color32::fromColor(c);
}

Color Texture::getPixel(int x, int y) const {
  if (renderTarget_ || x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear;
  return pixels_[static_cast<size_t>(y) * width_ + x].toColor();
}

Color Texture::getPixelBilinear(float u, float v) const {
  if (renderTarget_ || pixels_.empty()) return Color::clear;
  // Pixel centres lie at half steps, hence the 0.5. With width 4, u = 0.5 gives fx = 1.5, an even
  // blend of columns 1 and 2; u = 1 gives 3.5, clamped to 3, so both samples come from the last
  // column.
  float fx = std::clamp(u * width_ - 0.5f, 0.0f, static_cast<float>(width_ - 1));
  float fy = std::clamp(v * height_ - 0.5f, 0.0f, static_cast<float>(height_ - 1));
  int x0 = static_cast<int>(fx), y0 = static_cast<int>(fy);
  int x1 = std::min(x0 + 1, width_ - 1), y1 = std::min(y0 + 1, height_ - 1);
  float tx = fx - x0, ty = fy - y0;
  Color a = lerp(getPixel(x0, y0), getPixel(x1, y0), tx);
  Color b = lerp(getPixel(x0, y1), getPixel(x1, y1), tx);
  return lerp(a, b, ty);
}

void Texture::setPixels32(std::span<const Color32> pixels) {
  if (renderTarget_) {
    Log::warning("Texture '" + name_ + "': a render target has no pixels to write");
    return;
  }
  if (pixels.size() != pixels_.size()) {
    Log::warning("Texture '" + name_ + "': setPixels32 got " + std::to_string(pixels.size()) +
                 " pixels for a " + std::to_string(width_) + " x " + std::to_string(height_) +
                 " texture; ignored");
    return;
  }
  std::copy(pixels.begin(), pixels.end(), pixels_.begin());
}

void Texture::apply() {
  ++revision_;
}

void Texture::resize(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  // Old pixels are dropped even if the size stays the same. A render target only records the new
  // size and revision.
  if (!renderTarget_) pixels_.assign(static_cast<size_t>(width_) * height_, Color32{});
  ++revision_;
}

void Texture::setFromImage(const PixelImage& image) {
  if (renderTarget_ || image.empty()) return;
  width_ = image.width;
  height_ = image.height;
  pixels_.resize(static_cast<size_t>(width_) * height_);
  for (int y = 0; y < height_; ++y) {
    // Row y comes from image row height - 1 - y: with height 3, row 0 takes image row 2.
    std::copy_n(image.pixels.begin() + static_cast<ptrdiff_t>(height_ - 1 - y) * width_, width_,
                pixels_.begin() + static_cast<ptrdiff_t>(y) * width_);
  }
  ++revision_;
}

PixelImage Texture::toImage() const {
  PixelImage img;
  if (renderTarget_) return img;
  img.width = width_;
  img.height = height_;
  img.pixels.resize(pixels_.size());
  for (int y = 0; y < height_; ++y) {
    std::copy_n(pixels_.begin() + static_cast<ptrdiff_t>(height_ - 1 - y) * width_, width_,
                img.pixels.begin() + static_cast<ptrdiff_t>(y) * width_);
  }
  return img;
}

bool Texture::loadImage(std::span<const uint8_t> bytes) {
  if (renderTarget_) {
    Log::warning("Texture '" + name_ + "': cannot load an image into a render target");
    return false;
  }
  // Decoding into a local image leaves the texture untouched on failure.
  PixelImage img;
  if (!img.decode(bytes)) return false;
  setFromImage(img);
  return true;
}

bool Texture::loadFile(const std::string& path, int maxSize) {
  if (renderTarget_) {
    Log::warning("Texture '" + name_ + "': cannot load an image into a render target");
    return false;
  }
  PixelImage img;
  if (!img.loadFile(path)) return false;
  while (maxSize > 0 && (img.width > maxSize || img.height > maxSize)) img = halve(img);
  // With maxSize 1024, a 4096 x 1024 image has been halved twice by now, to 1024 x 256. The path
  // becomes the name only if none was set.
  setFromImage(img);
  if (name_.empty()) name_ = path;
  return true;
}

}  // namespace eng
