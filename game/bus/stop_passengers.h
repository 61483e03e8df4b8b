#pragma once
// A bus stop and its passengers, built from small components on trigger volumes:
//
// - `DestroyPedParado` (on the stop volume) shows the standing passenger until a collider
//   tagged "Player" (the bus) drives in.
// - `AtivarPassageiro` (on the same volume) then switches the walking passenger on; when the
//   bus leaves the volume the stop's object is destroyed with everything beneath it, so each
//   stop serves one boarding per scene load.
// - `DestroyPed` (on the walking passenger) removes the walker when it touches the volume
//   tagged "Teleporte" at the bus's door: it has got on.
// - `PassageiroSentado` (on a seat volume) shows its seated figure for good once a collider
//   tagged "Passageiro" (a walker) has entered it.
#include <string>

#include "engine/core/component.h"

namespace game {

class DestroyPedParado : public eng::Component {
  ENG_COMPONENT(DestroyPedParado, eng::Component)

 public:
  bool ToDentro = true;  // the standing passenger is shown while true
  eng::Handle<eng::GameObject> PassageiroParado;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider* other) override;
  void onDestroy() override;
};

class AtivarPassageiro : public eng::Component {
  ENG_COMPONENT(AtivarPassageiro, eng::Component)

 public:
  bool ToDentro = false;  // the walking passenger is active while true
  eng::Handle<eng::GameObject> Passageiro;

  void visit(eng::FieldVisitor& v) override;
  void update() override;
  void onTriggerEnter(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;

 private:
  bool removed_ = false;  // destruction requested (it runs at the end of the frame)
};

class DestroyPed : public eng::Component {
  ENG_COMPONENT(DestroyPed, eng::Component)

 public:
  void onTriggerEnter(eng::Collider* other) override;

 private:
  bool boarded_ = false;  // counted once, even if two door volumes are touched in one step
};

class PassageiroSentado : public eng::Component {
  ENG_COMPONENT(PassageiroSentado, eng::Component)

 public:
  bool ToDentro = false;  // the seated figure is shown while true
  eng::Handle<eng::GameObject> Passageiro;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
  void onTriggerEnter(eng::Collider* other) override;
};

}  // namespace game
