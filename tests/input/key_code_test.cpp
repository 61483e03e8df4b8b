// The key-code name table: display names, the lower-case names game code and axis tables use,
// and unknown names.
#include "engine/input/key_code.h"

#include <gtest/gtest.h>

#include <string>

namespace eng::test {
namespace {

// A code whose name is missing fails here. If `keyCodeName` answered "None" for it, the lookup
// would succeed with `KeyCode::None`, which differs from `code`.
TEST(KeyCodeTest, EveryDisplayNameRoundTrips) {
  for (std::size_t i = 1; i < kKeyCodeCount; ++i) {
    auto code = static_cast<KeyCode>(i);
    std::string name(keyCodeName(code));
    KeyCode back = KeyCode::None;
    ASSERT_TRUE(keyCodeFromName(name, back)) << name;
    EXPECT_EQ(back, code) << name;
  }
}

TEST(KeyCodeTest, NamesGameCodeAndAxisTablesUse) {
  // Several spellings lead to one key: case is ignored and short forms such as "1", "up" and "[0]"
  // are accepted. "enter" is the keypad's key, not `Return`. "None" is a known name, so the return
  // value, not the code, tells an unknown name apart.
  const std::pair<const char*, KeyCode> cases[] = {
      {"LeftShift", KeyCode::LeftShift},
      {"left shift", KeyCode::LeftShift},
      {"LEFTSHIFT", KeyCode::LeftShift},
      {"e", KeyCode::E},
      {"t", KeyCode::T},
      {"z", KeyCode::Z},
      {"Space", KeyCode::Space},
      {"space", KeyCode::Space},
      {"Alpha1", KeyCode::Alpha1},
      {"1", KeyCode::Alpha1},
      {"Keypad0", KeyCode::Keypad0},
      {"[0]", KeyCode::Keypad0},
      {"UpArrow", KeyCode::UpArrow},
      {"up", KeyCode::UpArrow},
      {"down", KeyCode::DownArrow},
      {"Return", KeyCode::Return},
      {"enter", KeyCode::KeypadEnter},
      {"Escape", KeyCode::Escape},
      {"F1", KeyCode::F1},
      {"f15", KeyCode::F15},
      {"Mouse0", KeyCode::Mouse0},
      {"mouse 1", KeyCode::Mouse1},
      {"joystick button 19", KeyCode::JoystickButton19},
      {"left ctrl", KeyCode::LeftControl},
      {"=", KeyCode::Equals},
      {"None", KeyCode::None},
  };
  for (const auto& [name, code] : cases) {
    // No row expects Backspace, so a lookup that returns true without writing `got` fails.
    KeyCode got = KeyCode::Backspace;
    EXPECT_TRUE(keyCodeFromName(name, got)) << name;
    EXPECT_EQ(got, code) << name;
  }
}

TEST(KeyCodeTest, UnknownNamesAreRefused) {
  // Near misses of valid names: button 19 exists but 20 does not, and the leading space of " W" is
  // not trimmed.
  for (const char* name : {"", "Turbo", "Alpha10", "mouse 7", "joystick button 20", " W",
                           "a-very-long-name-that-no-key-could-ever-have-at-all"}) {
    KeyCode got = KeyCode::W;
    EXPECT_FALSE(keyCodeFromName(name, got)) << name;
    EXPECT_EQ(got, KeyCode::W) << name;  // untouched
  }
  // An out-of-range code gets a name instead of an out-of-bounds read.
  EXPECT_EQ(keyCodeName(static_cast<KeyCode>(100000)), "None");
  EXPECT_EQ(mouseButtonKey(7), KeyCode::None);
  EXPECT_EQ(mouseButtonKey(2), KeyCode::Mouse2);
}

}  // namespace
}  // namespace eng::test
