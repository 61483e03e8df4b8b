#pragma once
// The workshop: ride height, the lift, extra wheels and light colours, applied to the bus on
// display and kept in the store so that the bus drives with them after a restart.
//
// - `SuspAr` (air suspension): every wheel's suspension distance = the first wheel's distance
//   at start + the slider's offset, within 0 … 10 m. The offset is stored under "Suspension".
// - `SuspensionVehicle`: every wheel takes the slider's value as its suspension distance (never
//   below 0).
// - `SuspOficina`: the lift; Erguer / Baixar move it 0.05 m up / down.
// - `RodasExtras`: each extra wheel object copies its wheel collider's world pose; W or S raise
//   the component's own object 0.05 m.
// - `ConfigLuzes`: eight buttons colour the interior light and the headlight projection (white,
//   red, blue, green); the choices are stored under "CorLuzInterna" and "CorFarol".
// - `AplicarOficina` (in the town): gives the player's bus the stored height offset (on its
//   start height, 0.1 … 5 m) and interior light colour when the scene starts.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/math/types.h"

namespace eng {
class Button;
class Light;
class Material;
class Slider;
class WheelCollider;
}  // namespace eng

namespace game {

// The stored workshop choices.
struct WorkshopChoices {
  static constexpr float kMaxSuspension = 10;  // m
  static float heightOffset();                 // "Suspension"
  static void setHeightOffset(float offset);
  static int interiorColour();  // "CorLuzInterna": 0 white, 1 red, 2 blue, 3 green; -1 unset
  static void setInteriorColour(int index);
  static int headlightColour();  // "CorFarol", same indices
  static void setHeadlightColour(int index);
};

class SuspAr : public eng::Component {
  ENG_COMPONENT(SuspAr, eng::Component)

 public:
  std::vector<eng::Handle<eng::WheelCollider>> rodas;
  eng::Handle<eng::Slider> Alltura;
  float max = 0.3f, min = -0.2f;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;
  float altura() const { return ALTURA_; }
  float alturaInicial() const { return alturaInicial_; }

 private:
  float ALTURA_ = 0;
  float alturaInicial_ = 0;
};

class SuspensionVehicle : public eng::Component {
  ENG_COMPONENT(SuspensionVehicle, eng::Component)

 public:
  std::vector<eng::Handle<eng::WheelCollider>> wheelSuspension;
  eng::Handle<eng::Slider> suspensionValue;

  void visit(eng::FieldVisitor& v) override;
  void update() override;
};

class SuspOficina : public eng::Component {
  ENG_COMPONENT(SuspOficina, eng::Component)

 public:
  static constexpr float kStep = 0.05f;
  void operations(eng::OperationList& ops) override;
  void Baixar();
  void Erguer();
};

class RodasExtras : public eng::Component {
  ENG_COMPONENT(RodasExtras, eng::Component)

 public:
  std::vector<eng::Handle<eng::GameObject>> Rodas;
  std::vector<eng::Handle<eng::WheelCollider>> Colisor;

  void visit(eng::FieldVisitor& v) override;
  void update() override;
};

class ConfigLuzes : public eng::Component {
  ENG_COMPONENT(ConfigLuzes, eng::Component)

 public:
  eng::Handle<eng::Light> LuzInterna;
  eng::AssetRef<eng::Material> Projetor;
  eng::Handle<eng::Button> Vermelhoo, Azull, Verdee, Brancoo;
  eng::Color Branco{1, 1, 1, 1}, Vermelho{1, 0, 0, 1}, Azul{0, 0, 1, 1}, Verde{0, 1, 0, 1};
  eng::Handle<eng::Button> Fa_Vermelho, Fa_Azul, Fa_Verde, Fa_Branco;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void start() override;

  void CBranco() { interior(0); }
  void Cvermelho() { interior(1); }
  void CAzul() { interior(2); }
  void Cverde() { interior(3); }
  void FarolBranco() { headlight(0); }
  void FarolVermelho() { headlight(1); }
  void FarolAzul() { headlight(2); }
  void FarolVerde() { headlight(3); }
  eng::Color colour(int index) const;

 private:
  void interior(int index);
  void headlight(int index);
};

class AplicarOficina : public eng::Component {
  ENG_COMPONENT(AplicarOficina, eng::Component)

 public:
  std::string veiculo = "CityBus";  // the player's bus object

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  // The range the bus takes its start height in (m of suspension travel).
  static constexpr float kMinStartHeight = 0.1f, kMaxStartHeight = 5.0f;
  static constexpr eng::Color kColours[4] = {
      {1, 1, 1, 1}, {1, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}};
};

}  // namespace game
