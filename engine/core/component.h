#pragma once
// Components attach to game objects and receive the lifecycle callbacks, in this order within
// a frame: creation (`awake`, when the object is first active), `onEnable`, `start` (once,
// before the first update), `fixedUpdate` (before each physics step integrates), trigger and
// contact events (after the step), `update`, sequence resumption and timers, `onAnimatorIK`,
// `lateUpdate`, `onRender`, `onGui`, end-of-frame waits, then deferred destruction.
//
// Declare a component type with ENG_COMPONENT(Type, Base) in its class body and register it
// with ComponentRegistry::add<Type>() so scene files can name it.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/operations.h"
#include "engine/core/reflection.h"
#include "engine/core/sequence.h"
#include "engine/core/type_info.h"

namespace eng {

class GameObject;
class Transform;
class Collider;
class Collider2D;
struct Collision;

class Component : public Object {
 public:
  static const TypeInfo& staticType();
  static constexpr const char* staticTypeName() { return "Component"; }
  virtual const TypeInfo& type() const { return staticType(); }

  GameObject* gameObject() const { return gameObject_; }
  Transform& transform() const;
  const std::string& name() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool isActiveAndEnabled() const;

  // Lifecycle (override what the component needs).
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void fixedUpdate() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onAnimatorIK(int /*layer*/) {}
  virtual void onRender() {}
  virtual void onGui() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // Physics events (delivered after the step by the physics module).
  virtual void onTriggerEnter(Collider* /*other*/) {}
  virtual void onTriggerStay(Collider* /*other*/) {}
  virtual void onTriggerExit(Collider* /*other*/) {}
  virtual void onCollisionEnter(const Collision& /*c*/) {}
  virtual void onCollisionStay(const Collision& /*c*/) {}
  virtual void onCollisionExit(const Collision& /*c*/) {}
  virtual void onTriggerEnter2D(Collider2D* /*other*/) {}
  virtual void onTriggerExit2D(Collider2D* /*other*/) {}
  // Rendering visibility (from the renderer) and application events.
  virtual void onBecameVisible() {}
  virtual void onBecameInvisible() {}
  virtual void onApplicationQuit() {}
  virtual void onApplicationPause(bool /*paused*/) {}

  // Reflection: fields and the operations scene bindings may call.
  virtual void visit(FieldVisitor& /*v*/) {}
  virtual void operations(OperationList& /*ops*/) {}
  // Calls a named operation; logs and returns false when there is none.
  bool invokeOperation(std::string_view name, const OperationArg& arg = {});

  // Sequences run under this component's lifetime: stopped when it stops being active and
  // enabled. The first step runs at once, inside this call. Returns an id for stopSequence.
  // Starting on an inactive or disabled component does nothing and returns 0.
  uint64_t startSequence(Sequence sequence);
  void stopSequence(uint64_t id);
  void stopAllSequences();
  size_t runningSequenceCount() const;

  // Timers in scaled game time. A delay of 0 fires at the first timer pass after the
  // calling callback returns, never inside it. Paused while the object is inactive.
  uint64_t invoke(std::function<void()> fn, float delay);
  uint64_t invokeRepeating(std::function<void()> fn, float delay, float rate);
  void cancelInvoke(uint64_t id);
  void cancelAllInvokes();

  template <class T>
  T* getComponent() const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  friend class SequenceScheduler;
  friend class SceneBuilder;
  GameObject* gameObject_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enableCalled_ = false;  // between onEnable and onDisable
  bool destroyCalled_ = false;
};

namespace detail {
template <class T>
uint32_t callbackMask() {
  uint32_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::awake), void (Component::*)()>) m |= kCbAwake;
  if constexpr (!std::is_same_v<decltype(&T::onEnable), void (Component::*)()>) m |= kCbOnEnable;
  if constexpr (!std::is_same_v<decltype(&T::start), void (Component::*)()>) m |= kCbStart;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (Component::*)()>)
    m |= kCbFixedUpdate;
  if constexpr (!std::is_same_v<decltype(&T::update), void (Component::*)()>) m |= kCbUpdate;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (Component::*)()>)
    m |= kCbLateUpdate;
  if constexpr (!std::is_same_v<decltype(&T::onGui), void (Component::*)()>) m |= kCbOnGui;
  if constexpr (!std::is_same_v<decltype(&T::onDisable), void (Component::*)()>) m |= kCbOnDisable;
  if constexpr (!std::is_same_v<decltype(&T::onDestroy), void (Component::*)()>) m |= kCbOnDestroy;
  if constexpr (!std::is_same_v<decltype(&T::onAnimatorIK), void (Component::*)(int)>)
    m |= kCbOnAnimatorIk;
  if constexpr (!std::is_same_v<decltype(&T::onRender), void (Component::*)()>) m |= kCbOnRender;
  if constexpr (!std::is_same_v<decltype(&T::onBecameVisible), void (Component::*)()> ||
                !std::is_same_v<decltype(&T::onBecameInvisible), void (Component::*)()>)
    m |= kCbOnBecameVisible;
  return m;
}
template <class T>
Component* createComponent() {
  if constexpr (std::is_abstract_v<T>) {
    return nullptr;
  } else {
    return new T();
  }
}
}  // namespace detail

}  // namespace eng

// In a component's class body: ENG_COMPONENT(MyType, eng::Component)
#define ENG_COMPONENT(Type, Base)                                            \
 public:                                                                     \
  static constexpr const char* staticTypeName() {                            \
    return #Type;                                                            \
  }                                                                          \
  static const ::eng::TypeInfo& staticType() {                               \
    static const ::eng::TypeInfo info{#Type, &Base::staticType(),            \
                                      &::eng::detail::createComponent<Type>, \
                                      ::eng::detail::callbackMask<Type>()};  \
    return info;                                                             \
  }                                                                          \
  const ::eng::TypeInfo& type() const override {                             \
    return staticType();                                                     \
  }                                                                          \
                                                                             \
 private:
