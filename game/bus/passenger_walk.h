#pragma once
// The walking passenger (`Passageiro`): walks a chain of waypoints at `velocidade` along
// straight lines, turning back at each end of the chain (or, with `reiniciarSequencia`,
// jumping to its other end, so that it loops). A waypoint counts as reached within 0.1 m.
// It turns to face where it walks and feeds its speed to the figure's animator ("Speed"),
// so that the figure walks rather than slides.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/types.h"

namespace eng {
class Animator;
}

namespace game {

// The walking order over a chain of `count` waypoints: the waypoint after `index` and the
// direction then walked (true = backwards). At an end the walker turns back and keeps the
// index, or with `restart` jumps to the other end.
struct WaypointStep {
  int index = 0;
  bool backwards = false;
};
WaypointStep nextWaypoint(int index, bool backwards, int count, bool restart);

class Passageiro : public eng::Component {
  ENG_COMPONENT(Passageiro, eng::Component)

 public:
  static constexpr float kReach = 0.1f;  // m: a waypoint nearer than this is reached

  std::vector<eng::Handle<eng::GameObject>> locais;
  int destinoInicial = 0;
  float velocidade = 10;  // m/s
  bool comecarInvertido = false;
  bool reiniciarSequencia = false;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;

  int localAtual() const { return localAtual_; }
  bool inverter() const { return inverter_; }

 private:
  // The next waypoint that is set, starting at localAtual_ in the walking order; false when
  // no entry of the chain is set.
  bool settleOnSetWaypoint();
  void face(const eng::Vec3& direction);

  int localAtual_ = 0;
  bool inverter_ = false;
  eng::Handle<eng::Animator> animator_;
};

}  // namespace game
