/*
 * Drives the enable and disable transitions of a component and forwards its sequences and timers
 * to the scene of the object it sits on. The lifecycle flags record which callbacks have run, so
 * that each onDisable here answers an earlier onEnable. Sequence and timer calls without an object
 * or a scene do nothing, and the calls that would return an id or a count return 0.
 */
#include "engine/core/component.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"

namespace eng {

const TypeInfo& Component::staticType() {
  // The root of the type chain has no base and no factory; ENG_COMPONENT fills both slots for
  // derived types.
  static const TypeInfo info{"Component", nullptr, nullptr, kCbAll};
  return info;
}

Transform& Component::transform() const {
  return gameObject_->transform();
}
const std::string& Component::name() const {
  return gameObject_->name();
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && !isMarkedForDestroy();
}

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // On an inactive object only the flag changes; no callback runs here.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
  Scene* scene = gameObject_->scene();
  if (enabled) {
    if (!awoken_) {
      // Set before the call, so that toggling the component inside awake cannot run awake twice.
      awoken_ = true;
      awake();
    }
    // Tested again because awake may have disabled the component or deactivated its object.
    if (enabled_ && !enableCalled_ && gameObject_->activeInHierarchy()) {
      enableCalled_ = true;
      if (scene && !started_) scene->queueStart(this);
      onEnable();
    }
  } else if (enableCalled_) {
    // Reached only after onEnable has run. Sequences stop before onDisable, and id 0 stands for
    // all of this component's sequences.
    enableCalled_ = false;
    if (scene) scene->stopSequences(this, 0);
    onDisable();
  }
  if (scene) scene->markDirty();
}

bool Component::invokeOperation(std::string_view name, const OperationArg& arg) {
  OperationList ops;
  // The list is rebuilt for each call and must outlive the entry found in it.
  operations(ops);
  if (const auto* e = ops.find(name)) {
    e->fn(arg);
    return true;
  }
  Log::warning(std::string("Component \"") + type().name + "\" on \"" +
               (gameObject_ ? gameObject_->path() : std::string("?")) + "\" has no operation \"" +
               std::string(name) + "\"");
  return false;
}

uint64_t Component::startSequence(Sequence sequence) {
  if (!isActiveAndEnabled() || !gameObject_->scene()) return 0;
  return gameObject_->scene()->startSequence(this, std::move(sequence));
}
void Component::stopSequence(uint64_t id) {
  if (id && gameObject_ && gameObject_->scene()) gameObject_->scene()->stopSequences(this, id);
}
void Component::stopAllSequences() {
  if (gameObject_ && gameObject_->scene()) gameObject_->scene()->stopSequences(this, 0);
}
size_t Component::runningSequenceCount() const {
  return gameObject_ && gameObject_->scene() ? gameObject_->scene()->sequenceCount(this) : 0;
}

uint64_t Component::invoke(std::function<void()> fn, float delay) {
  // Unlike startSequence, timers can be added while the component is disabled.
  if (!gameObject_ || !gameObject_->scene()) return 0;
  return gameObject_->scene()->addTimer(this, std::move(fn), delay, 0, false);
}
uint64_t Component::invokeRepeating(std::function<void()> fn, float delay, float rate) {
  if (!gameObject_ || !gameObject_->scene()) return 0;
  return gameObject_->scene()->addTimer(this, std::move(fn), delay, rate, true);
}
void Component::cancelInvoke(uint64_t id) {
  if (id && gameObject_ && gameObject_->scene()) gameObject_->scene()->cancelTimers(this, id);
}
void Component::cancelAllInvokes() {
  if (gameObject_ && gameObject_->scene()) gameObject_->scene()->cancelTimers(this, 0);
}

}  // namespace eng
