#pragma once
// A barrier gate driven by an entry and an exit volume: the toll gate (`MepPedagio` with
// `MepPedagioEntrada` / `MepPedagioSaida`) and the garage gate (`Garagem` with `GaragemAbre` /
// `GaragemFecha`) are the same machine with different tags.
//
//   Idle (closed, blocker hidden) --entry--> InLane (opening, blocker shown)
//   InLane --exit--> Left (closing, blocker hidden) --entry--> InLane
//
// The barrier arm turns about its local X axis towards `grausGirar` (open) or 0 (closed) by
// spherical interpolation with the factor tempoAnimacao × frame time. Each vehicle visit
// through the entry volume charges 40; AI buses open the barrier but never charge the player.
#include <array>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/types.h"
#include "game/economy/money_ledger.h"
#include "game/economy/vehicle_occupancy.h"

namespace game {

class BarrierGate : public eng::Component {
  ENG_COMPONENT(BarrierGate, eng::Component)

 public:
  enum class State { Idle, InLane, Left };

  float tempoAnimacao = 3;                           // 1/s
  float grausGirar = 90;                             // degrees, open
  eng::Handle<eng::GameObject> objBloqueio;          // shown while a vehicle is in the lane
  eng::Handle<eng::GameObject> objetoPraRotacionar;  // the arm
  bool temVeiculoEsperando = false;
  bool veiculoAcabouDeSair = false;
  bool ehPraLiberar = false;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;

  void vehicleEntered();
  void vehicleLeft();
  State state() const;
  float targetAngle() const { return targetAngle_; }

 private:
  float targetAngle_ = 0;
};

class MepPedagio : public BarrierGate {
  ENG_COMPONENT(MepPedagio, BarrierGate)
};

class Garagem : public BarrierGate {
  ENG_COMPONENT(Garagem, BarrierGate)
};

// An entry or exit volume of a gate. `tags` are the colliders it reacts to.
class GateVolume : public eng::Component {
  ENG_COMPONENT(GateVolume, eng::Component)

 public:
  static constexpr int kCharge = 40;

  void awake() override;
  void onTriggerEnter(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;

 protected:
  virtual BarrierGate* gate() const { return nullptr; }
  virtual bool isEntry() const { return true; }
  virtual std::array<std::string_view, 3> tags() const { return {}; }
  virtual MoneyKind chargeKind() const { return MoneyKind::Toll; }

 private:
  bool reactsTo(const eng::Collider& c) const;
  VehicleOccupancy occupancy_;
};

class MepPedagioEntrada : public GateVolume {
  ENG_COMPONENT(MepPedagioEntrada, GateVolume)

 public:
  eng::Handle<MepPedagio> scriptPedagio;
  void visit(eng::FieldVisitor& v) override;

 protected:
  BarrierGate* gate() const override { return scriptPedagio.get(); }
  std::array<std::string_view, 3> tags() const override { return {"Trozoba", "Player2", "AIBus"}; }
};

class MepPedagioSaida : public MepPedagioEntrada {
  ENG_COMPONENT(MepPedagioSaida, MepPedagioEntrada)

 protected:
  bool isEntry() const override { return false; }
};

class GaragemAbre : public GateVolume {
  ENG_COMPONENT(GaragemAbre, GateVolume)

 public:
  eng::Handle<Garagem> scriptPedagio;
  void visit(eng::FieldVisitor& v) override;

 protected:
  BarrierGate* gate() const override { return scriptPedagio.get(); }
  std::array<std::string_view, 3> tags() const override { return {"Player", "Player2", "AIBus"}; }
  MoneyKind chargeKind() const override { return MoneyKind::GarageGate; }
};

class GaragemFecha : public GaragemAbre {
  ENG_COMPONENT(GaragemFecha, GaragemAbre)

 protected:
  bool isEntry() const override { return false; }
};

}  // namespace game
