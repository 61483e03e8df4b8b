#pragma once
// Doors that are not the bus's passenger doors:
//
// - `doorControl` turns a door about its vertical axis, one fixed step per frame, until its
//   world Y angle (rounded to the nearest degree, halves to even) reads the target: the open
//   key sets 90 and turns it up the axis, the close key sets 0 and turns it down.
// - `openDoors` snaps a boot lid between an open and a closed pose (the world rotations of two
//   markers), toggled by the on-screen button named "PortaMalas".
// - `PortaAuto` slides two leaves open while anything stands in its volume and closed again
//   when the volume is empty, approaching each target by velocidade × frame time of the rest
//   of the way.
// - `PortaSimples` opens a door by its animator's trigger "Abrir" when the player presses E in
//   its volume, and fires "Fechar" at every exit after the first opening.
#include <string>

#include "engine/core/component.h"
#include "engine/math/types.h"

namespace eng {
class Animator;
class Button;
}  // namespace eng

namespace game {

class doorControl : public eng::Component {
  ENG_COMPONENT(doorControl, eng::Component)

 public:
  float speed = 0;  // degrees per frame
  float angle = 0;  // target world Y angle, degrees
  eng::Vec3 direction{0};
  // The keyboard keys that open and close the door. The defaults are 0 and C; a scene where the
  // player also drives gives the door keys of its own (0 resets the bus's doors, C switches
  // cameras).
  std::string openKey = "Alpha0";
  std::string closeKey = "C";

  // The world Y angle as the door compares it: [0, 360) rounded to the nearest whole degree,
  // halves to the even neighbour.
  static float roundedYaw(float degrees);

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
};

class openDoors : public eng::Component {
  ENG_COMPONENT(openDoors, eng::Component)

 public:
  static constexpr const char* kButtonName = "PortaMalas";

  eng::Handle<eng::GameObject> PortaMalas, PortaAberta, PortaFechada;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
  void toggle() { isOpened_ = !isOpened_; }
  bool isOpened() const { return isOpened_; }

 private:
  eng::Handle<eng::GameObject> myButton_;
  bool isOpened_ = false;
};

class PortaAuto : public eng::Component {
  ENG_COMPONENT(PortaAuto, eng::Component)

 public:
  eng::Handle<eng::GameObject> porta1, porta2, posAberto1, posAberto2;
  float velocidade = 2;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;
  int inside() const { return numObjDentro_; }

 private:
  eng::Vec3 posicInicP1_{0}, posicInicP2_{0};
  int numObjDentro_ = 0;
};

class PortaSimples : public eng::Component {
  ENG_COMPONENT(PortaSimples, eng::Component)

 public:
  eng::Handle<eng::Animator> _animator;

  void visit(eng::FieldVisitor& v) override;
  void update() override;
  void onTriggerEnter(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;

 private:
  bool colidindo_ = false;
  bool portaAberta_ = false;
};

}  // namespace game
