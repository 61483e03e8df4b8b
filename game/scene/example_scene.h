#pragma once
// The demo scenes' help panel and day/night switch: the panel under "Canvas/Background" lists
// the scene controller's keys by name and shows while the player drives; the button
// "Canvas/DayNightButton" swaps between day (sun high, full light, white ambient) and night
// (sun low and dark, dim ambient, the street lamps under "Lights" on, their lit and unlit
// meshes swapped). The night also tells the town it is dark, so its lamps and windows follow.
#include <cstdint>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "engine/render/render_types.h"

namespace eng {
class Light;
class Text;
}  // namespace eng

namespace game {

class KoSceneController;

class ExampleScene : public eng::Component {
  ENG_COMPONENT(ExampleScene, eng::Component)

 public:
  enum StartD { Day = 0, Night = 1 };

  StartD initialState = Day;
  eng::Handle<eng::GameObject> DirectionalLight;  // the sun
  eng::Color dayColor{1, 1, 1, 1};
  eng::Color nightColor{0.05f, 0.05f, 0.05f, 1};
  bool UIVisualizer = true;  // show the help panel
  bool enableStreetLampsOnNight = false;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void awake() override;
  void start() override;
  void update() override;

  // The day/night button.
  void toggleDayNight();
  bool night() const { return night_; }
  bool panelShown() const;

 private:
  void apply(bool night);
  void showPanel(bool shown);
  void fillTexts();

  eng::Handle<KoSceneController> controls_;
  eng::Handle<eng::GameObject> canvas_, background_, dayNightButton_, lightsObject_, meshLightsOn_,
      meshLightsOff_;
  std::vector<eng::Handle<eng::Light>> streetLamps_;
  bool night_ = false;
  bool controllsIsNull_ = true;
};

// Two on-screen buttons ("Canvas/Default/nextVehicle", "…/previousVehicle") that move the
// driver to the next or previous vehicle of the scene controller's registry (no wrap; a
// vehicle switched off by distance is skipped). Shown only while the player drives and the
// scene has more than one vehicle.
class UI_ChangeVehiclesKoVS : public eng::Component {
  ENG_COMPONENT(UI_ChangeVehiclesKoVS, eng::Component)

 public:
  static constexpr float kCheckDelay = 0.2f;  // s the buttons stay hidden after a switch

  void operations(eng::OperationList& ops) override;
  void start() override;
  void update() override;
  void NextVehicle();
  void PreviousVehicle();
  bool buttonsShown() const;

 private:
  void showButtons(bool shown);
  void switchFrom(int index, int direction);
  void restartCheck();

  eng::Handle<KoSceneController> controls_;
  eng::Handle<eng::GameObject> nextVehicle_, previousVehicle_;
  bool error_ = false;
  bool canCheckUI_ = false;
  uint64_t checkTimer_ = 0;
};

// Keeps its object turned towards `target`.
class SimpleLookAt : public eng::Component {
  ENG_COMPONENT(SimpleLookAt, eng::Component)

 public:
  eng::Handle<eng::GameObject> target;
  void visit(eng::FieldVisitor& v) override;
  void update() override;
};

}  // namespace game
