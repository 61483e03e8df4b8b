/*
 * Maintains a tree of scene objects and turns changes of their active state into component
 * callbacks. An object is active in the hierarchy when its own flag and its parent's state are
 * both true; setActive recomputes this and passes it down the tree. The component flags awoken_
 * and enableCalled_ record which callbacks have run, so awake is not repeated and onDisable
 * follows only an onEnable. Callbacks run inside these calls and may change the same tree, so the
 * activation walk goes by index and checks the state again after them.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

GameObject::GameObject(Scene* scene, std::string name)
    : name_(std::move(name)), scene_(scene), transform_(this) {}

// Left to the compiler, members would be destroyed in reverse order of declaration, components
// before children. The explicit clears destroy the children first, while this object's components
// still exist.
GameObject::~GameObject() {
  // Children and components go with their object; callbacks were run by the scene before.
  children_.clear();
  components_.clear();
}

void GameObject::setLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::warning("GameObject \"" + name_ + "\": layer " + std::to_string(layer) +
                 " is outside 0..31");
    // For example, 40 is stored as 31 and -1 as 0.
    layer = std::clamp(layer, 0, 31);
  }
  layer_ = layer;
}

// Each object checks the value for itself, so a layer out of range logs one warning per object in
// the subtree.
void GameObject::setLayerRecursively(int layer) {
  setLayer(layer);
  for (auto& c : children_) c->setLayerRecursively(layer);
}

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root has no parent to ask, so being attached to a scene takes that place. Until then
  // setActive only stores the flag and no activation callbacks run.
  bool parentActive = parent_ ? parent_->activeInHierarchy_ : (scene_ != nullptr && attached_);
  updateActiveInHierarchy(parentActive);
  if (scene_) scene_->markDirty();
}

void GameObject::updateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // The children depend only on this result, so an unchanged result ends the walk. Under an
  // inactive parent, for instance, switching the object's own flag leaves false as false and runs
  // nothing.
  if (now == activeInHierarchy_) return;
  // Stored before the callbacks, so that they see the new state and a nested setActive compares
  // against it.
  activeInHierarchy_ = now;
  if (now) {
    // Parents before children; each component runs creation then enable before the next.
    activateComponents();
    for (size_t i = 0; i < children_.size(); ++i) {
      if (!activeInHierarchy_) break;  // a callback deactivated us again
      children_[i]->updateActiveInHierarchy(true);
    }
  } else {
    deactivateComponents();
    for (size_t i = 0; i < children_.size(); ++i) children_[i]->updateActiveInHierarchy(false);
  }
}

void GameObject::activateComponents() {
  // Index loop: callbacks may add components to this object.
  for (size_t i = 0; i < components_.size(); ++i) {
    if (!activeInHierarchy_) return;  // deactivated by an earlier callback: run no more
    Component* c = components_[i].get();
    if (c->isMarkedForDestroy()) continue;
    // This does not look at enabled_: a disabled component is also awoken when its object first
    // becomes active, but gets no onEnable.
    if (!c->awoken_) {
      c->awoken_ = true;
      c->awake();
      // If awake switched the object off, enabling waits for the next activation, which skips
      // awake because awoken_ is already set.
      if (!activeInHierarchy_) return;
    }
    if (c->enabled_ && !c->enableCalled_) {
      // Set before onEnable, so that a nested activation from inside the callback does not enable
      // the component twice.
      c->enableCalled_ = true;
      if (scene_ && !c->started_) scene_->queueStart(c);
      c->onEnable();
    }
  }
}

void GameObject::deactivateComponents() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    // Components that were never enabled, such as disabled ones, get no onDisable.
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      if (scene_) {
        scene_->stopSequences(c, 0);
      }
      c->onDisable();
    }
  }
}

// Only the scene pointers change; no callbacks run and the active states stay as they are.
void GameObject::setSceneRecursive(Scene* scene) {
  scene_ = scene;
  for (auto& c : children_) c->setSceneRecursive(scene);
}

// An empty path returns this object. With "Wheels/FrontRight" the first round looks for "Wheels"
// and leaves "FrontRight"; the second finds no slash, takes the rest and ends the loop. Empty
// parts, as in "a//b", are skipped. Where siblings share a name, only the first one is searched,
// even if the rest of the path exists under another.
GameObject* GameObject::find(std::string_view path) const {
  const GameObject* current = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    if (part.empty()) continue;
    const GameObject* next = nullptr;
    for (const auto& c : current->children_) {
      if (c->name_ == part && !c->isMarkedForDestroy()) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    current = next;
  }
  return const_cast<GameObject*>(current);
}

GameObject* GameObject::root() {
  GameObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

std::string GameObject::path() const {
  std::string p = name_;
  for (const GameObject* o = parent_; o; o = o->parent_) p = o->name_ + "/" + p;
  return p;
}

// On an inactive object the component is only stored, and activateComponents runs its callbacks
// later. The raw pointer stays valid if awake adds more components, because the vector moves the
// owning pointers and not the components.
Component* GameObject::addComponent(const TypeInfo& type) {
  if (!type.create) {
    Log::error("GameObject \"" + name_ + "\": component type \"" + type.name +
               "\" cannot be created");
    return nullptr;
  }
  std::unique_ptr<Component> c(type.create());
  c->gameObject_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  if (scene_) scene_->markDirty();
  if (activeInHierarchy_) {
    raw->awoken_ = true;
    raw->awake();
    // awake may have switched the object off, or off and on again. In the second case
    // activateComponents has already enabled the component, and enableCalled_ prevents a second
    // onEnable.
    if (activeInHierarchy_ && raw->enabled_ && !raw->enableCalled_ && !raw->isMarkedForDestroy()) {
      raw->enableCalled_ = true;
      if (scene_) scene_->queueStart(raw);
      raw->onEnable();
    }
  }
  return raw;
}

Component* GameObject::addComponent(std::string_view typeName) {
  const TypeInfo* t = ComponentRegistry::find(typeName);
  if (!t) {
    Log::error("GameObject \"" + name_ + "\": unknown component type \"" + std::string(typeName) +
               "\"");
    return nullptr;
  }
  return addComponent(*t);
}

// With several matches the one added first wins.
Component* GameObject::getComponent(const TypeInfo& type) const {
  for (const auto& c : components_)
    if (!c->isMarkedForDestroy() && c->type().isA(type)) return c.get();
  return nullptr;
}

Component* GameObject::getComponentInChildren(const TypeInfo& type, bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (Component* c = getComponent(type)) return c;
  for (const auto& ch : children_)
    if (Component* c = ch->getComponentInChildren(type, includeInactive)) return c;
  return nullptr;
}

// The operation list is built anew for each component, and components without the operation are
// passed over silently. The size is read on each round, so an operation may add components to this
// object.
void GameObject::sendOperation(std::string_view name, const OperationArg& arg) {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (!c->isActiveAndEnabled()) continue;
    OperationList ops;
    c->operations(ops);
    if (const auto* e = ops.find(name)) e->fn(arg);
  }
}

// Called on a child, this changes the root's flag, so keepAlive() on the child still returns its
// own old value.
void GameObject::setKeepAlive(bool keep) {
  // Only roots survive a scene load; a child is kept by keeping its root.
  root()->keepAlive_ = keep;
}

}  // namespace eng
