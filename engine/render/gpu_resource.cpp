/*
 * Hands out ids from a counter starting at 1 and, while collection is on, queues released ones
 * until drainReleased() swaps them out; turning collection off discards the queue.
 */
#include "engine/render/gpu_resource.h"

namespace eng {
namespace {
uint64_t gNextId = 1;
bool gCollecting = false;
std::vector<uint64_t>& queue() {
  static std::vector<uint64_t> q;
  return q;
}
}  // namespace

uint64_t GpuResourceRegistry::nextId() {
  return gNextId++;
}

void GpuResourceRegistry::release(uint64_t id) {
  if (gCollecting) queue().push_back(id);
}

void GpuResourceRegistry::setCollecting(bool collecting) {
  gCollecting = collecting;
  if (!collecting) queue().clear();
}

void GpuResourceRegistry::drainReleased(std::vector<uint64_t>& out) {
  out.clear();
  out.swap(queue());
}

}  // namespace eng
