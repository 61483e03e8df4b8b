#pragma once
// The on-screen gauge panel. The driven vehicle writes its public values every frame; the panel
// clamps them, places itself at the bottom of the screen, turns its three needles every frame
// and rebuilds its texts at most ten times a second. Its parts are found by path under the
// panel's object when it is created; any missing part is skipped.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/math/types.h"

namespace eng {
class RectTransform;
class Text;
class Image;
}  // namespace eng

namespace game {

class KoVSGauges : public eng::Component {
  ENG_COMPONENT(KoVSGauges, eng::Component)
 public:
  // Written by the vehicle each frame; the panel clamps them to these ranges before use.
  int vehicleKmh = 0;              // km/h, 0 .. 420
  float vehiclePercentkmh = 0;     // smoothed speed fraction, 0 .. 1
  float vehiclePercentrpm = 0;     // smoothed engine-speed fraction, 0 .. 1
  int vehicleCurrentRpm = 0;       // rpm, 0 .. 9000
  int vehicleCurrentGear = 0;      // -1 reverse, 0 neutral, up to 12
  float vehiclePercentDamage = 0;  // 0 .. 1
  float vehiclePercentFuel = 0;    // fraction of the tank that is empty, 0 .. 1
  bool handBrakeTrue = false;
  bool enabledGauge = false;      // show the panel
  float uiScaler = 1;             // 0.5 .. 1.5
  float uiOffset = 0;             // horizontal offset, fraction of the screen width
  bool enableDamageText = false;  // show the damage line
  bool autoGears = false;         // automatic gears in use

  void awake() override;
  void update() override;
  void visit(eng::FieldVisitor& v) override;

  // Several vehicles may feed one panel: the one that last showed it, and only that one,
  // hides it again when it stops being driven (an opaque token, compared only).
  const void* shownBy = nullptr;

  // Parts as found (tests and debugging).
  eng::GameObject* background() const { return background_.get(); }

 private:
  void refreshTexts();
  void turnNeedles();

  eng::Handle<eng::GameObject> background_;
  eng::Handle<eng::GameObject> speedPointer_, rpmPointer_, fuelPointer_;
  eng::Handle<eng::Text> kmhText_, mphText_, rpmText_, gearText_, damageText_, autoGearsText_;
  eng::Handle<eng::Image> handBrakeUI_, engineUI_;
  eng::Handle<eng::RectTransform> backgroundRect_;
  eng::Vec3 speedStart_{0}, rpmStart_{0}, fuelStart_{0};  // needles' local Euler angles at start
  float timer = 0;                                        // s since the texts were last rebuilt
  bool textsPending_ = true;
};

}  // namespace game
