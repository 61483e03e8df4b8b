/*
 * Builds the touch controls as a tree of scene objects, together with the references that let the
 * scene controller find them. One table of commands drives both the buttons that build creates and
 * the paths that controlsRecord writes, so the two agree as long as the path constants match the
 * object names in build. controllerTemplate joins both with an empty root into one file's text. A
 * scene that places the canvas itself must give the same root to build, controlsRecord and
 * promptPath, or the references will point at nothing.
 */
#include "tools/towngen/control_canvas.h"

#include <string>

#include "tools/towngen/component_schema.h"
#include "tools/towngen/json_format.h"

namespace towngen {

namespace {

using Json = nlohmann::ordered_json;

// These two prefixes repeat the object names set in build. Rename "Canvas", "Default" or
// "Commands" there and here together.
constexpr const char* kDefault = "Canvas/Default/";
constexpr const char* kCommands = "Canvas/Default/Commands/";

// The command buttons: the controls record's button field, the object name, the label.
struct Command {
  // The key in the "controls" record; the controller looks the button up by it, so its spelling is
  // fixed.
  const char* field;
  // Becomes the last part of the button's path, so it must be unique in the table.
  const char* name;
  const char* label;
};
// The order sets the place in the grid, filled row by row. With 17 entries in four columns the
// fifth row holds only the last one.
constexpr Command kCommandButtons[] = {
    {"manualOrAutoGearsMobileButton", "Gears", "A/M"},
    {"increasedGearMobileButton", "GearUp", "+1"},
    {"decreasedGearMobileButton", "GearDown", "-1"},
    {"flashesLeftAlertMobileButton", "SignalLeft", "< Seta"},
    {"flashesRightAlertMobileButton", "SignalRight", "Seta >"},
    {"mainLightsMobileButton", "MainLights", "Farol"},
    {"headlightsMobileButton", "Headlights", "Lanterna"},
    {"extraLightsMobileButton", "ExtraLights", "Extra"},
    {"warningLightsMobileButton", "Hazard", "Alerta"},
    {"hornMobileButton", "Horn", "Buzina"},
    {"startTheVehicleMobileButton", "Engine", "Motor"},
    {"handBrakeMobileButton", "HandBrake", "Freio"},
    {"switchingCamerasMobileButton", "Camera", "Câmera"},
    {"changeSuspensionHeightMobileButton", "Suspension", "Altura"},
    {"enterEndExitMobileButton", "EnterExit", "Entrar"},
    {"pauseMobileButton", "Pause", "Pausa"},
    {"reloadSceneMobileButton", "Reload", "Reiniciar"},
};
// A block of round buttons at the top, right of the start-place list (216 px wide) and left of
// the money display in the middle.
constexpr int kCommandColumns = 4;
// A pitch of 68 leaves 8 px between buttons of 60. The block is 3 * 68 + 60 = 264 px wide and so
// ends at x = 496.
constexpr double kCommandSize = 60, kCommandPitch = 68, kCommandLeft = 232;

std::string art(const char* name) {
  return std::string("textures/ui/") + name;
}

// A widget: its rectangle and picture (anchored and pivoted at the same corner).
SceneObject widget(const char* name, double ax, double ay, double x, double y, double w, double h,
                   const char* picture, const char* tint = "#ffffff") {
  SceneObject o(name);
  o.components.push_back(schema::uiRect(ax, ay, x, y, w, h));
  o.components.push_back(schema::uiImage(tint, art(picture)));
  return o;
}

// A widget with a KoButton on it, used for the driving controls; the command buttons get a plain
// Button instead.
SceneObject koButton(const char* name, double ax, double ay, double x, double y, double w, double h,
                     const char* picture) {
  SceneObject o = widget(name, ax, ay, x, y, w, h, picture);
  o.components.push_back(Json{{"type", "KoButton"}});
  return o;
}

// The root is needed only for the reference to the knob. That path assumes the joystick sits
// directly under "Default", so one placed elsewhere would lose its knob.
SceneObject joystick(const std::string& root, const char* name, double ax, double ay, double x,
                     double y, double size) {
  SceneObject o = widget(name, ax, ay, x, y, size, size, "touch_stick_base");
  o.components.push_back(
      Json{{"type", "Joystick"},
           {"_joystickGraphic", "@" + root + kDefault + name + "/Knob#RectTransform"}});
  SceneObject& knob = o.add(SceneObject("Knob"));
  // Centred on the base at 42 % of its size: a 220 px stick gets a knob of 92.4 px.
  knob.components.push_back(schema::uiRect(0.5, 0.5, 0, 0, size * 0.42, size * 0.42));
  knob.components.push_back(schema::uiImage("#ffffff", art("touch_stick_knob")));
  return o;
}

}  // namespace

SceneObject ControlCanvas::build(const std::string& root) {
  SceneObject canvas("Canvas");
  canvas.components.push_back(schema::uiRect(0, 0, 0, 0, 0, 0));
  canvas.components.push_back(schema::screenCanvas(6));

  SceneObject& prompt = canvas.add(SceneObject("EnterPrompt"));
  // Starts hidden and without text. The controller reaches it through the path from promptPath, so
  // the object's name must stay the same as there.
  prompt.active = false;
  prompt.components.push_back(schema::uiRect(0.5, 0, 0, 120, 640, 40));
  prompt.components.push_back(schema::uiText("", 24, "#ffffff"));

  SceneObject& d = canvas.add(SceneObject("Default"));
  // Filling the canvas makes the corners of this group the screen's corners, which the widgets'
  // anchors count on.
  d.components.push_back(schema::uiStretch());
  // Left thumb: the move joystick, the arrows or the wheel (one of them per control type).
  d.add(joystick(root, "JoystickM", 0, 0, 40, 40, 220));
  d.add(koButton("KoButtonLeft", 0, 0, 40, 40, 130, 130, "touch_arrow_left"));
  // The left arrow ends at 40 + 130 = 170, which leaves a gap of 20 px.
  d.add(koButton("KoButtonRight", 0, 0, 190, 40, 130, 130, "touch_arrow_right"));
  d.add(widget("volant", 0, 0, 40, 30, 280, 280, "touch_wheel"));
  // Right thumb: the look joystick or the pedals; the camera joystick and zoom beside them.
  d.add(joystick(root, "JoystickR", 1, 0, -40, 20, 170));
  d.add(koButton("KoButtonUp", 1, 0, -40, 20, 90, 150, "touch_pedal_gas"));
  // Offsets run inwards from the right edge: the pedal before it covers 40 to 130, so 150 leaves
  // 20 px between them.
  d.add(koButton("KoButtonDown", 1, 0, -150, 20, 120, 100, "touch_pedal_brake"));
  d.add(joystick(root, "KoJoystickCamera", 0.5, 0, 260, 40, 170));
  d.add(koButton("scrollUp", 0.5, 0, 420, 130, 70, 70, "touch_zoom_in"));
  d.add(koButton("scrollDown", 0.5, 0, 420, 40, 70, 70, "touch_zoom_out"));

  SceneObject& commands = d.add(SceneObject("Commands"));
  commands.components.push_back(schema::uiStretch());
  int i = 0;
  for (const Command& c : kCommandButtons) {
    // Column from the remainder, row from the quotient. Entry 5, "MainLights", lands in column 1
    // of row 1, at x = 232 + 68 = 300 and y = -16 - 68 = -84; y is negative because the anchor is
    // the top edge.
    const double x = kCommandLeft + (i % kCommandColumns) * kCommandPitch;
    const double y = -16 - (i / kCommandColumns) * kCommandPitch;
    SceneObject b =
        widget(c.name, 0, 1, x, y, kCommandSize, kCommandSize, "touch_button", "#f2b632");
    b.components.push_back(schema::plainButton());
    SceneObject& label = b.add(SceneObject("Text"));
    label.components.push_back(schema::uiRect(0.5, 0.5, 0, 0, kCommandSize, kCommandSize));
    label.components.push_back(schema::uiText(c.label, 13, "#1a1408"));
    // The label is a reference into this button, so it has to be filled in before the button is
    // moved away.
    commands.add(std::move(b));
    ++i;
  }
  return canvas;
}

Json ControlCanvas::controlsRecord(const std::string& root) {
  Json controls = Json::object();
  // For "Horn" in a town scene this gives "@MainControl/Canvas/Default/Commands/Horn".
  for (const Command& c : kCommandButtons) controls[c.field] = "@" + root + kCommands + c.name;
  return controls;
}

// The root is empty because the controller is itself the top object here, so paths start at its
// child "Canvas". The JSON text is returned, and saving it is left to the caller.
std::string ControlCanvas::controllerTemplate() {
  SceneObject control("MainControl");
  control.components.push_back({{"type", "KoSceneController"},
                                {"enterOrExitVehicleText", "@" + promptPath("")},
                                {"controls", controlsRecord("")}});
  control.add(build(""));
  return formatJson(control.toJson());
}

}  // namespace towngen
