#pragma once
// Key codes by their classic names ("W", "LeftShift", "Space", "Alpha1", "Keypad0", "Mouse0",
// "JoystickButton0" ...), and the name <-> code table. Mouse buttons and gamepad buttons are
// key codes too, so every "is it held / did it go down" question has one answer path.
#include <cstddef>
#include <string_view>

namespace eng {

// X-macro list: the enumerator is the key's display name. Laid out by hand as a table.
// clang-format off
#define ENG_KEY_CODES(X)                                                                     \
  X(None)                                                                                    \
  X(Backspace) X(Delete) X(Tab) X(Clear) X(Return) X(Pause) X(Escape) X(Space)               \
  X(Keypad0) X(Keypad1) X(Keypad2) X(Keypad3) X(Keypad4) X(Keypad5) X(Keypad6) X(Keypad7)   \
  X(Keypad8) X(Keypad9) X(KeypadPeriod) X(KeypadDivide) X(KeypadMultiply) X(KeypadMinus)     \
  X(KeypadPlus) X(KeypadEnter) X(KeypadEquals)                                               \
  X(UpArrow) X(DownArrow) X(RightArrow) X(LeftArrow)                                         \
  X(Insert) X(Home) X(End) X(PageUp) X(PageDown)                                             \
  X(F1) X(F2) X(F3) X(F4) X(F5) X(F6) X(F7) X(F8) X(F9) X(F10) X(F11) X(F12) X(F13) X(F14)   \
  X(F15)                                                                                     \
  X(Alpha0) X(Alpha1) X(Alpha2) X(Alpha3) X(Alpha4) X(Alpha5) X(Alpha6) X(Alpha7) X(Alpha8)  \
  X(Alpha9)                                                                                  \
  X(Exclaim) X(DoubleQuote) X(Hash) X(Dollar) X(Percent) X(Ampersand) X(Quote) X(LeftParen)  \
  X(RightParen) X(Asterisk) X(Plus) X(Comma) X(Minus) X(Period) X(Slash) X(Colon)            \
  X(Semicolon) X(Less) X(Equals) X(Greater) X(Question) X(At) X(LeftBracket) X(Backslash)    \
  X(RightBracket) X(Caret) X(Underscore) X(BackQuote)                                        \
  X(A) X(B) X(C) X(D) X(E) X(F) X(G) X(H) X(I) X(J) X(K) X(L) X(M) X(N) X(O) X(P) X(Q) X(R)  \
  X(S) X(T) X(U) X(V) X(W) X(X) X(Y) X(Z)                                                    \
  X(LeftCurlyBracket) X(Pipe) X(RightCurlyBracket) X(Tilde)                                  \
  X(Numlock) X(CapsLock) X(ScrollLock) X(RightShift) X(LeftShift) X(RightControl)            \
  X(LeftControl) X(RightAlt) X(LeftAlt) X(RightCommand) X(LeftCommand) X(LeftWindows)        \
  X(RightWindows) X(AltGr) X(Help) X(Print) X(SysReq) X(Break) X(Menu)                       \
  X(Mouse0) X(Mouse1) X(Mouse2) X(Mouse3) X(Mouse4) X(Mouse5) X(Mouse6)                      \
  X(JoystickButton0) X(JoystickButton1) X(JoystickButton2) X(JoystickButton3)                \
  X(JoystickButton4) X(JoystickButton5) X(JoystickButton6) X(JoystickButton7)                \
  X(JoystickButton8) X(JoystickButton9) X(JoystickButton10) X(JoystickButton11)              \
  X(JoystickButton12) X(JoystickButton13) X(JoystickButton14) X(JoystickButton15)            \
  X(JoystickButton16) X(JoystickButton17) X(JoystickButton18) X(JoystickButton19)
// clang-format on

enum class KeyCode : int {
#define ENG_KEY_ENUM(name) name,
  ENG_KEY_CODES(ENG_KEY_ENUM)
#undef ENG_KEY_ENUM
};

// Number of key codes, None included; key codes index arrays of this size.
inline constexpr std::size_t kKeyCodeCount =
    static_cast<std::size_t>(KeyCode::JoystickButton19) + 1;
inline constexpr int kMouseButtonCount = 7;
inline constexpr int kJoystickButtonCount = 20;

// The display name ("LeftShift"); "None" for KeyCode::None and out-of-range values.
std::string_view keyCodeName(KeyCode code);

// Looks a name up, ignoring case: the display names ("LeftShift", "leftshift", "e") and the
// classic lower-case input-manager names ("left shift", "space", "up", "1", "[1]",
// "mouse 0", "joystick button 0"). Returns false for an unknown or empty name.
bool keyCodeFromName(std::string_view name, KeyCode& out);

// The mouse button key code for button 0..6 (left, right, middle, ...), None otherwise.
KeyCode mouseButtonKey(int button);
KeyCode joystickButtonKey(int button);

inline constexpr std::size_t keyIndex(KeyCode code) {
  return static_cast<std::size_t>(code);
}

}  // namespace eng
