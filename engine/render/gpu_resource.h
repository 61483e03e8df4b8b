#pragma once
// Identity of CPU-side resources (meshes, textures) that a GPU backend mirrors. Each resource
// carries a process-unique id and a revision that moves on with every change, so that a
// backend uploads lazily and only what changed. When a resource dies its id is queued here
// and the live backend frees the matching GPU objects at its next frame.
#include <cstdint>
#include <vector>

namespace eng {

class GpuResourceRegistry {
 public:
  // A fresh id, never 0 and never reused.
  static uint64_t nextId();
  // Called by resource destructors. Ignored unless a backend is collecting.
  static void release(uint64_t id);
  // A GPU backend turns collection on while it lives.
  static void setCollecting(bool collecting);
  // Moves the queued ids into `out` (cleared first) and empties the queue.
  static void drainReleased(std::vector<uint64_t>& out);
};

}  // namespace eng
