#pragma once
// The scene controller's key table: for each of the 17 vehicle and scene commands, a key flag
// (the key is honoured), a button flag (the on-screen button is honoured and shown), the key,
// and the optional on-screen button. Field names follow the pattern
// enable_<key field>_Input_key / enable_<key field>_Button_Mobile / <key field> / <button field>,
// the names scene files use.
#include <array>

#include "engine/core/object.h"
#include "engine/core/reflection.h"
#include "engine/input/key_code.h"

namespace eng {
class GameObject;
}

namespace game {

// X(key field, button field, default key), in declared order.
#define GAME_CONTROL_COMMANDS(X)                           \
  X(manualOrAutoGears, manualOrAutoGearsMobileButton, O)   \
  X(increasedGear, increasedGearMobileButton, LeftShift)   \
  X(decreasedGear, decreasedGearMobileButton, LeftControl) \
  X(flashesRightAlert, flashesRightAlertMobileButton, E)   \
  X(flashesLeftAlert, flashesLeftAlertMobileButton, Q)     \
  X(mainLightsInput, mainLightsMobileButton, L)            \
  X(extraLightsInput, extraLightsMobileButton, K)          \
  X(headlightsInput, headlightsMobileButton, J)            \
  X(warningLightsInput, warningLightsMobileButton, H)      \
  X(reloadScene, reloadSceneMobileButton, R)               \
  X(pause, pauseMobileButton, P)                           \
  X(startTheVehicle, startTheVehicleMobileButton, F)       \
  X(enterEndExit, enterEndExitMobileButton, T)             \
  X(hornInput, hornMobileButton, B)                        \
  X(handBrakeInput, handBrakeMobileButton, Space)          \
  X(switchingCameras, switchingCamerasMobileButton, C)     \
  X(changeSuspensionHeight, changeSuspensionHeightMobileButton, I)

struct Controls {
  static constexpr int kCommandCount = 17;

#define GAME_CONTROL_FIELDS(stem, button, key) \
  bool enable_##stem##_Input_key = true;       \
  bool enable_##stem##_Button_Mobile = true;   \
  eng::KeyCode stem = eng::KeyCode::key;       \
  eng::Handle<eng::GameObject> button;  // on-screen button, optional
  GAME_CONTROL_COMMANDS(GAME_CONTROL_FIELDS)
#undef GAME_CONTROL_FIELDS

  // The 17 keys in declared order (the flags and buttons are not keys).
  std::array<eng::KeyCode, kCommandCount> keys() const;
  void visit(eng::FieldVisitor& v);
};

}  // namespace game
