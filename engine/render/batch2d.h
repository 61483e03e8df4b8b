#pragma once
// Screen-space 2D geometry for the user interface: textured, coloured triangles in pixel
// coordinates with the origin at the top-left corner and y growing downwards, grouped into
// commands that share a texture and a clip rectangle. The UI layer fills it; a renderer draws
// it over a frame. Clearing keeps the storage, so refilling it each frame does not allocate.
#include <cstdint>
#include <vector>

#include "engine/math/types.h"
#include "engine/render/image.h"

namespace eng {

class Texture;

struct Vertex2D {
  Vec2 position;  // pixels, top-left origin
  Vec2 uv;        // texture coordinates, (0, 0) at the texture's bottom-left
  Color32 color;
};

struct DrawCommand2D {
  const Texture* texture = nullptr;  // null draws plain colour
  uint32_t firstIndex = 0;
  uint32_t indexCount = 0;
  bool clipped = false;
  Rect clip;  // pixels, top-left origin, used when clipped
};

class Batch2D {
 public:
  void clear();
  bool empty() const { return indices_.empty(); }

  // Starts a new command when texture or clip differ from the last one.
  void setTexture(const Texture* texture);
  void setClip(const Rect* clip);

  uint32_t addVertex(const Vertex2D& v);
  void addTriangle(uint32_t a, uint32_t b, uint32_t c);
  // An axis-aligned quad; uvRect gives the texture area (u, v of the bottom-left, sizes).
  void addQuad(const Rect& rect, const Rect& uvRect, Color32 color);
  // A quad from four arbitrary corners (top-left, top-right, bottom-right, bottom-left).
  void addQuad(const Vec2 corners[4], const Vec2 uvs[4], Color32 color);

  const std::vector<Vertex2D>& vertices() const { return vertices_; }
  const std::vector<uint32_t>& indices() const { return indices_; }
  const std::vector<DrawCommand2D>& commands() const { return commands_; }

 private:
  DrawCommand2D& current();

  std::vector<Vertex2D> vertices_;
  std::vector<uint32_t> indices_;
  std::vector<DrawCommand2D> commands_;
  const Texture* texture_ = nullptr;
  bool clipped_ = false;
  Rect clip_;
};

}  // namespace eng
