#pragma once
// One stored preference as it passes between the in-memory store and its SQLite file.
#include <cstdint>
#include <string_view>

namespace eng {

// The three value kinds the game stores. A key holds exactly one kind at a time.
enum class PreferenceType : std::uint8_t { Int = 0, Float = 1, String = 2 };

// A borrowed view of one key and its value; only the field matching `type` is meaningful.
// The views stay valid only for the call they are passed to.
struct PreferenceRow {
  std::string_view key;
  PreferenceType type = PreferenceType::Int;
  int intValue = 0;
  float floatValue = 0.0f;
  std::string_view stringValue;
};

}  // namespace eng
