#pragma once
// A drop-down: a caption showing the chosen option; clicking it opens a list of the options
// below it (above when there is no room), on top of its canvas. Choosing an entry sets
// `value` and fires onValueChanged with the new index; clicking anywhere else closes the
// list. Options are strings (with an optional image) that game code clears and fills.
#include <string>
#include <vector>

#include "engine/core/event_signal.h"
#include "engine/core/game_object.h"
#include "engine/render/texture.h"
#include "engine/ui/image.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace eng {

struct DropdownOption {
  std::string text;
  AssetRef<Texture> image;
  void visit(FieldVisitor& v);
};

class Dropdown : public Selectable {
  ENG_COMPONENT(Dropdown, Selectable)

 public:
  std::vector<DropdownOption> options;
  Handle<Text> captionText;    // shows the chosen option's text
  Handle<Image> captionImage;  // shows the chosen option's image
  EventSignal onValueChanged;  // argument: the new index (int)
  // Look of the generated list (canvas units and colours).
  float itemHeight = 30.0f;
  int itemFontSize = 14;
  Color listColor{1, 1, 1, 1};
  Color itemColor{1, 1, 1, 1};
  Color itemHighlightColor{0.8f, 0.87f, 1.0f, 1};
  Color itemTextColor{0.2f, 0.2f, 0.2f, 1};

  void visit(FieldVisitor& v) override;
  void start() override;
  void onDisable() override;
  void onDestroy() override;
  void onPointerClick(PointerEventData& e) override;
  void lateUpdate() override;

  int value() const { return value_; }
  // Clamped to the options; fires onValueChanged when it changes and `notify` is set. The
  // caption follows.
  void setValue(int index, bool notify = true);
  void setValueWithoutNotify(int index) { setValue(index, false); }
  void clearOptions();
  void addOptions(const std::vector<std::string>& texts);
  void addOption(std::string text);
  // Writes the chosen option into the caption.
  void refreshShownValue();

  void show();
  void hide();
  bool isExpanded() const { return expanded_; }
  // The list's entry objects while it exists (tests, tools).
  GameObject* listObject() const { return list_.get(); }
  // Called by the list's entries and its blocker.
  void chooseFromList(int index);

 private:
  void buildList();
  bool placeList();
  int value_ = 0;
  bool expanded_ = false;
  Handle<GameObject> list_;
  Handle<GameObject> blocker_;
  size_t builtOptions_ = 0;
};

// An entry of an open drop-down list: highlights under the pointer, chooses on click.
class DropdownItem : public Component, public PointerHandler {
  ENG_COMPONENT(DropdownItem, Component)

 public:
  Handle<Dropdown> owner;
  int index = 0;
  bool handles(PointerEventType t) const override;
  void onPointerEnter(PointerEventData&) override;
  void onPointerExit(PointerEventData&) override;
  void onPointerClick(PointerEventData&) override;
  void paintState();

 private:
  bool hovered_ = false;
};

// The screen-wide catcher behind an open list: a press anywhere else closes it.
class DropdownBlocker : public Component, public PointerHandler {
  ENG_COMPONENT(DropdownBlocker, Component)

 public:
  Handle<Dropdown> owner;
  bool handles(PointerEventType t) const override;
  void onPointerDown(PointerEventData&) override;
};

}  // namespace eng
