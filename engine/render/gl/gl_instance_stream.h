#pragma once
// Per-instance data of the draws of one pass (the object's matrix and its normal matrix),
// streamed into one buffer that every draw reads from: a draw of N identical objects is one
// instanced draw over N consecutive entries, a single object one entry.
#include <epoxy/gl.h>

#include <vector>

#include "engine/math/types.h"

namespace eng::gl {

// Attribute slots of the per-instance data: the object matrix (4 columns) then the normal
// matrix (3 columns), clear of the mesh attributes (0 … 3) and the bone slots (14, 15).
inline constexpr GLuint kInstanceModelAttribute = 4;
inline constexpr GLuint kInstanceNormalAttribute = 8;

class GlInstanceStream {
 public:
  ~GlInstanceStream();
  // Starts a new set of entries (the previous upload stays with the draws that used it).
  void clear() { staging_.clear(); }
  // Appends an entry; returns its index. The normal matrix is only computed when asked (the
  // shadow pass needs none).
  int add(const Mat4& model, bool withNormals);
  int size() const { return static_cast<int>(staging_.size()); }
  // Sends the entries to the buffer, in fresh storage so that earlier draws keep theirs.
  void upload();
  // Points the instance attributes of the bound vertex array at entries from `first` on.
  void bind(int first);

 private:
  struct Entry {
    float model[16];
    float normal[9];
  };
  GLuint buffer_ = 0;
  std::vector<Entry> staging_;
};

}  // namespace eng::gl
