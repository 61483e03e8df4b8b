/*
 * Keeps the table through which handles find their objects. An Object takes a slot when
 * constructed and returns it when destroyed, and freed slots are reused before the table grows.
 * The generation tells successive users of a slot apart.
 */
#include "engine/core/object.h"

#include <vector>

namespace eng {
namespace {
struct Slot {
  Object* object = nullptr;
  // Starts at 1, so a generation of 0 matches no slot.
  uint32_t generation = 1;
};
// Slot 0 is the null handle and never used.
std::vector<Slot>& slots() {
  static std::vector<Slot> s(1);
  return s;
}
std::vector<uint32_t>& freeSlots() {
  static std::vector<uint32_t> f;
  return f;
}
uint32_t gLive = 0;
}  // namespace

Object::Object() {
  HandleTable::allocate(this, slot_, generation_);
}
Object::~Object() {
  HandleTable::release(slot_);
}

Object* HandleTable::resolve(uint32_t slot, uint32_t generation) {
  auto& s = slots();
  if (slot >= s.size()) return nullptr;
  const Slot& entry = s[slot];
  return entry.generation == generation ? entry.object : nullptr;
}

uint32_t HandleTable::liveCount() {
  return gLive;
}

void HandleTable::allocate(Object* object, uint32_t& slot, uint32_t& generation) {
  auto& s = slots();
  auto& f = freeSlots();
  if (!f.empty()) {
    slot = f.back();
    f.pop_back();
  } else {
    slot = static_cast<uint32_t>(s.size());
    s.push_back({});
  }
  s[slot].object = object;
  generation = s[slot].generation;
  ++gLive;
}

void HandleTable::release(uint32_t slot) {
  auto& s = slots();
  if (slot == 0 || slot >= s.size()) return;
  s[slot].object = nullptr;
  // A handle to slot 5, generation 1, stops resolving here, because the slot's next object gets
  // generation 2.
  ++s[slot].generation;
  // The counter wraps to 0 after its largest value; 0 is skipped.
  if (s[slot].generation == 0) s[slot].generation = 1;
  freeSlots().push_back(slot);
  --gLive;
}

}  // namespace eng
