#pragma once
// GPU copies of textures and render targets, keyed by texture id.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

namespace eng {
class Texture;
}

namespace eng::gl {

struct GlTexture {
  GLuint texture = 0;
  GLuint framebuffer = 0;  // render targets only
  GLuint depth = 0;        // render targets with depth
  int width = 0;
  int height = 0;
  uint64_t revision = 0;
};

class GlTextureCache {
 public:
  ~GlTextureCache();
  // The up-to-date GPU texture (uploaded or re-created when the revision moved on); `uploaded`
  // tells whether this call uploaded.
  const GlTexture& get(const Texture& texture, bool& uploaded);
  void release(uint64_t id);
  void releaseAll();
  // Anisotropic filtering applied on top of each texture's own level: 0 = per texture,
  // otherwise at least this level (the "forced" quality setting).
  void setMinimumAniso(int level) { minAniso_ = level; }

 private:
  void upload(const Texture& t, GlTexture& g);
  void destroy(GlTexture& g);

  std::unordered_map<uint64_t, GlTexture> textures_;
  int minAniso_ = 0;
};

}  // namespace eng::gl
