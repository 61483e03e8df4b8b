/*
 * Turns raw pointer calls into events on interface objects. A raycast finds the top graphic under
 * the point, a walk up its parents finds the first object that handles the event, and the handling
 * components on that object receive it. Moves drive enter, exit and drag; a press fixes the press
 * and drag targets and the selection; a release sends up, then click, then end drag. State is kept
 * per pointer id between calls, while the selection is shared by all pointers.
 */
#include "engine/ui/event_system.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace eng {

namespace {
EventSystem* gCurrent = nullptr;

// The nearest object from `o` up its parents with a component that takes the event.
PointerHandler* handlerFor(GameObject* o, PointerEventType t, GameObject** owner) {
  for (; o; o = o->parent()) {
    // An inactive object is passed over but the walk goes on, so when a hovered child has been
    // hidden its exit can still reach an active parent.
    if (!o->activeInHierarchy()) continue;
    for (size_t i = 0; i < o->componentCount(); ++i) {
      Component* c = o->componentAt(i);
      auto* h = dynamic_cast<PointerHandler*>(c);
      if (h && c->isActiveAndEnabled() && h->handles(t)) {
        if (owner) *owner = o;
        return h;
      }
    }
  }
  return nullptr;
}

// Sends the event to every handling component on one object.
void send(GameObject* o, PointerEventType t, PointerEventData& e) {
  // Checked again here because a press or drag target was recorded earlier and may have been
  // hidden since.
  if (!o || !o->activeInHierarchy()) return;
  for (size_t i = 0; i < o->componentCount(); ++i) {
    Component* c = o->componentAt(i);
    auto* h = dynamic_cast<PointerHandler*>(c);
    if (!h || !c->isActiveAndEnabled() || !h->handles(t)) continue;
    switch (t) {
      case PointerEventType::PointerEnter:
        h->onPointerEnter(e);
        break;
      case PointerEventType::PointerExit:
        h->onPointerExit(e);
        break;
      case PointerEventType::PointerDown:
        h->onPointerDown(e);
        break;
      case PointerEventType::PointerUp:
        h->onPointerUp(e);
        break;
      case PointerEventType::PointerClick:
        h->onPointerClick(e);
        break;
      case PointerEventType::BeginDrag:
        h->onBeginDrag(e);
        break;
      case PointerEventType::Drag:
        h->onDrag(e);
        break;
      case PointerEventType::EndDrag:
        h->onEndDrag(e);
        break;
      default:
        break;
    }
  }
}

// Gives the object rather than the handler found, since send() then serves its other handling
// components as well.
GameObject* target(GameObject* hit, PointerEventType t) {
  GameObject* owner = nullptr;
  return handlerFor(hit, t, &owner) ? owner : nullptr;
}

// Lists a parent's graphics before its children's and earlier siblings before later ones.
// raycast() reads the list backwards, so children and later siblings win.
void collect(GameObject* o, std::vector<Graphic*>& out) {
  if (!o->activeInHierarchy()) return;
  std::vector<Graphic*> gs;
  o->getComponents(gs);
  for (Graphic* g : gs)
    if (g->isActiveAndEnabled() && g->raycastTarget) out.push_back(g);
  for (size_t i = 0; i < o->childCount(); ++i) collect(o->child(i), out);
}
}  // namespace

EventSystem::EventSystem() {
  gCurrent = this;
}
EventSystem::~EventSystem() {
  // Destroying an older system leaves a newer one current.
  if (gCurrent == this) gCurrent = nullptr;
}
EventSystem* EventSystem::current() {
  return gCurrent;
}

EventSystem::Pointer& EventSystem::pointer(int id) {
  if (Pointer* p = find(id)) return *p;
  // Growing the vector can move its elements, so a Pointer reference must not be kept across a
  // call that may add a new id.
  pointers_.push_back({});
  pointers_.back().id = id;
  pointers_.back().data.pointerId = id;
  return pointers_.back();
}

EventSystem::Pointer* EventSystem::find(int id) {
  for (Pointer& p : pointers_)
    if (p.id == id) return &p;
  return nullptr;
}

const EventSystem::Pointer* EventSystem::find(int id) const {
  return const_cast<EventSystem*>(this)->find(id);
}

GameObject* EventSystem::raycast(Vec2 position) const {
  std::vector<Canvas*> canvases;
  // Nested canvases are left out because collect() reaches them from their root; listing them too
  // would test their graphics twice.
  for (Canvas* c : Canvas::allCanvases())
    if (c->isRootCanvas() && c->renderMode != static_cast<int>(CanvasRenderMode::WorldSpace))
      canvases.push_back(c);
  // Top-most canvas first; within a canvas the last drawn element is on top.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](Canvas* a, Canvas* b) { return a->sortingOrder > b->sortingOrder; });
  std::vector<Graphic*> graphics;
  for (Canvas* c : canvases) {
    graphics.clear();
    collect(c->gameObject(), graphics);
    for (auto it = graphics.rbegin(); it != graphics.rend(); ++it) {
      RectTransform* rt = (*it)->rectTransform();
      if (rt && rt->containsScreenPoint(position)) return (*it)->gameObject();
    }
  }
  return nullptr;
}

bool EventSystem::isPointerOverGameObject(int id) const {
  for (const Pointer& p : pointers_) {
    // A negative id skips the filter, so any present pointer counts.
    if (id >= 0 && p.id != id) continue;
    // Casts again at the last position instead of using the stored enter object, so elements shown
    // or hidden under a resting pointer are taken into account.
    if (p.present && raycast(p.data.position)) return true;
  }
  return false;
}

bool EventSystem::isPointerOverUi(int id) {
  return gCurrent && gCurrent->isPointerOverGameObject(id);
}

void EventSystem::typeText(std::string_view utf8) {
  GameObject* o = selected_.get();
  if (utf8.empty() || !o || !o->activeInHierarchy()) return;
  for (size_t i = 0; i < o->componentCount(); ++i) {
    Component* c = o->componentAt(i);
    // There is no handles() check: typed text goes to each enabled handler on the selected object.
    if (auto* h = dynamic_cast<PointerHandler*>(c); h && c->isActiveAndEnabled())
      h->onTextInput(utf8);
  }
}

void EventSystem::setSelectedGameObject(GameObject* o) {
  GameObject* old = selected_.get();
  if (old == o) return;
  // Stored before the callbacks run, so a handler that asks for the selection sees the new one,
  // and selecting the same object again from a handler returns at once.
  selected_ = o;
  auto notify = [](GameObject* g, bool select) {
    if (!g) return;
    for (size_t i = 0; i < g->componentCount(); ++i) {
      if (auto* h = dynamic_cast<PointerHandler*>(g->componentAt(i))) {
        if (select) {
          h->onSelect();
        } else {
          h->onDeselect();
        }
      }
    }
  };
  notify(old, false);
  notify(o, true);
}

void EventSystem::pointerMove(int id, Vec2 pos) {
  Pointer& p = pointer(id);
  p.data.delta = pos - p.data.position;
  p.data.position = pos;
  p.present = true;
  GameObject* hit = raycast(pos);
  if (hit != p.enter.get()) {
    if (GameObject* old = p.enter.get())
      send(target(old, PointerEventType::PointerExit), PointerEventType::PointerExit, p.data);
    // The object stored is the one hit, not its handler, so moving between two children of one
    // handler sends that handler an exit and then an enter.
    p.enter = hit;
    p.data.pointerEnter = hit;
    if (hit)
      send(target(hit, PointerEventType::PointerEnter), PointerEventType::PointerEnter, p.data);
  }
  // A hovering pointer stops here; dragging needs a press.
  if (!p.down) return;
  GameObject* dragObj = p.drag.get();
  // With a threshold of 10 and a press at (100, 100), a move to (106, 107) is about 9.2 pixels and
  // waits, while (106, 108) is exactly 10 and starts the drag. Without a drag target the press
  // stays eligible for a click however far it moves.
  if (dragObj && !p.data.dragging && glm::length(pos - p.data.pressPosition) >= dragThreshold) {
    p.data.dragging = true;
    // A drag is not a click.
    p.data.eligibleForClick = false;
    send(dragObj, PointerEventType::BeginDrag, p.data);
  }
  // Not an else branch: the move that begins a drag also delivers its first Drag event.
  if (dragObj && p.data.dragging) send(dragObj, PointerEventType::Drag, p.data);
}

void EventSystem::pointerDown(int id, Vec2 pos) {
  Pointer& p = pointer(id);
  if (p.down) pointerUp(id, p.data.position);  // a lost up event: close the old press first
  // Brings the position and the enter and exit events up to date before the press. The pointer is
  // not down yet, so this move cannot start a drag.
  pointerMove(id, pos);
  Pointer& q = pointer(id);  // pointerMove may not add, but keep the reference fresh
  q.down = true;
  q.data.delta = Vec2(0.0f);
  q.data.pressPosition = pos;
  q.data.dragging = false;
  q.data.eligibleForClick = true;
  q.data.pressEventCamera = nullptr;
  GameObject* hit = raycast(pos);
  GameObject* downTarget = target(hit, PointerEventType::PointerDown);
  GameObject* clickTarget = target(hit, PointerEventType::PointerClick);
  // The element that gets the up event: the down handler, else the click handler.
  GameObject* press = downTarget ? downTarget : clickTarget;
  // The press and drag targets are recorded before PointerDown is sent, so its handlers find them
  // in the event data.
  q.press = press;
  q.data.pointerPress = press;
  q.drag = target(hit, PointerEventType::Drag);
  q.data.pointerDrag = q.drag.get();
  if (downTarget) send(downTarget, PointerEventType::PointerDown, q.data);
  // A press over nothing that takes it passes null, which clears the selection.
  setSelectedGameObject(press);
}

void EventSystem::pointerUp(int id, Vec2 pos) {
  Pointer* pp = find(id);
  // An up for an unknown id, or a second up for the same press, does nothing.
  if (!pp || !pp->down) return;
  pp->data.delta = pos - pp->data.position;
  pp->data.position = pos;
  pp->down = false;
  // Cleared before the events go out, so a handler asking whether this pointer is over the
  // interface no longer counts it.
  pp->present = false;
  GameObject* press = pp->press.get();
  if (press) send(press, PointerEventType::PointerUp, pp->data);
  // A click when released over the element that was pressed (or one of its children).
  GameObject* hit = raycast(pos);
  GameObject* clickTarget = target(hit, PointerEventType::PointerClick);
  // The release is resolved to its click handler in the same way as the press, so letting go over
  // another child of the pressed element still clicks.
  if (press && pp->data.eligibleForClick && clickTarget == press) {
    ++pp->data.clickCount;
    send(press, PointerEventType::PointerClick, pp->data);
  }
  // Sent to the drag target wherever the release happens, but not when the threshold was never
  // reached.
  if (GameObject* d = pp->drag.get(); d && pp->data.dragging)
    send(d, PointerEventType::EndDrag, pp->data);
  pp->data.dragging = false;
  pp->press.reset();
  pp->drag.reset();
  pp->data.pointerPress = nullptr;
  pp->data.pointerDrag = nullptr;
}

}  // namespace eng
