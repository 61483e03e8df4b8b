#pragma once
// The registry of virtual axes and buttons by name ("Horizontal", "Vertical", "Sprint", "Aim",
// "Aim Shoulder") that the walking character reads. On-screen widgets register the names they
// feed and write them through OnScreenControls (pressKey / setAxis), the one injection API; a
// query reads the widget's value merged with the device's input table entry of the same name
// (so the keyboard still walks and LeftShift still sprints on desktop).
// Names that are neither registered nor in the input table read 0 / false and are logged once.
// Main thread only.
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class VirtualInput {
 public:
  static void registerAxis(std::string_view name);
  static void unregisterAxis(std::string_view name);  // its value is cleared
  // Registered, or written by a widget through OnScreenControls.
  static bool axisExists(std::string_view name);
  static void registerButton(std::string_view name);
  static void unregisterButton(std::string_view name);  // released if held
  static bool buttonExists(std::string_view name);

  // Game side.
  static float getAxis(std::string_view name);
  static float getAxisRaw(std::string_view name);
  static bool getButton(std::string_view name);
  static bool getButtonDown(std::string_view name);
  static bool getButtonUp(std::string_view name);

  static void reset();

 private:
  static std::vector<std::string>& axes();
  static std::vector<std::string>& buttons();
};

}  // namespace eng
