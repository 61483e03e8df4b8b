#pragma once
// A pool of records addressed by index plus generation. Freed slots are reused, and their
// generation moves on, so an id kept after destruction no longer resolves (instead of reaching
// whatever took the slot). Allocation happens only when the pool grows past its high-water mark.
#include <cstdint>
#include <vector>

namespace eng {

struct SlotId {
  uint32_t index = 0;  // slot + 1; 0 means "no slot"
  uint32_t generation = 0;

  explicit operator bool() const { return index != 0; }
  bool operator==(const SlotId&) const = default;
};

template <class T>
class SlotPool {
 public:
  SlotId add(T value) {
    uint32_t slot;
    if (!free_.empty()) {
      slot = free_.back();
      free_.pop_back();
      entries_[slot].value = std::move(value);
    } else {
      slot = static_cast<uint32_t>(entries_.size());
      entries_.push_back(Entry{std::move(value), 1, false});
    }
    entries_[slot].live = true;
    ++liveCount_;
    return SlotId{slot + 1, entries_[slot].generation};
  }

  void remove(SlotId id) {
    if (get(id) == nullptr) return;
    Entry& e = entries_[id.index - 1];
    e.live = false;
    e.value = T{};
    ++e.generation;
    if (e.generation == 0) e.generation = 1;  // 0 is never a live generation
    free_.push_back(id.index - 1);
    --liveCount_;
  }

  T* get(SlotId id) {
    if (id.index == 0 || id.index > entries_.size()) return nullptr;
    Entry& e = entries_[id.index - 1];
    return e.live && e.generation == id.generation ? &e.value : nullptr;
  }
  const T* get(SlotId id) const { return const_cast<SlotPool*>(this)->get(id); }

  size_t liveCount() const { return liveCount_; }
  size_t capacity() const { return entries_.size(); }

  // Visits every live record with its id: fn(SlotId, T&).
  template <class Fn>
  void forEach(Fn&& fn) {
    for (uint32_t i = 0; i < entries_.size(); ++i) {
      if (entries_[i].live) fn(SlotId{i + 1, entries_[i].generation}, entries_[i].value);
    }
  }

 private:
  struct Entry {
    T value;
    uint32_t generation = 1;
    bool live = false;
  };
  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;
  size_t liveCount_ = 0;
};

}  // namespace eng
