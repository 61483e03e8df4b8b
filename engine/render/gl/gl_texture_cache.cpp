/*
 * Mirrors textures and render targets as GL objects, made on demand. get() compares the revision
 * stored in an entry with the texture's own and runs upload() when they differ, so an unchanged
 * texture costs one map lookup. setSizeLimit() uses the same check: it zeroes the stored revisions
 * and leaves the work to the next get(). The GL calls need a current context, including those made
 * from the destructor.
 */
#include "engine/render/gl/gl_texture_cache.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/render/texture.h"

namespace eng::gl {

GlTextureCache::~GlTextureCache() {
  releaseAll();
}

const GlTexture& GlTextureCache::get(const Texture& t, bool& uploaded) {
  uploaded = false;
  // A new id gets a default entry with revision 0, which differs from any non-zero revision and so
  // triggers the first upload. The returned reference survives later insertions, as unordered_map
  // does not move its elements, but not a release of this id.
  GlTexture& g = textures_[t.id()];
  if (g.revision != t.revision()) {
    upload(t, g);
    g.revision = t.revision();
    uploaded = true;
  }
  return g;
}

void GlTextureCache::setSizeLimit(int limit) {
  limit = std::clamp(limit, 0, 3);
  if (limit == sizeLimit_) return;
  sizeLimit_ = limit;
  for (auto& [id, g] : textures_) g.revision = 0;
}

namespace {
// Halves an RGBA8 image (box filter over 2 × 2 texels) into `out`.
void halve(const uint32_t* in, int w, int h, std::vector<uint32_t>& out) {
  // An odd last column or row is dropped: 5 × 4 becomes 2 × 2.
  const int hw = w / 2, hh = h / 2;
  std::vector<uint32_t> next(static_cast<size_t>(hw) * hh);
  for (int y = 0; y < hh; ++y) {
    for (int x = 0; x < hw; ++x) {
      const uint32_t p[4] = {in[(2 * y) * w + 2 * x], in[(2 * y) * w + 2 * x + 1],
                             in[(2 * y + 1) * w + 2 * x], in[(2 * y + 1) * w + 2 * x + 1]};
      uint32_t v = 0;
      for (int c = 0; c < 4; ++c) {
        // Starting at 2 rounds the division by 4 to nearest: channel values 10, 10, 11, 11 give 44
        // / 4 = 11, where plain truncation would give 10.
        uint32_t sum = 2;
        for (uint32_t q : p) sum += (q >> (8 * c)) & 0xffu;
        v |= (sum / 4) << (8 * c);
      }
      next[static_cast<size_t>(y) * hw + x] = v;
    }
  }
  // Swapped only after the loops, because `in` may point into `out`'s own storage.
  out.swap(next);
}
}  // namespace

void GlTextureCache::upload(const Texture& t, GlTexture& g) {
  // Halvings under the size limit: mipmapped textures only (interface art stays sharp).
  int halvings = 0;
  if (!t.isRenderTarget() && t.mipmaps()) {
    // Stops at the limit or before either side falls below 4. With limit 3, a 64 × 16 texture is
    // halved twice, to 16 × 4; a third halving would leave a height of 2.
    while (halvings < sizeLimit_ && (t.width() >> (halvings + 1)) >= 4 &&
           (t.height() >> (halvings + 1)) >= 4)
      ++halvings;
  }
  // The halvings count too: a new limit changes the stored image's size although the texture's own
  // size is the same.
  const bool sizeChanged = g.width != t.width() || g.height != t.height() || g.halvings != halvings;
  // Resets the names to 0, so the blocks below build a new texture, framebuffer and depth buffer.
  // At an unchanged size the target keeps its objects and contents, and just the sampling
  // parameters are set again.
  if (t.isRenderTarget() && sizeChanged) destroy(g);
  if (!g.texture) glGenTextures(1, &g.texture);
  glBindTexture(GL_TEXTURE_2D, g.texture);
  if (t.isRenderTarget()) {
    if (!g.framebuffer) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t.width(), t.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   nullptr);
      glGenFramebuffers(1, &g.framebuffer);
      glBindFramebuffer(GL_FRAMEBUFFER, g.framebuffer);
      glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, g.texture, 0);
      if (t.depthBits() > 0) {
        glGenRenderbuffers(1, &g.depth);
        glBindRenderbuffer(GL_RENDERBUFFER, g.depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, t.width(), t.height());
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, g.depth);
      }
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::error("Renderer: render target '" + t.name() + "' is incomplete");
      }
      // Creating a target ends with framebuffer 0 bound, so a caller must bind its own target
      // after get().
      glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
  } else {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    const void* pixels = t.pixels32().data();
    int w = t.width(), h = t.height();
    for (int i = 0; i < halvings; ++i) {
      // The first pass reads the texture's pixels, later ones the previous result. `pixels` is
      // taken again after each pass because the swap replaces the staging buffer.
      halve(i == 0 ? reinterpret_cast<const uint32_t*>(t.pixels32().data()) : staging_.data(), w, h,
            staging_);
      w /= 2;
      h /= 2;
      pixels = staging_.data();
    }
    if (sizeChanged) {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    } else {
      // Same size as the existing storage, so the texels are overwritten without a new allocation.
      glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    }
    if (t.mipmaps()) glGenerateMipmap(GL_TEXTURE_2D);
  }
  // A mipmap minifying filter on a texture without a mipmap chain would make it incomplete for
  // sampling, so such textures use the magnifying filter for both.
  const bool mips = t.mipmaps() && !t.isRenderTarget();
  GLint mag = t.filterMode() == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
  GLint min = mag;
  if (mips) {
    min = t.filterMode() == FilterMode::Point      ? GL_NEAREST_MIPMAP_NEAREST
          : t.filterMode() == FilterMode::Bilinear ? GL_LINEAR_MIPMAP_NEAREST
                                                   : GL_LINEAR_MIPMAP_LINEAR;
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
  GLint wrap = t.wrapMode() == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  if (mips && epoxy_has_gl_extension("GL_EXT_texture_filter_anisotropic")) {
    float level = static_cast<float>(std::max({1, t.anisoLevel(), minAniso_}));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, level);
  }
  g.width = t.width();
  g.height = t.height();
  g.halvings = halvings;
}

void GlTextureCache::destroy(GlTexture& g) {
  if (g.framebuffer) glDeleteFramebuffers(1, &g.framebuffer);
  if (g.depth) glDeleteRenderbuffers(1, &g.depth);
  if (g.texture) glDeleteTextures(1, &g.texture);
  g = GlTexture{};
}

void GlTextureCache::release(uint64_t id) {
  auto it = textures_.find(id);
  // An id that has no entry here is ignored.
  if (it == textures_.end()) return;
  destroy(it->second);
  textures_.erase(it);
}

void GlTextureCache::releaseAll() {
  for (auto& [id, g] : textures_) destroy(g);
  textures_.clear();
}

}  // namespace eng::gl
