#pragma once
// Small companions of the on-screen controls for menus:
//   TipoInput       buttons that switch the scene controller's control type for this scene;
//   SensibilidadeC  a slider (0.5 … 2.5, starts at 1.5) that sets a vehicle's steering-wheel
//                   turns each frame;
//   Acelerometro    shows the device tilt (acceleration x × Sensibility, within ±1);
//   ControlTypeChoice  a drop-down of the five control types that stores the player's choice
//                   (the scene controller takes it at the start of every scene).
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace eng {
class Dropdown;
class Slider;
class Text;
}  // namespace eng

namespace game {

class KoSceneController;
class KoVehicleController;

class TipoInput : public eng::Component {
  ENG_COMPONENT(TipoInput, eng::Component)

 public:
  eng::Handle<KoSceneController> Controles;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void Acelerometro();  // tilt steering with pedal buttons
  void Setas();         // arrow buttons
  void Joystick();      // two joysticks
};

class SensibilidadeC : public eng::Component {
  ENG_COMPONENT(SensibilidadeC, eng::Component)

 public:
  static constexpr float kMin = 0.5f, kMax = 2.5f, kStart = 1.5f;
  eng::Handle<eng::Slider> SliderSensibilidade;
  eng::Handle<KoVehicleController> Controlador;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
};

class Acelerometro : public eng::Component {
  ENG_COMPONENT(Acelerometro, eng::Component)

 public:
  eng::Handle<eng::Text> DebugText;
  float Sensibility = 1;
  float Out = 0;  // tilt reading, -1..1

  void visit(eng::FieldVisitor& v) override;
  void update() override;
};

class ControlTypeChoice : public eng::Component {
  ENG_COMPONENT(ControlTypeChoice, eng::Component)

 public:
  eng::Handle<eng::Dropdown> dropdown;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
};

}  // namespace game
