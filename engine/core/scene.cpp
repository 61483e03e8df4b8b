/*
 * Owns a tree of objects and runs their callbacks, coroutines and timers. Changes to the tree set
 * a dirty flag; the next callback pass then rebuilds flat lists of components from the tree and
 * walks those. Destruction is deferred: destroy() marks and queues, and flushDestroyed() later
 * runs the final callbacks and frees the memory, so passes can work with raw pointers. Coroutines,
 * timers and pending starts refer to their components by handle and sit in vectors that callbacks
 * may grow, which is why their loops use indexes and copy what they need before calling out.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace eng {

Scene::Scene(std::string name) : name_(std::move(name)) {}

Scene::~Scene() {
  // Anything still here is torn down without callbacks (unload() runs them).
  for (auto& e : sequences_)
    if (e.coroutine) e.coroutine.destroy();
  sequences_.clear();
  roots_.clear();
}

std::unique_ptr<GameObject> Scene::newDetached(std::string name) {
  return std::unique_ptr<GameObject>(new GameObject(this, std::move(name)));
}

GameObject* Scene::createObject(std::string name, GameObject* parent) {
  return attach(newDetached(std::move(name)), parent);
}

GameObject* Scene::attach(std::unique_ptr<GameObject> object, GameObject* parent) {
  GameObject* raw = object.get();
  raw->setSceneRecursive(this);
  if (parent) {
    // The parent link is set before the active state is updated, since that state follows from the
    // parent's; a root counts as having an active parent.
    raw->parent_ = parent;
    parent->children_.push_back(std::move(object));
  } else {
    raw->parent_ = nullptr;
    raw->attached_ = true;
    roots_.push_back(std::move(object));
  }
  // The tree was assembled without transform writes: nothing kept from its building holds.
  raw->transform_.dropCachedTree();
  markDirty();
  raw->updateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
  return raw;
}

std::vector<std::unique_ptr<GameObject>>& Scene::siblingsOf(GameObject* object) {
  return object->parent_ ? object->parent_->children_ : roots_;
}

// Unlinks the object and hands its ownership to the caller, so dropping the result deletes the
// whole subtree. No callbacks run here; destroyNow() has run them before it calls this. Gives null
// when the object is not in its parent's list or the roots.
std::unique_ptr<GameObject> Scene::detach(GameObject* object) {
  auto& list = siblingsOf(object);
  for (auto it = list.begin(); it != list.end(); ++it) {
    if (it->get() == object) {
      std::unique_ptr<GameObject> owned = std::move(*it);
      list.erase(it);
      owned->parent_ = nullptr;
      owned->attached_ = false;
      owned->transform_.dropCachedTree();  // its world values referred to the old parent
      markDirty();
      return owned;
    }
  }
  return nullptr;
}

// --- Searches ---

namespace {
// Visits parents before children. A false from visitFn skips only that object's children; siblings
// are still visited, so the single-result searches keep returning false once they have a hit.
void walk(GameObject* o, const std::function<bool(GameObject*)>& visitFn) {
  if (!visitFn(o)) return;
  for (size_t i = 0; i < o->childCount(); ++i) walk(o->child(i), visitFn);
}
}  // namespace

GameObject* Scene::find(std::string_view name) const {
  GameObject* found = nullptr;
  for (const auto& r : roots_) {
    if (found) break;
    walk(r.get(), [&](GameObject* o) {
      if (found || !o->activeInHierarchy() || o->isMarkedForDestroy()) return false;
      if (o->name() == name) found = o;
      return !found;
    });
  }
  return found;
}

GameObject* Scene::findByPath(std::string_view path) const {
  while (!path.empty() && path.front() == '/') path.remove_prefix(1);
  // For "/Bus/Door/Handle" the first part is "Bus", and "Door/Handle" goes to find() of each root
  // with that name until one has it. Unlike in Scene::find(), an inactive root qualifies.
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& r : roots_) {
    if (r->name() != first || r->isMarkedForDestroy()) continue;
    if (slash == std::string_view::npos) return r.get();
    if (GameObject* o = r->find(path.substr(slash + 1))) return o;
  }
  return nullptr;
}

GameObject* Scene::findWithTag(std::string_view tag) const {
  GameObject* found = nullptr;
  for (const auto& r : roots_) {
    if (found) break;
    walk(r.get(), [&](GameObject* o) {
      if (found || !o->activeInHierarchy() || o->isMarkedForDestroy()) return false;
      if (o->tag() == tag) found = o;
      return !found;
    });
  }
  return found;
}

void Scene::findObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  for (const auto& r : roots_) {
    walk(r.get(), [&](GameObject* o) {
      if (!o->activeInHierarchy() || o->isMarkedForDestroy()) return false;
      if (o->tag() == tag) out.push_back(o);
      return true;
    });
  }
}

Component* Scene::findObjectOfType(const TypeInfo& type, bool includeInactive) const {
  for (const auto& r : roots_) {
    if (r->isMarkedForDestroy()) continue;
    if (Component* c = r->getComponentInChildren(type, includeInactive)) {
      if (includeInactive || c->enabled()) return c;
    }
  }
  return nullptr;
}

// --- Dispatch ---

void Scene::queueStart(Component* c) {
  pendingStart_.push_back(Handle<Component>(c));
}

// Depth-first order means a parent's components run before its children's, and those on one object
// run in component order. Only inactive subtrees are left out; enabled flags and destroy marks are
// checked at call time by runnable(), so the lists need not change with them.
void Scene::rebuildDispatch() {
  dirty_ = false;
  fixedList_.clear();
  updateList_.clear();
  lateList_.clear();
  guiList_.clear();
  ikList_.clear();
  renderList_.clear();
  for (const auto& r : roots_) {
    walk(r.get(), [&](GameObject* o) {
      if (!o->activeInHierarchy()) return false;
      for (size_t i = 0; i < o->componentCount(); ++i) {
        Component* c = o->componentAt(i);
        uint32_t cb = c->type().callbacks;
        if (cb & kCbFixedUpdate) fixedList_.push_back(c);
        if (cb & kCbUpdate) updateList_.push_back(c);
        if (cb & kCbLateUpdate) lateList_.push_back(c);
        if (cb & kCbOnGui) guiList_.push_back(c);
        if (cb & kCbOnAnimatorIk) ikList_.push_back(c);
        if (cb & kCbOnRender) renderList_.push_back(c);
      }
      return true;
    });
  }
}

namespace {
// Nothing is freed during a frame (destruction is deferred), so raw pointers in a dispatch
// list stay valid for the pass; the flags are checked at the moment of the call.
inline bool runnable(const Component* c) {
  return c->enabled() && c->gameObject()->activeInHierarchy() && !c->isMarkedForDestroy();
}
}  // namespace

void Scene::runStartPass() {
  // Components enabled by a start callback start in this same pass.
  for (size_t i = 0; i < pendingStart_.size(); ++i) {
    Component* c = pendingStart_[i].get();
    if (!c || c->started_) continue;
    if (!runnable(c)) continue;
    // Set before the call, so a component queued twice, or again by its own start(), starts once.
    c->started_ = true;
    c->start();
  }
  // Drop started and destroyed ones, and the ones disabled or inactive: enabling them (or
  // activating their object) queues them again, so they need no rescanning every pass.
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(),
                                     [](const Handle<Component>& h) {
                                       Component* c = h.get();
                                       return !c || c->started_ || !runnable(c);
                                     }),
                      pendingStart_.end());
}

// Rebuilds at most once, before the loop, so a component added by a callback is not called until a
// later pass. started_ keeps components out of these passes until runStartPass() has reached them.
#define ENG_RUN_LIST(list, call)               \
  do {                                         \
    if (dirty_) rebuildDispatch();             \
    for (size_t i = 0; i < list.size(); ++i) { \
      Component* c = list[i];                  \
      if (c->started_ && runnable(c)) c->call; \
    }                                          \
  } while (0)

void Scene::runFixedUpdate() {
  ENG_RUN_LIST(fixedList_, fixedUpdate());
}
void Scene::runUpdate() {
  ENG_RUN_LIST(updateList_, update());
}
void Scene::runAnimatorIk() {
  ENG_RUN_LIST(ikList_, onAnimatorIK(0));
}
void Scene::runLateUpdate() {
  ENG_RUN_LIST(lateList_, lateUpdate());
}
void Scene::runRender() {
  ENG_RUN_LIST(renderList_, onRender());
}
void Scene::runGui() {
  ENG_RUN_LIST(guiList_, onGui());
}
#undef ENG_RUN_LIST

// Walks the tree directly and does not ask for started_, so components whose start() has not run
// yet are told too.
void Scene::broadcastQuit() {
  for (const auto& r : roots_) {
    walk(r.get(), [&](GameObject* o) {
      if (!o->activeInHierarchy()) return false;
      for (size_t i = 0; i < o->componentCount(); ++i)
        if (runnable(o->componentAt(i))) o->componentAt(i)->onApplicationQuit();
      return true;
    });
  }
}

void Scene::broadcastPause(bool paused) {
  for (const auto& r : roots_) {
    walk(r.get(), [&](GameObject* o) {
      if (!o->activeInHierarchy()) return false;
      for (size_t i = 0; i < o->componentCount(); ++i)
        if (runnable(o->componentAt(i))) o->componentAt(i)->onApplicationPause(paused);
      return true;
    });
  }
}

// --- Sequences ---

uint64_t Scene::startSequence(Component* owner, Sequence sequence) {
  if (!sequence.valid()) return 0;
  SequenceEntry e;
  e.owner = owner;
  e.coroutine = sequence.release();
  e.id = nextSequenceId_++;
  // Counts the immediate first step as this frame's resume, so runSequences() does not step the
  // sequence again in the same frame.
  e.lastResumedFrame = Time::frameCount();
  sequences_.push_back(std::move(e));
  // The first step runs at once, up to its first wait.
  size_t index = sequences_.size() - 1;
  uint64_t id = sequences_[index].id;
  resumeEntry(sequences_[index]);
  return id;
}

bool Scene::resumeEntry(SequenceEntry& entry) {
  // `entry` may move when the sequence starts another one; work on a copy of the handle.
  Sequence::Handle h = entry.coroutine;
  uint64_t id = entry.id;
  // While this is set, stopSequences() only flags the entry and compactSequences() keeps it, since
  // destroying a coroutine that is not suspended is undefined behaviour and the loop below must
  // still find the entry.
  entry.running = true;
  h.resume();
  // Find the entry again (the vector may have grown).
  for (auto& e : sequences_) {
    if (e.id != id) continue;
    e.running = false;
    if (h.done() || e.stopped) {
      h.destroy();
      e.coroutine = {};
      e.stopped = true;
    }
    return true;
  }
  return false;
}

void Scene::stopSequences(Component* owner, uint64_t id) {
  for (auto& e : sequences_) {
    if (e.stopped || e.owner.get() != owner) continue;
    // An id of 0 stops every sequence of the owner.
    if (id != 0 && e.id != id) continue;
    e.stopped = true;
    // A sequence that stops itself is destroyed once it suspends (in resumeEntry).
    if (!e.running && e.coroutine) {
      e.coroutine.destroy();
      e.coroutine = {};
    }
  }
}

size_t Scene::sequenceCount(const Component* owner) const {
  size_t n = 0;
  for (const auto& e : sequences_)
    if (!e.stopped && e.owner.get() == owner) ++n;
  return n;
}

void Scene::compactSequences() {
  sequences_.erase(std::remove_if(sequences_.begin(), sequences_.end(),
                                  [](const SequenceEntry& e) { return e.stopped && !e.running; }),
                   sequences_.end());
}

void Scene::runSequences() {
  const int64_t frame = Time::frameCount();
  const double now = Time::time();
  // Sequences started during this pass are not resumed by it (their first step ran already).
  const size_t count = sequences_.size();
  for (size_t i = 0; i < count && i < sequences_.size(); ++i) {
    SequenceEntry& e = sequences_[i];
    if (e.stopped || e.running || !e.coroutine) continue;
    Component* owner = e.owner.get();
    if (!owner || !owner->isActiveAndEnabled()) {
      // Owner destroyed or inactive: the sequence ends.
      e.stopped = true;
      e.coroutine.destroy();
      e.coroutine = {};
      continue;
    }
    if (e.lastResumedFrame == frame) continue;  // at most once per frame
    WaitState& w = e.coroutine.promise().wait;
    bool ready = false;
    switch (w.kind) {
      case WaitKind::None:
        ready = true;
        break;
      case WaitKind::Seconds:
        ready = now >= w.dueTime;
        break;
      case WaitKind::NextFrame:
        // With w.frame at 10 the sequence is ready from frame 11.
        ready = frame > w.frame;
        break;
      case WaitKind::Until:
        ready = !w.until || w.until();
        break;
      case WaitKind::EndOfFrame:
        ready = false;
        break;
    }
    if (!ready) continue;
    e.lastResumedFrame = frame;
    resumeEntry(sequences_[i]);
  }
  compactSequences();
}

void Scene::runEndOfFrame() {
  const int64_t frame = Time::frameCount();
  // Each waiting sequence resumes once; one that waits for the end of frame again during this
  // pass is not revisited, so it resumes at the next frame's end.
  const size_t count = sequences_.size();
  for (size_t i = 0; i < count && i < sequences_.size(); ++i) {
    SequenceEntry& e = sequences_[i];
    if (e.stopped || e.running || !e.coroutine) continue;
    const WaitState& w = e.coroutine.promise().wait;
    // lastResumedFrame is not tested here: a sequence may reach this wait in the current frame's
    // runSequences() and resume again at the end of that frame.
    if (w.kind != WaitKind::EndOfFrame || w.frame > frame) continue;
    Component* owner = e.owner.get();
    if (!owner || !owner->isActiveAndEnabled()) continue;
    e.lastResumedFrame = frame;
    resumeEntry(sequences_[i]);
  }
  compactSequences();
}

// --- Timers ---

uint64_t Scene::addTimer(Component* owner, std::function<void()> fn, float delay, float rate,
                         bool repeating) {
  Timer t;
  t.owner = owner;
  t.id = nextTimerId_++;
  t.fn = std::move(fn);
  // Even a delay of 0 does not fire at once: the timer waits for a runTimers() pass, and one added
  // during a pass is left for the next.
  t.due = Time::time() + std::max(0.0f, delay);
  t.rate = std::max(rate, 0.0f);
  t.repeating = repeating;
  timers_.push_back(std::move(t));
  return timers_.back().id;
}

// Only flags the timers, so a callback may cancel any of its owner's, the running one included,
// while runTimers() is looping; the erase happens at the end of that pass.
void Scene::cancelTimers(Component* owner, uint64_t id) {
  for (auto& t : timers_)
    if (t.owner.get() == owner && (id == 0 || t.id == id)) t.cancelled = true;
}

void Scene::runTimers() {
  const double now = Time::time();
  const float dt = Time::deltaTime();
  const size_t count = timers_.size();
  for (size_t i = 0; i < count && i < timers_.size(); ++i) {
    if (timers_[i].cancelled) continue;
    Component* owner = timers_[i].owner.get();
    if (!owner) {
      timers_[i].cancelled = true;
      continue;
    }
    // Only the object's active state is tested, so timers of a disabled component on an active
    // object keep firing.
    if (!owner->gameObject()->activeInHierarchy()) {
      // Paused while the object is inactive: the due time moves with the clock.
      timers_[i].due += dt;
      continue;
    }
    if (Time::timeScale() <= 0 || now < timers_[i].due) continue;
    std::function<void()> fn = timers_[i].fn;  // the callback may add timers
    if (timers_[i].repeating) {
      // With due 5.0 and rate 0.5, a pass at 5.2 sets 5.5 and so keeps the rhythm. A pass at 6.3
      // finds 5.5 already past and sets 6.8, so missed firings are skipped and do not come in a
      // burst.
      double next = timers_[i].due + timers_[i].rate;
      timers_[i].due = next > now ? next : now + timers_[i].rate;
      if (timers_[i].rate <= 0) timers_[i].due = now + 1e-9;  // fire once per pass at most
    } else {
      timers_[i].cancelled = true;
    }
    // Comes after the rescheduling, so that a callback cancelling its own timer has the last word.
    fn();
  }
  timers_.erase(
      std::remove_if(timers_.begin(), timers_.end(), [](const Timer& t) { return t.cancelled; }),
      timers_.end());
}

// --- Destruction ---

void Scene::destroy(Object* object, float delay) {
  if (!object) return;
  // Nothing is marked during the delay, so the object goes on working and may be destroyed earlier
  // by another call; flushDestroyed() then finds an empty handle.
  if (delay > 0) {
    DelayedDestroy d;
    d.target.assign(object);
    d.due = Time::time() + delay;
    delayedDestroy_.push_back(d);
    return;
  }
  if (object->markedForDestroy_) return;
  object->markedForDestroy_ = true;
  HandleBase h;
  h.assign(object);
  destroyQueue_.push_back(h);
}

// Runs the callbacks for a whole subtree but frees nothing; destroyNow() and unload() do that
// afterwards, so the objects of the tree still exist while its onDestroy() calls run.
void Scene::destroyObjectTree(GameObject* object) {
  // Disable (if enabled), then destroy callbacks, children after their parent's components.
  if (object->activeInHierarchy_) {
    object->activeInHierarchy_ = false;
    object->deactivateComponents();
    for (auto& c : object->children_) c->updateActiveInHierarchy(false);
  }
  for (auto& c : object->components_) {
    if (c->awoken_ && !c->destroyCalled_) {
      c->destroyCalled_ = true;
      c->onDestroy();
    }
    // Done after onDestroy(), to catch sequences and timers that the callback started as well.
    stopSequences(c.get(), 0);
    cancelTimers(c.get(), 0);
  }
  for (auto& ch : object->children_) destroyObjectTree(ch.get());
}

void Scene::destroyNow(Object* object) {
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    destroyObjectTree(go);
    std::unique_ptr<GameObject> owned = detach(go);
    owned.reset();
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    GameObject* owner = c->gameObject();
    if (c->enableCalled_) {
      c->enableCalled_ = false;
      stopSequences(c, 0);
      c->onDisable();
    }
    if (c->awoken_ && !c->destroyCalled_) {
      c->destroyCalled_ = true;
      c->onDestroy();
    }
    stopSequences(c, 0);
    cancelTimers(c, 0);
    auto& list = owner->components_;
    for (auto it = list.begin(); it != list.end(); ++it) {
      if (it->get() == c) {
        list.erase(it);
        break;
      }
    }
  }
  // The dispatch lists may still hold raw pointers to what was just freed and must be rebuilt
  // before the next pass.
  markDirty();
}

// Call it between callback passes, not from inside one, because it frees components that a running
// pass still points to.
void Scene::flushDestroyed() {
  const double now = Time::time();
  for (size_t i = 0; i < delayedDestroy_.size();) {
    if (now >= delayedDestroy_[i].due) {
      if (Object* o = delayedDestroy_[i].target.object()) destroy(o, 0);
      delayedDestroy_.erase(delayedDestroy_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // Destroy callbacks may destroy more objects; loop until the queue is empty.
  while (!destroyQueue_.empty()) {
    std::vector<HandleBase> queue;
    // Swapped out first, since destroyNow() may append to destroyQueue_ while this loop runs. A
    // queued child already freed with its parent yields a null object and is skipped.
    queue.swap(destroyQueue_);
    for (const HandleBase& h : queue)
      if (Object* o = h.object()) destroyNow(o);
  }
  compactSequences();
}

std::vector<std::unique_ptr<GameObject>> Scene::unload() {
  std::vector<std::unique_ptr<GameObject>> kept;
  for (size_t i = 0; i < roots_.size();) {
    if (roots_[i]->keepAlive_ && !roots_[i]->isMarkedForDestroy()) {
      kept.push_back(std::move(roots_[i]));
      roots_.erase(roots_.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
  // All callbacks run before any root is freed, so an onDestroy() can still reach objects under
  // other roots.
  for (auto& r : roots_) destroyObjectTree(r.get());
  roots_.clear();
  for (auto& e : sequences_)
    if (e.coroutine && !e.running) e.coroutine.destroy();
  sequences_.clear();
  timers_.clear();
  destroyQueue_.clear();
  delayedDestroy_.clear();
  pendingStart_.clear();
  markDirty();
  return kept;
}

// Takes in roots such as those unload() returns. Their active state stays as it is, without the
// update that attach() makes, and the dirty mark brings them into the callback lists.
void Scene::adopt(std::vector<std::unique_ptr<GameObject>> objects) {
  for (auto& o : objects) {
    o->setSceneRecursive(this);
    o->attached_ = true;
    roots_.push_back(std::move(o));
  }
  markDirty();
}

}  // namespace eng
