#pragma once
// Run-time type information for components: the name used in scene files, the base type,
// a factory, and which lifecycle callbacks the type overrides (so that the frame loop only
// calls components that do something in a pass).
#include <cstdint>
#include <string_view>

namespace eng {

class Component;

enum CallbackBits : uint32_t {
  kCbAwake = 1u << 0,
  kCbOnEnable = 1u << 1,
  kCbStart = 1u << 2,
  kCbFixedUpdate = 1u << 3,
  kCbUpdate = 1u << 4,
  kCbLateUpdate = 1u << 5,
  kCbOnGui = 1u << 6,
  kCbOnDisable = 1u << 7,
  kCbOnDestroy = 1u << 8,
  kCbOnAnimatorIk = 1u << 9,
  kCbOnRender = 1u << 10,
  kCbOnBecameVisible = 1u << 11,  // onBecameVisible or onBecameInvisible
  kCbAll = 0xffffffffu,
};

struct TypeInfo {
  const char* name = "";
  const TypeInfo* base = nullptr;
  Component* (*create)() = nullptr;  // null for abstract types
  uint32_t callbacks = kCbAll;

  bool isA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
      if (t == &other) return true;
    return false;
  }
};

// Component types by name, for scene files and `addComponent("Name")`.
class ComponentRegistry {
 public:
  static void add(const TypeInfo& type);
  template <class T>
  static void add() {
    add(T::staticType());
  }
  static const TypeInfo* find(std::string_view name);
};

}  // namespace eng
