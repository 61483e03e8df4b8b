/*
 * Collects one matrix entry per object on the CPU, sends them all in one go, and points the vertex
 * attributes at a chosen run of them. The order is clear(), add(), upload(), then bind() before
 * each draw, with the target vertex array already bound.
 */
#include "engine/render/gl/gl_instance_stream.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>

namespace eng::gl {

GlInstanceStream::~GlInstanceStream() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
}

int GlInstanceStream::add(const Mat4& model, bool withNormals) {
  Entry e;
  std::memcpy(e.model, glm::value_ptr(model), sizeof(e.model));
  if (withNormals) {
    // The inverse transpose keeps normals perpendicular under uneven scale: stretching x by 2
    // scales a normal's x by 0.5.
    const glm::mat3 n = glm::transpose(glm::inverse(glm::mat3(model)));
    std::memcpy(e.normal, glm::value_ptr(n), sizeof(e.normal));
  } else {
    std::memset(e.normal, 0, sizeof(e.normal));
  }
  staging_.push_back(e);
  return static_cast<int>(staging_.size()) - 1;
}

void GlInstanceStream::upload() {
  if (!buffer_) glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  // Never empty: a draw always finds an entry behind its attributes.
  const size_t n = std::max<size_t>(staging_.size(), 1);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(n * sizeof(Entry)),
               staging_.empty() ? nullptr : staging_.data(), GL_STREAM_DRAW);
}

// The start index is folded into the attribute pointers, so each run needs its own bind. An entry
// is 25 floats, or 100 bytes: with `first` 3, the second normal column starts at 300 + 64 + 12 =
// 376.
void GlInstanceStream::bind(int first) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const GLsizei stride = sizeof(Entry);
  const size_t base = static_cast<size_t>(first) * sizeof(Entry);
  for (GLuint c = 0; c < 4; ++c) {
    const GLuint slot = kInstanceModelAttribute + c;
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(
        slot, 4, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<void*>(base + offsetof(Entry, model) + c * 4 * sizeof(float)));
    // A divisor of 1 advances the attribute once per instance instead of once per vertex.
    glVertexAttribDivisor(slot, 1);
  }
  for (GLuint c = 0; c < 3; ++c) {
    const GLuint slot = kInstanceNormalAttribute + c;
    glEnableVertexAttribArray(slot);
    glVertexAttribPointer(
        slot, 3, GL_FLOAT, GL_FALSE, stride,
        reinterpret_cast<void*>(base + offsetof(Entry, normal) + c * 3 * sizeof(float)));
    glVertexAttribDivisor(slot, 1);
  }
}

}  // namespace eng::gl
