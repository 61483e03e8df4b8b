#pragma once
// The speed camera (`Radar2`): a trigger volume that measures the speed of a vehicle whose
// collider, tagged `Tag`, enters it, and fines 2500 when the speed is above `Limite`. The fine
// shows the notice `Multaa` for 8 s of game time. The speed measured is that of the entering
// collider's own vehicle; only a collider without a vehicle falls back to the first vehicle of
// the scene.
//
// `Codigo`: a debug readout "Km/h: N" of its rigid body's speed in the top-left corner.
#include <string>

#include "engine/core/component.h"

namespace eng {
class Rigidbody;
}

namespace game {

class KoVehicleController;

class Radar2 : public eng::Component {
  ENG_COMPONENT(Radar2, eng::Component)

 public:
  static constexpr int kFine = 2500;
  static constexpr float kNoticeSeconds = 8.0f;

  std::string Tag;                      // tag of the colliders it reacts to
  float Limite = 0;                     // km/h
  float Vel = 0;                        // the last measured speed, km/h
  eng::Handle<eng::GameObject> Multaa;  // the fine notice

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void start() override;
  void onTriggerEnter(eng::Collider* other) override;

  // Measures the kept vehicle's speed into Vel.
  void Radair();
  // Fines when Vel is above the limit.
  void Multa();
  // Shows the notice for 8 s.
  void Rad();

  int finesGiven() const { return fines_; }

 private:
  KoVehicleController* keptVehicle();
  eng::Handle<KoVehicleController> Bus_;
  int fines_ = 0;
};

class Codigo : public eng::Component {
  ENG_COMPONENT(Codigo, eng::Component)

 public:
  float velocidade = 0;  // km/h

  void start() override;
  void update() override;
  void onGui() override;

 private:
  eng::Handle<eng::Rigidbody> rb_;
  std::string label_;
};

}  // namespace game
