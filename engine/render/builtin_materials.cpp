/*
 * Builds the shared fallback texture and materials in function-local statics, each on its first
 * call; particle() also triggers softDisc() for its texture, while line() and sprite() set only a
 * shader and a name.
 */
#include "engine/render/builtin_materials.h"

#include <algorithm>
#include <cmath>

namespace eng {

const std::shared_ptr<Texture>& BuiltinMaterials::softDisc() {
  static const std::shared_ptr<Texture> tex = [] {
    constexpr int kSize = 32;
    auto t = std::make_shared<Texture>(kSize, kSize, "Default-Particle");
    for (int y = 0; y < kSize; ++y) {
      for (int x = 0; x < kSize; ++x) {
        // Maps pixel centres into -1 to 1: column 0 gives -0.96875 and column 31 gives 0.96875, so
        // the disc is symmetric.
        float dx = (x + 0.5f) / kSize * 2.0f - 1.0f, dy = (y + 0.5f) / kSize * 2.0f - 1.0f;
        float r = std::sqrt(dx * dx + dy * dy);
        // In the corners r reaches about 1.37; the clamp keeps alpha at 0 there.
        float a = std::clamp(1.0f - r, 0.0f, 1.0f);
        // Smooths the fade so that it levels out at centre and rim; 0.5 stays 0.5.
        t->setPixel(x, y, {1, 1, 1, a * a * (3.0f - 2.0f * a)});
      }
    }
    t->setWrapMode(WrapMode::Clamp);
    t->apply();
    return t;
  }();
  return tex;
}

const std::shared_ptr<Material>& BuiltinMaterials::particle() {
  static const std::shared_ptr<Material> m = [] {
    auto mat =
        std::make_shared<Material>(Shader::find("Particles/Alpha Blended"), "Default-Particle");
    mat->setMainTexture(softDisc());
    return mat;
  }();
  return m;
}

const std::shared_ptr<Material>& BuiltinMaterials::line() {
  static const std::shared_ptr<Material> m =
      std::make_shared<Material>(Shader::find("Lines"), "Default-Line");
  return m;
}

const std::shared_ptr<Material>& BuiltinMaterials::sprite() {
  static const std::shared_ptr<Material> m =
      std::make_shared<Material>(Shader::find("Sprites/Default"), "Sprites-Default");
  return m;
}

}  // namespace eng
