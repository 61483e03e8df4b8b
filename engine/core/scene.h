#pragma once
// A scene owns its game objects and runs their callbacks in a deterministic order: objects in
// scene order (depth first, parents before children), components in their order on the
// object. It also holds the running sequences, the timers and the deferred destructions.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/sequence.h"
#include "engine/math/bounds.h"

namespace eng {

// Per-scene state that an engine module keeps (the physics world, the render list ...).
class SceneService {
 public:
  virtual ~SceneService() = default;
};

class Scene {
 public:
  explicit Scene(std::string name);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  const std::string& name() const { return name_; }
  const std::string& path() const { return path_; }
  void setPath(std::string p) { path_ = std::move(p); }

  // Creates an active object (its components run creation and enable as they are added).
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  size_t rootCount() const { return roots_.size(); }
  GameObject* root(size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }

  // Whole-scene searches look at active objects only.
  GameObject* find(std::string_view name) const;
  // A path from a root, "Bus/Wheels/FrontRight"; finds inactive objects too.
  GameObject* findByPath(std::string_view path) const;
  GameObject* findWithTag(std::string_view tag) const;
  void findObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  Component* findObjectOfType(const TypeInfo& type, bool includeInactive = false) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    return static_cast<T*>(findObjectOfType(T::staticType(), includeInactive));
  }
  template <class T>
  void findObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    for (const auto& r : roots_) r->getComponentsInChildren(out, includeInactive);
  }

  // Deferred destruction at the end of the frame (or after `delay` seconds of game time).
  void destroy(Object* object, float delay = 0);

  // Module state.
  template <class T>
  T* service() const {
    auto it = services_.find(&typeid(T));
    return it == services_.end() ? nullptr : static_cast<T*>(it->second.get());
  }
  template <class T>
  T& addService(std::unique_ptr<T> s) {
    T& ref = *s;
    services_[&typeid(T)] = std::move(s);
    return ref;
  }

  // Fixed physics step (s) and gravity the scene asks for.
  float fixedTimestep = 0.02f;
  Vec3 gravity{0, -9.81f, 0};
  // Where bodies may move (see engine/physics/world_bounds.h); without bounds of its own the
  // scene gets the box around its static colliders, widened.
  bool hasWorldBounds = false;
  Bounds worldBounds;
  // Objects with this tag are road surfaces: a vehicle that left the world is put back on the
  // nearest one.
  std::string roadTag = "Asphalt";

  // --- The frame loop's passes (called by Engine). ---
  void runStartPass();
  void runFixedUpdate();
  void runUpdate();
  void runSequences();
  void runTimers();
  void runAnimatorIk();
  void runLateUpdate();
  void runRender();
  void runGui();
  void runEndOfFrame();
  void flushDestroyed();
  // Every active component gets onApplicationQuit / onApplicationPause.
  void broadcastQuit();
  void broadcastPause(bool paused);
  // Disables and destroys everything (scene unload), except keep-alive objects which are
  // handed back.
  std::vector<std::unique_ptr<GameObject>> unload();
  // Takes over keep-alive objects from the previous scene without re-running callbacks.
  void adopt(std::vector<std::unique_ptr<GameObject>> objects);

  // Builder support: attach a detached object tree and run its creation/enable callbacks.
  GameObject* attach(std::unique_ptr<GameObject> object, GameObject* parent);
  std::unique_ptr<GameObject> newDetached(std::string name);

  // Sequences and timers (used through Component).
  uint64_t startSequence(Component* owner, Sequence sequence);
  void stopSequences(Component* owner, uint64_t id /* 0 = all */);
  size_t sequenceCount(const Component* owner) const;
  uint64_t addTimer(Component* owner, std::function<void()> fn, float delay, float rate,
                    bool repeating);
  void cancelTimers(Component* owner, uint64_t id /* 0 = all */);

  // Structure changed (objects, components, activation): the dispatch lists are rebuilt.
  void markDirty() {
    dirty_ = true;
    ++structureVersion_;
  }
  // Changes with every structure change: lets modules keep lists of their own between them.
  uint64_t structureVersion() const { return structureVersion_; }
  void queueStart(Component* c);

 private:
  friend class GameObject;
  friend class Transform;
  struct SequenceEntry {
    Handle<Component> owner;
    Sequence::Handle coroutine;
    uint64_t id = 0;
    int64_t lastResumedFrame = -1;
    bool running = false;
    bool stopped = false;
  };
  struct Timer {
    Handle<Component> owner;
    uint64_t id = 0;
    std::function<void()> fn;
    double due = 0;
    float rate = 0;
    bool repeating = false;
    bool cancelled = false;
  };
  struct DelayedDestroy {
    HandleBase target;
    double due;
  };

  void rebuildDispatch();
  bool resumeEntry(SequenceEntry& e);
  void compactSequences();
  void destroyNow(Object* object);
  void destroyObjectTree(GameObject* object);
  std::unique_ptr<GameObject> detach(GameObject* object);
  std::vector<std::unique_ptr<GameObject>>& siblingsOf(GameObject* object);

  std::string name_;
  std::string path_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  std::unordered_map<const std::type_info*, std::unique_ptr<SceneService>> services_;

  bool dirty_ = true;
  uint64_t structureVersion_ = 1;
  std::vector<Component*> fixedList_, updateList_, lateList_, guiList_, ikList_, renderList_;
  std::vector<Handle<Component>> pendingStart_;

  std::vector<SequenceEntry> sequences_;
  uint64_t nextSequenceId_ = 1;
  std::vector<Timer> timers_;
  uint64_t nextTimerId_ = 1;
  std::vector<HandleBase> destroyQueue_;
  std::vector<DelayedDestroy> delayedDestroy_;
};

}  // namespace eng
