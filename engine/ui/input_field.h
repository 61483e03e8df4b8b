#pragma once
// A text input field: clicking it focuses it (it becomes the selected element) and typed
// text goes into `text` through the event system; Return or leaving the field ends the edit.
// onValueChanged fires with every change, onEndEdit once per edit with the final text. The
// text component shows the text with a caret while focused; the placeholder shows while the
// field is empty and not focused.
#include <string>
#include <string_view>

#include "engine/core/event_signal.h"
#include "engine/core/game_object.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"

namespace eng {

enum class InputContentType {
  Standard = 0,
  IntegerNumber = 1,
  DecimalNumber = 2,
  Alphanumeric = 3
};

class InputField : public Selectable {
  ENG_COMPONENT(InputField, Selectable)

 public:
  Handle<Text> textComponent;
  Handle<GameObject> placeholder;
  int characterLimit = 0;  // code points; 0 = no limit
  int contentType = static_cast<int>(InputContentType::Standard);
  bool readOnly = false;
  EventSignal onValueChanged;  // argument: the text (string)
  EventSignal onEndEdit;       // argument: the text (string)

  void visit(FieldVisitor& v) override;
  void start() override;
  void lateUpdate() override;
  void onDisable() override;
  bool handles(PointerEventType type) const override;
  void onPointerClick(PointerEventData& e) override;
  void onSelect() override;
  void onDeselect() override;
  void onTextInput(std::string_view utf8) override;

  const std::string& text() const { return text_; }
  // Replaces the text (cut to the limit and the content type); fires onValueChanged.
  void setText(std::string t);
  void setTextWithoutNotify(std::string t);
  bool isFocused() const { return focused_; }
  // Focus and unfocus from code (as the pointer does).
  void activateInputField();
  void deactivateInputField();

 private:
  bool accepts(uint32_t codepoint, const std::string& current) const;
  std::string sanitize(const std::string& t) const;
  void endEdit();
  void refreshVisuals();

  std::string text_;
  std::string shown_;
  bool focused_ = false;
  float caretTime_ = 0.0f;  // s since focus, for the caret blink
};

}  // namespace eng
