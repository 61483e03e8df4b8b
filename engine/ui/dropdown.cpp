/*
 * Keeps a chosen index in step with a caption, and generates the list of entries under the root
 * canvas when it is first shown. A click on the caption toggles the list; a click on an entry goes
 * through chooseFromList(), and a press on the blocker behind the list closes it. Closing only
 * deactivates the list and blocker, so later openings reuse them, and the list is rebuilt when the
 * number or texts of the options differ.
 */
#include "engine/ui/dropdown.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/ui/canvas.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"

namespace eng {

void DropdownOption::visit(FieldVisitor& v) {
  field(v, "text", text);
  field(v, "image", image);
}

void Dropdown::visit(FieldVisitor& v) {
  Selectable::visit(v);
  field(v, "options", options);
  // Bypasses setValue(), so a value read here stays unclamped until start().
  field(v, "value", value_);
  field(v, "captionText", captionText);
  field(v, "captionImage", captionImage);
  field(v, "itemHeight", itemHeight);
  field(v, "itemFontSize", itemFontSize);
  field(v, "listColor", listColor);
  field(v, "itemColor", itemColor);
  field(v, "itemHighlightColor", itemHighlightColor);
  field(v, "itemTextColor", itemTextColor);
  field(v, "onValueChanged", onValueChanged);
}

void Dropdown::start() {
  // Brings the index into range without firing the event: 5 with three options becomes 2.
  setValue(value_, false);
  refreshShownValue();
}

void Dropdown::onDisable() {
  hide();
}

// The list and blocker are children of the root canvas, not of this object, so they have to be
// destroyed separately.
void Dropdown::onDestroy() {
  Scene* s = gameObject()->scene();
  if (!s) return;
  if (GameObject* l = list_.get()) s->destroy(l);
  if (GameObject* b = blocker_.get()) s->destroy(b);
}

void Dropdown::onPointerClick(PointerEventData&) {
  if (!interactable || !isActiveAndEnabled()) return;
  if (expanded_) {
    hide();
  } else {
    show();
  }
}

void Dropdown::setValue(int index, bool notify) {
  const int n = static_cast<int>(options.size());
  // The empty case is split off because std::clamp needs its lower bound not to exceed its upper
  // one, and n - 1 would be -1.
  index = n == 0 ? 0 : std::clamp(index, 0, n - 1);
  const bool changed = index != value_;
  value_ = index;
  // Runs even when the index is unchanged, as the option's text may have changed, and before the
  // event, so listeners see the new value and caption together.
  refreshShownValue();
  if (changed && notify) onValueChanged.invoke(OperationArg::ofInt(index));
}

void Dropdown::clearOptions() {
  options.clear();
  // Written directly, so clearing does not fire onValueChanged.
  value_ = 0;
  refreshShownValue();
}

void Dropdown::addOptions(const std::vector<std::string>& texts) {
  // The index is left alone, so after clearOptions() the first text added becomes the one shown.
  for (const std::string& t : texts) options.push_back({t, {}});
  refreshShownValue();
}

void Dropdown::addOption(std::string text) {
  options.push_back({std::move(text), {}});
  refreshShownValue();
}

void Dropdown::refreshShownValue() {
  // The options are public and may have shrunk without setValue(); an index past the end then
  // gives a blank caption instead of a read out of range.
  const bool has = value_ >= 0 && value_ < static_cast<int>(options.size());
  if (Text* t = captionText.get()) t->text = has ? options[static_cast<size_t>(value_)].text : "";
  if (Image* i = captionImage.get()) {
    i->sprite = has ? options[static_cast<size_t>(value_)].image : AssetRef<Texture>{};
    // The caption image is turned off when the option has no image or there is no valid option.
    i->setEnabled(i->sprite.isSet());
  }
}

void Dropdown::chooseFromList(int index) {
  // Closes before the value changes, so an onValueChanged listener finds the list closed and may
  // open it again.
  hide();
  setValue(index);
}

void Dropdown::buildList() {
  Canvas* canvas = gameObject()->getComponentInParent<Canvas>();
  // Climbs past nested canvases, so the list and blocker become children of the outermost one.
  while (canvas && !canvas->isRootCanvas())
    canvas = canvas->gameObject()->parent()->getComponentInParent<Canvas>();
  Scene* scene = gameObject()->scene();
  if (!canvas || !scene) return;
  GameObject* root = canvas->gameObject();
  auto element = [&](const std::string& name, GameObject* parent) {
    GameObject* o = scene->createObject(name, parent);
    o->setLayer(gameObject()->layer());
    o->addComponent<RectTransform>();
    return o;
  };

  // Built once, and again when the options change; kept inactive while closed.
  if (GameObject* old = list_.get()) {
    old->setActive(false);
    scene->destroy(old);
  }
  // The blocker does not depend on the options, so it is made once and survives list rebuilds.
  if (!blocker_.get()) {
    GameObject* b = element("Blocker", root);
    auto* rt = b->getComponent<RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    b->addComponent<Image>()->color = Color::clear;  // invisible, but takes pointers
    b->addComponent<DropdownBlocker>()->owner = this;
    blocker_ = b;
  }
  GameObject* list = element("Dropdown List", root);
  list->addComponent<Image>()->color = listColor;
  for (size_t i = 0; i < options.size(); ++i) {
    GameObject* item = element("Item " + std::to_string(i) + ": " + options[i].text, list);
    auto* rt = item->getComponent<RectTransform>();
    // Each entry spans the list's width and hangs from its top edge. At a height of 30, entry 2
    // starts 60 units down and ends at 90.
    rt->anchorMin = {0, 1};
    rt->anchorMax = {1, 1};
    rt->pivot = {0.5f, 1.0f};
    rt->anchoredPosition = {0, -itemHeight * static_cast<float>(i)};
    rt->sizeDelta = {0, itemHeight};
    item->addComponent<Image>();
    auto* di = item->addComponent<DropdownItem>();
    di->owner = this;
    di->index = static_cast<int>(i);
    GameObject* label = element("Item Label", item);
    auto* lr = label->getComponent<RectTransform>();
    lr->anchorMin = {0, 0};
    lr->anchorMax = {1, 1};
    lr->sizeDelta = {-20, 0};  // 10 units in from each side
    auto* text = label->addComponent<Text>();
    text->text = options[i].text;
    text->fontSize = itemFontSize;
    text->color = itemTextColor;
    text->alignment = static_cast<int>(TextAnchor::MiddleLeft);
    // If the label took pointers, moving between it and the entry's image would change the hit
    // object and send the entry an exit and an enter.
    text->raycastTarget = false;
    // Needs the image, owner and index set above; without them it would paint nothing or compare
    // the wrong index.
    di->paintState();
  }
  list_ = list;
  builtOptions_ = options.size();
}

void Dropdown::show() {
  if (expanded_ || options.empty()) return;
  RectTransform* self = gameObject()->getComponent<RectTransform>();
  if (!self) return;
  bool stale = !list_.get() || builtOptions_ != options.size();
  if (GameObject* l = list_.get(); l && !stale) {
    // Options may have been renamed since the list was made.
    for (size_t i = 0; i < l->childCount(); ++i) {
      Text* t = l->child(i)->getComponentInChildren<Text>(true);
      if (t && i < options.size() && t->text != options[i].text) stale = true;
    }
  }
  if (stale) buildList();
  GameObject* list = list_.get();
  GameObject* blocker = blocker_.get();
  // Leaves expanded_ false when the list cannot be built or placed, so the next click tries to
  // open it again.
  if (!list || !blocker || !placeList()) return;
  blocker->setActive(true);
  list->setActive(true);
  // Last children draw on top and take pointers first: blocker, then the list over it.
  blocker->transform().setSiblingIndex(blocker->parent()->transform().childCount() - 1);
  list->transform().setSiblingIndex(list->parent()->transform().childCount() - 1);
  // A reused list still has the colours of its last painting, while the value may have changed
  // since.
  for (size_t i = 0; i < list->childCount(); ++i)
    if (auto* di = list->child(i)->getComponent<DropdownItem>()) di->paintState();
  expanded_ = true;
}

bool Dropdown::placeList() {
  GameObject* list = list_.get();
  RectTransform* self = gameObject()->getComponent<RectTransform>();
  if (!list || !self || !list->parent()) return false;
  RectTransform* canvasRect = list->parent()->getComponent<RectTransform>();
  if (!canvasRect) return false;
  // Under the caption in the canvas's units; above it when the canvas ends first.
  Vec2 k[4];
  self->worldCorners(k);
  Vec2 bl, tl, br;
  // Corners 0, 1 and 3 serve as bottom left, top left and bottom right. Converting them through
  // screen points gives the caption's place and width in the canvas's own units, whatever lies
  // between the two in the hierarchy.
  if (!canvasRect->screenPointToLocalPoint(k[0], bl) ||
      !canvasRect->screenPointToLocalPoint(k[1], tl) ||
      !canvasRect->screenPointToLocalPoint(k[3], br)) {
    return false;
  }
  const float height = itemHeight * static_cast<float>(options.size());
  const Rect canvasArea = canvasRect->rect();
  auto* rt = list->getComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = {0.5f, 0.5f};
  rt->sizeDelta = {glm::length(br - bl), height};
  // Three entries of 30 need 90 units. With the canvas bottom at -300, a caption bottom at -200
  // leaves room (-290) and the list hangs from it; at -220 it would reach -310, so the list stands
  // on the caption's top edge instead.
  if (bl.y - height >= canvasArea.y) {
    rt->pivot = {0, 1};
    rt->anchoredPosition = bl;
  } else {
    rt->pivot = {0, 0};
    rt->anchoredPosition = tl;
  }
  return true;
}

void Dropdown::lateUpdate() {
  Selectable::lateUpdate();
  // The screen may change size (or the caption move) while the list is open.
  if (expanded_) placeList();
}

// Works before a list was ever built, as when onDisable() calls it: both handles are then empty
// and just the flag is cleared.
void Dropdown::hide() {
  expanded_ = false;
  if (GameObject* l = list_.get()) l->setActive(false);
  if (GameObject* b = blocker_.get()) b->setActive(false);
}

// PointerDown is claimed although nothing here reacts to it. It makes the entry the pressed object
// even when a parent takes down events, and a click is sent only if press and release resolve to
// the same object.
bool DropdownItem::handles(PointerEventType t) const {
  return t == PointerEventType::PointerEnter || t == PointerEventType::PointerExit ||
         t == PointerEventType::PointerDown || t == PointerEventType::PointerClick;
}

void DropdownItem::onPointerEnter(PointerEventData&) {
  hovered_ = true;
  paintState();
}

void DropdownItem::onPointerExit(PointerEventData&) {
  hovered_ = false;
  paintState();
}

void DropdownItem::onPointerClick(PointerEventData&) {
  if (Dropdown* d = owner.get()) d->chooseFromList(index);
}

void DropdownItem::paintState() {
  Dropdown* d = owner.get();
  Image* img = gameObject()->getComponent<Image>();
  if (!d || !img) return;
  // The chosen entry stays highlighted after the pointer leaves it.
  img->color = hovered_ || d->value() == index ? d->itemHighlightColor : d->itemColor;
}

bool DropdownBlocker::handles(PointerEventType t) const {
  return t == PointerEventType::PointerDown || t == PointerEventType::PointerClick;
}

// Closes on the press, not the click. By the release the blocker is inactive, so the raycast finds
// what lay behind it; that is not the pressed object and gets no click. A press on the caption
// therefore closes the list without its click opening it again.
void DropdownBlocker::onPointerDown(PointerEventData&) {
  if (Dropdown* d = owner.get()) d->hide();
}

}  // namespace eng
