#pragma once
// An event that widgets and triggers raise (a click, a value change). It carries the bindings
// authored in scene files (target object, component type, operation, fixed argument or the
// control's own value) and listeners added by code.
//
// Replacing the event (`replaceWith`) drops the authored bindings: a button wired by code gets
// a fresh event with exactly one listener. `addListener` keeps them.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/operations.h"

namespace eng {

struct EventBinding {
  Handle<GameObject> target;
  std::string component;  // type name
  std::string operation;
  OperationArg argument;       // fixed argument
  bool useEventValue = false;  // pass the control's value instead of the fixed argument
  std::string targetPath;      // as authored, for messages
};

class EventSignal {
 public:
  using Listener = std::function<void(const OperationArg&)>;

  void addListener(Listener l) { listeners_.push_back(std::move(l)); }
  void addListener(std::function<void()> l) {
    listeners_.push_back([f = std::move(l)](const OperationArg&) { f(); });
  }
  // Drops listeners added by code; authored bindings stay.
  void removeAllListeners() { listeners_.clear(); }
  // A fresh event with exactly this listener.
  void replaceWith(std::function<void()> l) {
    bindings_.clear();
    listeners_.clear();
    addListener(std::move(l));
  }
  void invoke(const OperationArg& value = {}) const;

  std::vector<EventBinding>& bindings() { return bindings_; }
  const std::vector<EventBinding>& bindings() const { return bindings_; }
  size_t listenerCount() const { return listeners_.size() + bindings_.size(); }

 private:
  std::vector<EventBinding> bindings_;
  std::vector<Listener> listeners_;
};

}  // namespace eng
