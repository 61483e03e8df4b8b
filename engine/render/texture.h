#pragma once
// A texture: either CPU-writable RGBA8 pixels that the GPU backend mirrors after apply(), or a
// render target that cameras draw into (its pixels live on the GPU only).
//
// Pixel (x, y) counts from the bottom-left corner, and texture coordinate (0, 0) is that corner,
// for pixel textures and render targets alike. PixelImage files (rows from the top) are flipped on
// the way in.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/render/image.h"

namespace eng {

enum class FilterMode { Point, Bilinear, Trilinear };
enum class WrapMode { Repeat, Clamp };

class Texture {
 public:
  static constexpr const char* kAssetKind = "Texture";
  // A pixel texture of the given size, all pixels transparent black. Sizes below 1 become 1.
  Texture(int width, int height, std::string name = {});
  // A render target with a colour buffer and, when depthBits > 0, a depth buffer.
  static std::shared_ptr<Texture> createRenderTarget(int width, int height, int depthBits = 24,
                                                     std::string name = {});
  ~Texture();
  // A copy is a separate pixel texture with the same pixels (a render target copies settings
  // only).
  Texture(const Texture& other);
  Texture& operator=(const Texture&) = delete;

  uint64_t id() const { return id_; }
  // Moves on whenever the GPU copy is out of date (apply, resize, settings).
  uint64_t revision() const { return revision_; }

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int width() const { return width_; }
  int height() const { return height_; }
  bool isRenderTarget() const { return renderTarget_; }
  int depthBits() const { return depthBits_; }

  FilterMode filterMode() const { return filter_; }
  void setFilterMode(FilterMode f);
  WrapMode wrapMode() const { return wrap_; }
  void setWrapMode(WrapMode w);
  bool mipmaps() const { return mipmaps_; }
  void setMipmaps(bool on);
  int anisoLevel() const { return aniso_; }
  void setAnisoLevel(int level);

  // Pixel access. Out-of-range coordinates are ignored on write and read as transparent black.
  // Render targets have no CPU pixels: writes are ignored with a warning.
  void setPixel(int x, int y, Color c);
  Color getPixel(int x, int y) const;
  // Bilinear read at texture coordinates, clamped to the edges.
  Color getPixelBilinear(float u, float v) const;
  void setPixels32(std::span<const Color32> pixels);
  std::span<const Color32> pixels32() const { return pixels_; }
  // Marks the pixels as changed so that the next frame uploads them.
  void apply();

  // Changes the size; pixels are cleared. Render targets are re-created by the backend.
  void resize(int width, int height);
  // Replaces size and pixels with a decoded image (rows from the top, flipped here).
  // On failure the texture is unchanged and false is returned.
  bool loadImage(std::span<const uint8_t> bytes);
  // Loads an image file; larger images are halved until they fit `maxSize` (0 = no limit).
  bool loadFile(const std::string& path, int maxSize = 0);
  // Takes a picture whose rows run from the top.
  void setFromImage(const PixelImage& image);
  // The pixels as an image with rows from the top.
  PixelImage toImage() const;

 private:
  uint64_t id_;
  uint64_t revision_ = 1;
  std::string name_;
  int width_ = 1;
  int height_ = 1;
  int depthBits_ = 0;
  bool renderTarget_ = false;
  FilterMode filter_ = FilterMode::Bilinear;
  WrapMode wrap_ = WrapMode::Repeat;
  bool mipmaps_ = true;
  int aniso_ = 1;
  std::vector<Color32> pixels_;  // width * height, row 0 at the bottom
};

}  // namespace eng
