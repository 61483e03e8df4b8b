/*
 * Converts operation arguments between kinds and delivers events to their receivers.
 * EventSignal::invoke resolves each authored binding to a target object, a component type and an
 * operation, and then calls the listeners added by code. The conversions let the value an event
 * carries differ in kind from the parameter of the method it reaches.
 */
#include "engine/core/operations.h"

#include <cstdlib>

#include "engine/core/event_signal.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace eng {

OperationArg OperationArg::ofObject(GameObject* o) {
  OperationArg a;
  a.kind = Kind::Object;
  a.object = o;
  return a;
}

bool OperationArg::asBool() const {
  switch (kind) {
    case Kind::Bool:
      return b;
    case Kind::Int:
      return i != 0;
    case Kind::Float:
      return f != 0;
    case Kind::String:
      // The comparison is exact, so "True" and "yes" read as false.
      return s == "true" || s == "1";
    case Kind::Object:
      return object.isSet();
    case Kind::None:
      return false;
  }
  return false;
}
// Floats are cut towards zero, 2.9 to 2 and -2.9 to -2. Text is read up to the first character
// that does not fit, so "12abc" gives 12 and "abc" gives 0.
int OperationArg::asInt() const {
  switch (kind) {
    case Kind::Bool:
      return b ? 1 : 0;
    case Kind::Int:
      return i;
    case Kind::Float:
      return static_cast<int>(f);
    case Kind::String:
      return std::atoi(s.c_str());
    default:
      return 0;
  }
}
float OperationArg::asFloat() const {
  switch (kind) {
    case Kind::Bool:
      return b ? 1.0f : 0.0f;
    case Kind::Int:
      return static_cast<float>(i);
    case Kind::Float:
      return f;
    case Kind::String:
      return static_cast<float>(std::atof(s.c_str()));
    default:
      return 0;
  }
}
std::string OperationArg::asString() const {
  switch (kind) {
    case Kind::Bool:
      return b ? "true" : "false";
    case Kind::Int:
      return std::to_string(i);
    case Kind::Float:
      // std::to_string writes six decimals, so 0.5 becomes "0.500000".
      return std::to_string(f);
    case Kind::String:
      return s;
    case Kind::Object:
      // An object that has since been destroyed gives an empty string.
      return object ? object->name() : std::string();
    case Kind::None:
      return {};
  }
  return {};
}
GameObject* OperationArg::asObject() const {
  return object.get();
}

// A binding that cannot be resolved is skipped, and the remaining bindings and listeners still
// run.
void EventSignal::invoke(const OperationArg& value) const {
  // Copies: a listener may replace this very event while it runs.
  std::vector<EventBinding> bindings = bindings_;
  std::vector<Listener> listeners = listeners_;
  for (const EventBinding& b : bindings) {
    GameObject* target = b.target.get();
    if (!target) {
      // A binding without an authored path is skipped without a message.
      if (!b.targetPath.empty())
        Log::warning("Event binding: target \"" + b.targetPath + "\" no longer exists");
      continue;
    }
    const TypeInfo* type = ComponentRegistry::find(b.component);
    Component* c = type ? target->getComponent(*type) : nullptr;
    if (!c) {
      Log::warning("Event binding: \"" + target->path() + "\" has no component \"" + b.component +
                   "\"");
      continue;
    }
    c->invokeOperation(b.operation, b.useEventValue ? value : b.argument);
  }
  for (const Listener& l : listeners) l(value);
}

}  // namespace eng
