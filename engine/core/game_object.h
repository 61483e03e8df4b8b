#pragma once
// A scene object: name, tag, layer, active flag, transform, components and ordered children.
// Objects are owned by their scene (roots) or their parent (children).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"

namespace eng {

class Scene;

class GameObject : public Object {
 public:
  static constexpr const char* kUntagged = "Untagged";

  ~GameObject() override;

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string tag) { tag_ = std::move(tag); }
  bool compareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  // Layers are 0..31; other values are clamped with a warning.
  void setLayer(int layer);
  // Sets the layer of this object and every descendant, inactive ones included.
  void setLayerRecursively(int layer);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Runs the enable/disable callbacks of the affected components inside this call. Setting the
  // current value again does nothing.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }
  GameObject* parent() const { return parent_; }
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
  }
  // Finds a descendant by a path of child names; inactive children are found too.
  GameObject* find(std::string_view path) const;
  GameObject* root();
  // "Bus/Wheels/FrontRight": names from the scene root, for messages.
  std::string path() const;

  // Components.
  Component* addComponent(const TypeInfo& type);
  Component* addComponent(std::string_view typeName);
  template <class T>
  T* addComponent() {
    return static_cast<T*>(addComponent(T::staticType()));
  }
  Component* getComponent(const TypeInfo& type) const;
  template <class T>
  T* getComponent() const {
    return static_cast<T*>(getComponent(T::staticType()));
  }
  template <class T>
  void getComponents(std::vector<T*>& out) const {
    for (const auto& c : components_)
      if (!c->isMarkedForDestroy() && c->type().isA(T::staticType()))
        out.push_back(static_cast<T*>(c.get()));
  }
  // This object, then its parents (active or not).
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* c = o->getComponent<T>()) return c;
    return nullptr;
  }
  // This object, then its descendants depth first; inactive objects only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    return static_cast<T*>(getComponentInChildren(T::staticType(), includeInactive));
  }
  Component* getComponentInChildren(const TypeInfo& type, bool includeInactive) const;
  template <class T>
  void getComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return;
    getComponents(out);
    for (const auto& ch : children_) ch->getComponentsInChildren(out, includeInactive);
  }
  size_t componentCount() const { return components_.size(); }
  Component* componentAt(size_t i) const { return components_[i].get(); }

  // Sends a named message to every enabled component that offers the operation.
  void sendOperation(std::string_view name, const OperationArg& arg = {});

  // Kept when another scene loads.
  void setKeepAlive(bool keep);
  bool keepAlive() const { return keepAlive_; }

  // Marked as never moving (scene field "static"): the renderer may merge the meshes of this
  // object and its descendants into larger ones. A marked object that moves later is shown
  // where it is, drawn on its own from then on.
  bool isStatic() const { return static_; }
  void setStatic(bool isStatic) { static_ = isStatic; }
  // This object or one of its parents is marked static.
  bool isStaticInHierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (o->static_) return true;
    return false;
  }

 private:
  friend class Scene;
  friend class Transform;
  friend class Component;
  friend class SceneBuilder;
  GameObject(Scene* scene, std::string name);

  void updateActiveInHierarchy(bool parentActive);
  void activateComponents();
  void deactivateComponents();
  void setSceneRecursive(Scene* scene);

  std::string name_;
  std::string tag_ = kUntagged;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool keepAlive_ = false;
  bool static_ = false;
  bool attached_ = false;  // a root placed in its scene (objects being built are not)
  Scene* scene_ = nullptr;
  GameObject* parent_ = nullptr;
  Transform transform_;
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

template <class T>
T* Component::getComponent() const {
  return gameObject_ ? gameObject_->getComponent<T>() : nullptr;
}

}  // namespace eng
