/*
 * Collects vertices and indices for 2D drawing and splits the indices into commands. setTexture()
 * and setClip() only store state; addTriangle() compares it with the last command through
 * current(), so state changes without a triangle between them produce no command.
 */
#include "engine/render/batch2d.h"

namespace eng {

void Batch2D::clear() {
  vertices_.clear();
  indices_.clear();
  commands_.clear();
  texture_ = nullptr;
  clipped_ = false;
}

void Batch2D::setTexture(const Texture* texture) {
  texture_ = texture;
}

void Batch2D::setClip(const Rect* clip) {
  clipped_ = clip != nullptr;
  if (clip) clip_ = *clip;
}

DrawCommand2D& Batch2D::current() {
  if (!commands_.empty()) {
    DrawCommand2D& last = commands_.back();
    // clip_ keeps its old rectangle while clipping is off, so it counts only when clipped.
    if (last.texture == texture_ && last.clipped == clipped_ && (!clipped_ || last.clip == clip_)) {
      return last;
    }
  }
  DrawCommand2D c;
  c.texture = texture_;
  c.firstIndex = static_cast<uint32_t>(indices_.size());
  c.clipped = clipped_;
  c.clip = clip_;
  commands_.push_back(c);
  return commands_.back();
}

uint32_t Batch2D::addVertex(const Vertex2D& v) {
  vertices_.push_back(v);
  return static_cast<uint32_t>(vertices_.size() - 1);
}

void Batch2D::addTriangle(uint32_t a, uint32_t b, uint32_t c) {
  // Must precede the insert, because a new command takes its firstIndex from the current size of
  // indices_.
  DrawCommand2D& cmd = current();
  indices_.insert(indices_.end(), {a, b, c});
  cmd.indexCount += 3;
}

void Batch2D::addQuad(const Rect& r, const Rect& uv, Color32 color) {
  const Vec2 corners[4] = {{r.x, r.y}, {r.xMax(), r.y}, {r.xMax(), r.yMax()}, {r.x, r.yMax()}};
  const Vec2 uvs[4] = {{uv.x, uv.yMax()}, {uv.xMax(), uv.yMax()}, {uv.xMax(), uv.y}, {uv.x, uv.y}};
  addQuad(corners, uvs, color);
}

void Batch2D::addQuad(const Vec2 corners[4], const Vec2 uvs[4], Color32 color) {
  uint32_t base = static_cast<uint32_t>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({corners[i], uvs[i], color});
  // With base 4 the two triangles are 4, 5, 6 and 4, 6, 7.
  addTriangle(base, base + 1, base + 2);
  addTriangle(base, base + 2, base + 3);
}

}  // namespace eng
