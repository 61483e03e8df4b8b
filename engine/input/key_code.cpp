/*
 * Translates between key codes and names, ignoring letter case when it looks a name up. The
 * display names come from the key list macro, one per code; nameTable() joins them on first use
 * with the aliases and the joystick button names in one sorted list. keyCodeFromName() runs a
 * binary search on that list, keyCodeName() goes the other way by plain index, and two small
 * functions turn button numbers into codes. Input that is not recognised gives false, None or the
 * first name.
 */
#include "engine/input/key_code.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

namespace eng {
namespace {

// The index is the numeric value of the code, so ENG_KEY_CODES must list the keys in the order of
// the enum values and without gaps. The names are literals, which lets keyCodeName() return views
// that stay valid.
constexpr std::array<std::string_view, kKeyCodeCount> kNames = {
#define ENG_KEY_NAME(name) #name,
    ENG_KEY_CODES(ENG_KEY_NAME)
#undef ENG_KEY_NAME
};

// Lower-case names of the classic input manager (as written in axis tables) that differ
// from the lower-cased display names.
constexpr std::pair<std::string_view, KeyCode> kAliases[] = {
    {"backspace", KeyCode::Backspace},
    {"delete", KeyCode::Delete},
    {"tab", KeyCode::Tab},
    {"clear", KeyCode::Clear},
    {"return", KeyCode::Return},
    {"pause", KeyCode::Pause},
    {"escape", KeyCode::Escape},
    {"space", KeyCode::Space},
    {"[0]", KeyCode::Keypad0},
    {"[1]", KeyCode::Keypad1},
    {"[2]", KeyCode::Keypad2},
    {"[3]", KeyCode::Keypad3},
    {"[4]", KeyCode::Keypad4},
    {"[5]", KeyCode::Keypad5},
    {"[6]", KeyCode::Keypad6},
    {"[7]", KeyCode::Keypad7},
    {"[8]", KeyCode::Keypad8},
    {"[9]", KeyCode::Keypad9},
    {"[.]", KeyCode::KeypadPeriod},
    {"[/]", KeyCode::KeypadDivide},
    {"[*]", KeyCode::KeypadMultiply},
    {"[-]", KeyCode::KeypadMinus},
    {"[+]", KeyCode::KeypadPlus},
    {"enter", KeyCode::KeypadEnter},
    {"up", KeyCode::UpArrow},
    {"down", KeyCode::DownArrow},
    {"right", KeyCode::RightArrow},
    {"left", KeyCode::LeftArrow},
    {"insert", KeyCode::Insert},
    {"home", KeyCode::Home},
    {"end", KeyCode::End},
    {"page up", KeyCode::PageUp},
    {"page down", KeyCode::PageDown},
    {"0", KeyCode::Alpha0},
    {"1", KeyCode::Alpha1},
    {"2", KeyCode::Alpha2},
    {"3", KeyCode::Alpha3},
    {"4", KeyCode::Alpha4},
    {"5", KeyCode::Alpha5},
    {"6", KeyCode::Alpha6},
    {"7", KeyCode::Alpha7},
    {"8", KeyCode::Alpha8},
    {"9", KeyCode::Alpha9},
    {"!", KeyCode::Exclaim},
    {"\"", KeyCode::DoubleQuote},
    {"#", KeyCode::Hash},
    {"$", KeyCode::Dollar},
    {"%", KeyCode::Percent},
    {"&", KeyCode::Ampersand},
    {"'", KeyCode::Quote},
    {"(", KeyCode::LeftParen},
    {")", KeyCode::RightParen},
    {"*", KeyCode::Asterisk},
    {"+", KeyCode::Plus},
    {",", KeyCode::Comma},
    {"-", KeyCode::Minus},
    {".", KeyCode::Period},
    {"/", KeyCode::Slash},
    {":", KeyCode::Colon},
    {";", KeyCode::Semicolon},
    {"<", KeyCode::Less},
    {"=", KeyCode::Equals},
    {">", KeyCode::Greater},
    {"?", KeyCode::Question},
    {"@", KeyCode::At},
    {"[", KeyCode::LeftBracket},
    {"\\", KeyCode::Backslash},
    {"]", KeyCode::RightBracket},
    {"^", KeyCode::Caret},
    {"_", KeyCode::Underscore},
    {"`", KeyCode::BackQuote},
    {"{", KeyCode::LeftCurlyBracket},
    {"|", KeyCode::Pipe},
    {"}", KeyCode::RightCurlyBracket},
    {"~", KeyCode::Tilde},
    {"numlock", KeyCode::Numlock},
    {"caps lock", KeyCode::CapsLock},
    {"scroll lock", KeyCode::ScrollLock},
    {"right shift", KeyCode::RightShift},
    {"left shift", KeyCode::LeftShift},
    {"right ctrl", KeyCode::RightControl},
    {"left ctrl", KeyCode::LeftControl},
    {"right alt", KeyCode::RightAlt},
    {"left alt", KeyCode::LeftAlt},
    {"right cmd", KeyCode::RightCommand},
    {"left cmd", KeyCode::LeftCommand},
    {"left super", KeyCode::LeftWindows},
    {"right super", KeyCode::RightWindows},
    {"alt gr", KeyCode::AltGr},
    {"help", KeyCode::Help},
    {"print screen", KeyCode::Print},
    {"sys req", KeyCode::SysReq},
    {"break", KeyCode::Break},
    {"menu", KeyCode::Menu},
    {"mouse 0", KeyCode::Mouse0},
    {"mouse 1", KeyCode::Mouse1},
    {"mouse 2", KeyCode::Mouse2},
    {"mouse 3", KeyCode::Mouse3},
    {"mouse 4", KeyCode::Mouse4},
    {"mouse 5", KeyCode::Mouse5},
    {"mouse 6", KeyCode::Mouse6},
};

std::string lowerCase(std::string_view s) {
  std::string out(s);
  // tolower takes an int that must fit an unsigned char; a plain char above 127 could arrive
  // negative.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

struct NameTable {
  std::vector<std::pair<std::string, KeyCode>> entries;  // sorted by lower-case name

  NameTable() {
    for (std::size_t i = 0; i < kKeyCodeCount; ++i) {
      entries.emplace_back(lowerCase(kNames[i]), static_cast<KeyCode>(i));
    }
    // Aliases are stored as written, while lookups lower-case the wanted name, so an alias with a
    // capital letter would never be found.
    for (const auto& [alias, code] : kAliases) entries.emplace_back(std::string(alias), code);
    for (int b = 0; b < kJoystickButtonCount; ++b) {
      entries.emplace_back("joystick button " + std::to_string(b), joystickButtonKey(b));
    }
    // Stable, because unique() keeps the first of equal neighbours: the order of insertion has to
    // survive the sort. The sorted order is also what lower_bound() relies on.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Display names were inserted first, so on a clash ("delete" is both) they win.
    entries.erase(std::unique(entries.begin(), entries.end(),
                              [](const auto& a, const auto& b) { return a.first == b.first; }),
                  entries.end());
  }
};

const NameTable& nameTable() {
  static const NameTable table;
  return table;
}

}  // namespace

std::string_view keyCodeName(KeyCode code) {
  auto i = static_cast<std::size_t>(code);
  // A negative code becomes a huge unsigned value and takes the same fallback as one past the end.
  return i < kKeyCodeCount ? kNames[i] : kNames[0];
}

bool keyCodeFromName(std::string_view name, KeyCode& out) {
  // Lower-case into a stack buffer: lookups happen every frame and must not allocate.
  char buffer[32];
  // Checked before the copy, which has no other bound. A name of 32 characters still fits, since
  // the view carries its length and needs no terminator; a longer one is never found, even if the
  // table had it.
  if (name.empty() || name.size() > sizeof(buffer)) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    buffer[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
  }
  std::string_view key(buffer, name.size());
  const auto& entries = nameTable().entries;
  auto it = std::lower_bound(entries.begin(), entries.end(), key,
                             [](const auto& entry, std::string_view k) { return entry.first < k; });
  // lower_bound() gives the first entry not less than the key, which need not be equal. "mouse 9"
  // has no entry and would land on a neighbour, so the names are compared; `out` keeps its old
  // value on failure.
  if (it == entries.end() || it->first != key) return false;
  out = it->second;
  return true;
}

KeyCode mouseButtonKey(int button) {
  if (button < 0 || button >= kMouseButtonCount) return KeyCode::None;
  // Relies on the mouse codes following Mouse0 without gaps: button 2 gives Mouse0 + 2. The check
  // above keeps the sum from running into other keys.
  return static_cast<KeyCode>(static_cast<int>(KeyCode::Mouse0) + button);
}

KeyCode joystickButtonKey(int button) {
  if (button < 0 || button >= kJoystickButtonCount) return KeyCode::None;
  return static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + button);
}

}  // namespace eng
