/*
 * Keeps an edited UTF-8 string and shows it through a separate text component. Typed text,
 * assigned text and the text present at start are filtered by the same `accepts` rules and limit;
 * setText then refreshes the visuals and fires onValueChanged. Focus starts in onSelect and ends
 * in endEdit, which several paths reach (deselect, disable, Return), so both check `focused_` to
 * act once per edit.
 */
#include "engine/ui/input_field.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/ui/event_system.h"
#include "engine/ui/text_layout.h"

namespace eng {

namespace {
// Splits the code point into six-bit groups behind a lead byte: 0xe9 gives 0xc3 0xa9.
void appendUtf8(uint32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xc0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xe0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (cp & 0x3f));
  }
}

size_t codepointCount(const std::string& s) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx, so counting the others counts code points.
  for (unsigned char c : s) n += (c & 0xc0) != 0x80 ? 1 : 0;
  return n;
}

// Removes the last code point of UTF-8 text.
void eraseLast(std::string& s) {
  // Pops continuation bytes until the lead byte has gone too; empty text stays empty.
  while (!s.empty()) {
    const unsigned char c = static_cast<unsigned char>(s.back());
    s.pop_back();
    if ((c & 0xc0) != 0x80) break;
  }
}
}  // namespace

void InputField::visit(FieldVisitor& v) {
  Selectable::visit(v);
  field(v, "text", text_);
  field(v, "textComponent", textComponent);
  field(v, "placeholder", placeholder);
  field(v, "characterLimit", characterLimit);
  field(v, "contentType", contentType);
  field(v, "readOnly", readOnly);
  field(v, "onValueChanged", onValueChanged);
  field(v, "onEndEdit", onEndEdit);
}

void InputField::start() {
  text_ = sanitize(text_);
  refreshVisuals();
}

bool InputField::handles(PointerEventType t) const {
  return Selectable::handles(t) || t == PointerEventType::Select || t == PointerEventType::Deselect;
}

void InputField::onPointerClick(PointerEventData&) {
  if (interactable) activateInputField();
}

void InputField::onSelect() {
  if (interactable && !focused_) {
    focused_ = true;
    caretTime_ = 0.0f;
    refreshVisuals();
  }
}

void InputField::onDeselect() {
  endEdit();
}

void InputField::onDisable() {
  endEdit();
}

void InputField::activateInputField() {
  if (!interactable || !isActiveAndEnabled()) return;
  if (EventSystem* es = EventSystem::current()) es->setSelectedGameObject(gameObject());
  // Focuses the field even without an event system; if selection has already called onSelect, the
  // `focused_` test makes this a no-op.
  onSelect();
}

void InputField::deactivateInputField() {
  if (EventSystem* es = EventSystem::current();
      es && es->currentSelectedGameObject() == gameObject()) {
    es->setSelectedGameObject(nullptr);  // calls onDeselect
  }
  // Covers a field that is focused but not selected; after onDeselect it does nothing.
  endEdit();
}

void InputField::endEdit() {
  if (!focused_) return;
  // Cleared before the listeners run, so one that deactivates the field does not fire onEndEdit
  // again.
  focused_ = false;
  refreshVisuals();
  onEndEdit.invoke(OperationArg::ofString(text_));
}

// `current` is the text so far, because some answers depend on it: in number fields a minus passes
// only as the first character, and a decimal point only once.
bool InputField::accepts(uint32_t cp, const std::string& current) const {
  if (cp < 0x20 || cp == 0x7f) return false;  // control characters never enter the text
  switch (static_cast<InputContentType>(contentType)) {
    case InputContentType::IntegerNumber:
      return (cp >= '0' && cp <= '9') || (cp == '-' && current.empty());
    case InputContentType::DecimalNumber:
      return (cp >= '0' && cp <= '9') || (cp == '-' && current.empty()) ||
             (cp == '.' && current.find('.') == std::string::npos);
    case InputContentType::Alphanumeric:
      return (cp >= '0' && cp <= '9') || (cp >= 'a' && cp <= 'z') || (cp >= 'A' && cp <= 'Z');
    case InputContentType::Standard:
    default:
      return true;
  }
}

std::string InputField::sanitize(const std::string& t) const {
  std::vector<uint32_t> cps;
  TextLayout::decodeUtf8(t, cps);
  std::string out;
  for (uint32_t cp : cps) {
    // The limit counts accepted characters only: with limit 3 and IntegerNumber, "a12-34" becomes
    // "123".
    if (characterLimit > 0 && codepointCount(out) >= static_cast<size_t>(characterLimit)) break;
    if (accepts(cp, out)) appendUtf8(cp, out);
  }
  return out;
}

void InputField::setText(std::string t) {
  std::string s = sanitize(t);
  // Silent when filtering leaves the text as it was, so a listener that sets the same text again
  // does not loop.
  if (s == text_) return;
  text_ = std::move(s);
  refreshVisuals();
  onValueChanged.invoke(OperationArg::ofString(text_));
}

void InputField::setTextWithoutNotify(std::string t) {
  text_ = sanitize(t);
  refreshVisuals();
}

void InputField::onTextInput(std::string_view utf8) {
  if (!focused_ || readOnly || !interactable) return;
  std::vector<uint32_t> cps;
  TextLayout::decodeUtf8(utf8, cps);
  // Edits go to a copy, so a batch of characters reaches setText once, as one change.
  std::string next = text_;
  for (uint32_t cp : cps) {
    if (cp == '\b') {
      eraseLast(next);
    } else if (cp == '\n' || cp == '\r') {
      // Single-line field: Return submits. The edit ends after the typed text is in.
      if (next != text_) setText(next);
      deactivateInputField();
      return;
    } else if (cp == 0x1b) {
      if (next != text_) setText(next);
      deactivateInputField();
      return;
    } else if ((characterLimit <= 0 ||
                codepointCount(next) < static_cast<size_t>(characterLimit)) &&
               accepts(cp, next)) {
      appendUtf8(cp, next);
    }
  }
  setText(next);
  // Restarts the blink so that the caret shows while typing.
  caretTime_ = 0.0f;
}

void InputField::lateUpdate() {
  Selectable::lateUpdate();
  if (focused_) {
    caretTime_ += Time::unscaledDeltaTime();
    refreshVisuals();
  }
}

void InputField::refreshVisuals() {
  if (GameObject* p = placeholder.get()) p->setActive(text_.empty() && !focused_);
  Text* t = textComponent.get();
  if (!t) return;
  // The caret blinks twice a second while focused.
  const bool caret = focused_ && static_cast<int>(caretTime_ * 2.0f) % 2 == 0;
  // The caret goes only into this copy, never into `text_`.
  shown_ = text_;
  if (caret) shown_ += "|";
  // Written only on a difference, since lateUpdate comes here every focused frame.
  if (t->text != shown_) t->text = shown_;
}

}  // namespace eng
