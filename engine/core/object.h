#pragma once
// Base of everything a handle can point at (game objects and components), and the handles
// themselves. A handle is a slot index plus a generation: once its object is destroyed the
// slot's generation moves on and every handle to it reads as unset, instead of dangling.
#include <cstdint>
#include <type_traits>

namespace eng {

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  uint32_t handleSlot() const { return slot_; }
  uint32_t handleGeneration() const { return generation_; }

  // Set by destroy(); the object is removed at the end of the frame.
  bool isMarkedForDestroy() const { return markedForDestroy_; }

 private:
  friend class Scene;
  friend class GameObject;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
  bool markedForDestroy_ = false;
};

// Resolves slots to live objects. Main thread only.
class HandleTable {
 public:
  static Object* resolve(uint32_t slot, uint32_t generation);
  static uint32_t liveCount();

 private:
  friend class Object;
  static void allocate(Object* object, uint32_t& slot, uint32_t& generation);
  static void release(uint32_t slot);
};

// Untyped handle storage, so that reflection can treat every reference field alike.
struct HandleBase {
  uint32_t slot = 0;
  uint32_t generation = 0;

  Object* object() const { return slot == 0 ? nullptr : HandleTable::resolve(slot, generation); }
  void assign(const Object* o) {
    slot = o ? o->handleSlot() : 0;
    generation = o ? o->handleGeneration() : 0;
  }
  void reset() { slot = generation = 0; }
  bool isSet() const { return object() != nullptr; }
};

template <class T>
class Handle : public HandleBase {
 public:
  Handle() = default;
  Handle(std::nullptr_t) {}
  Handle(const T* p) { assign(p); }  // NOLINT: handles are built from pointers freely
  Handle& operator=(const T* p) {
    assign(p);
    return *this;
  }
  template <class U, class = std::enable_if_t<std::is_base_of_v<T, U>>>
  Handle(const Handle<U>& other) {  // NOLINT: upcast
    slot = other.slot;
    generation = other.generation;
  }

  T* get() const { return static_cast<T*>(object()); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Handle& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
};

}  // namespace eng
