/*
 * Lets code call a component's method by name with an argument of any simple kind. Each add
 * overload wraps a method in a function that takes an OperationArg and converts it to the method's
 * parameter type. GameObject::sendOperation shows the path: a component fills an OperationList,
 * find looks up the name, and the entry's fn makes the call.
 */
#pragma once
// Named operations that scene bindings (buttons, sliders, toggles, triggers) may call on a
// component, with at most one argument. A component lists them beside its fields:
//
//   void operations(OperationList& ops) override {
//     ops.add("ChangeScene", &Menu::ChangeScene);      // void ChangeScene(std::string)
//     ops.add("Pause", &Pause::PauseGame);              // no argument
//   }
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/object.h"

namespace eng {

// The declaration is enough for the handle field. Building a handle from a pointer needs the full
// type, so ofObject is defined in the .cpp file.
class GameObject;

// kind tells which field holds the value; the factory functions set the two together and leave the
// other fields at their defaults. An object is held by handle, so an argument stored in a binding
// reads as null once its object is destroyed.
struct OperationArg {
  enum class Kind { None, Bool, Int, Float, String, Object };
  Kind kind = Kind::None;
  bool b = false;
  int i = 0;
  float f = 0;
  std::string s;
  Handle<GameObject> object;

  static OperationArg none() { return {}; }
  static OperationArg ofBool(bool v) {
    OperationArg a;
    a.kind = Kind::Bool;
    a.b = v;
    return a;
  }
  static OperationArg ofInt(int v) {
    OperationArg a;
    a.kind = Kind::Int;
    a.i = v;
    return a;
  }
  static OperationArg ofFloat(float v) {
    OperationArg a;
    a.kind = Kind::Float;
    a.f = v;
    return a;
  }
  static OperationArg ofString(std::string v) {
    OperationArg a;
    a.kind = Kind::String;
    a.s = std::move(v);
    return a;
  }
  static OperationArg ofObject(GameObject* o);

  // Conversions between the simple kinds, so that a slider's float can call an int operation.
  bool asBool() const;
  int asInt() const;
  float asFloat() const;
  std::string asString() const;
  GameObject* asObject() const;
};

class OperationList {
 public:
  using Fn = std::function<void(const OperationArg&)>;
  struct Entry {
    std::string name;
    // The parameter kind of the registered method. fn converts for itself, so callers may pass an
    // argument of another kind.
    OperationArg::Kind argKind;
    Fn fn;
  };

  // Names are not checked for duplicates; find returns the entry added first.
  void addRaw(std::string name, OperationArg::Kind kind, Fn fn) {
    entries_.push_back({std::move(name), kind, std::move(fn)});
  }

  // Member-function registration; `self` is the component.
  template <class C>
  void add(std::string name, C* self, void (C::*m)()) {
    // The argument is ignored, so an event that carries a value can call the method too. The
    // lambda keeps the raw self pointer, here and in the other overloads, so an entry must not be
    // called after its component is gone.
    addRaw(std::move(name), OperationArg::Kind::None,
           [self, m](const OperationArg&) { (self->*m)(); });
  }
  template <class C>
  void add(std::string name, C* self, void (C::*m)(bool)) {
    addRaw(std::move(name), OperationArg::Kind::Bool,
           [self, m](const OperationArg& a) { (self->*m)(a.asBool()); });
  }
  template <class C>
  void add(std::string name, C* self, void (C::*m)(int)) {
    // A float of 0.75 arrives as 0, because asInt drops the fraction.
    addRaw(std::move(name), OperationArg::Kind::Int,
           [self, m](const OperationArg& a) { (self->*m)(a.asInt()); });
  }
  template <class C>
  void add(std::string name, C* self, void (C::*m)(float)) {
    addRaw(std::move(name), OperationArg::Kind::Float,
           [self, m](const OperationArg& a) { (self->*m)(a.asFloat()); });
  }
  template <class C>
  void add(std::string name, C* self, void (C::*m)(std::string)) {
    addRaw(std::move(name), OperationArg::Kind::String,
           [self, m](const OperationArg& a) { (self->*m)(a.asString()); });
  }
  template <class C>
  void add(std::string name, C* self, void (C::*m)(const std::string&)) {
    // The string is a temporary that lives only until the method returns, so a method that needs
    // it longer must copy it.
    addRaw(std::move(name), OperationArg::Kind::String,
           [self, m](const OperationArg& a) { (self->*m)(a.asString()); });
  }
  template <class C>
  void add(std::string name, C* self, void (C::*m)(GameObject*)) {
    // The method gets null when the argument holds no object or the object is gone, so it must
    // accept null.
    addRaw(std::move(name), OperationArg::Kind::Object,
           [self, m](const OperationArg& a) { (self->*m)(a.asObject()); });
  }

  // The pointer leads into the vector, so adding another entry may invalidate it.
  const Entry* find(std::string_view name) const {
    for (const Entry& e : entries_)
      if (e.name == name) return &e;
    return nullptr;
  }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
};

}  // namespace eng
