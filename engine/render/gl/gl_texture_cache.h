#pragma once
// GPU copies of textures and render targets, keyed by texture id.
#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace eng {
class Texture;
}

namespace eng::gl {

struct GlTexture {
  GLuint texture = 0;
  GLuint framebuffer = 0;  // render targets only
  GLuint depth = 0;        // render targets with depth
  int width = 0;           // the texture's own size (texels); uploaded smaller under a size limit
  int height = 0;
  int halvings = 0;  // how many times the uploaded image was halved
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
  // The quality's texture limit: mipmapped textures are uploaded at 1 / 2^limit of their size
  // (never below 4 texels a side). A change re-uploads them.
  void setSizeLimit(int limit);

 private:
  void upload(const Texture& t, GlTexture& g);
  void destroy(GlTexture& g);

  std::unordered_map<uint64_t, GlTexture> textures_;
  std::vector<uint32_t> staging_;  // a halved image
  int minAniso_ = 0;
  int sizeLimit_ = 0;
};

}  // namespace eng::gl
