#pragma once
// Fuel around the vehicle's tank (KoVehicleController::currentFuelLiters):
// - `GasStation`: a box volume that adds `fuel` litres to a vehicle driving in (once per visit,
//   within the tank), charging `precoPorLitro` for each litre it actually added (0: free).
// - `UI_Elements`: the fuel and speed panel on the vehicle, the steering-sensitivity slider
//   and the two refill operations.
// - `GasolinaKo`: a smaller fuel gauge.
// - `SistemaDeGasolinaESono`: a stand-alone gauge whose slider empties at a fixed rate, green
//   above one half, yellow at one half and below, red at 0.3 and below.
#include <array>
#include <string>

#include "engine/core/component.h"
#include "engine/math/types.h"
#include "game/economy/vehicle_occupancy.h"

namespace eng {
class Image;
class Slider;
class Text;
class TextMesh;
}  // namespace eng

namespace game {

class KoVehicleController;

class GasStation : public eng::Component {
  ENG_COMPONENT(GasStation, eng::Component)

 public:
  int fuel = 20;            // litres per visit
  float precoPorLitro = 0;  // money per litre added

  void visit(eng::FieldVisitor& v) override;
  void awake() override;
  void onTriggerEnter(eng::Collider* other) override;
  void onTriggerExit(eng::Collider* other) override;

 private:
  VehicleOccupancy occupancy_;
};

class UI_Elements : public eng::Component {
  ENG_COMPONENT(UI_Elements, eng::Component)

 public:
  eng::Handle<eng::Text> TextoVelocidade;
  eng::Handle<KoVehicleController> Controlador;
  eng::Handle<eng::Slider> SliderSensibilidade;
  eng::Handle<eng::Image> Barra_Combustivel;
  eng::Handle<eng::Text> TextoFuel;
  eng::Handle<eng::TextMesh> Multa1, Multa2, Multa3, Multa4;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void start() override;
  void update() override;

  void MAISGASOLINAMICRO();
  void MAISGASOLINACONVE();
  float currentFuel() const { return CurrentFuel_; }

 private:
  void setFuel(float litres);
  float CurrentFuel_ = 0;
  int shownFuel_ = -1, shownSpeed_ = -1;
  std::string text_;
};

class GasolinaKo : public eng::Component {
  ENG_COMPONENT(GasolinaKo, eng::Component)

 public:
  eng::Handle<eng::Image> Barra_Combustivel;
  eng::Handle<eng::Text> TextoFuel;

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;

 private:
  eng::Handle<KoVehicleController> Controlador_;
  float currentFuel_ = 0;
  int shown_ = -1;
};

class SistemaDeGasolinaESono : public eng::Component {
  ENG_COMPONENT(SistemaDeGasolinaESono, eng::Component)

 public:
  eng::Handle<eng::Image> UPGasolina;
  eng::Handle<eng::Image> DOWNGasolina;  // kept for the scenes; not used
  eng::Handle<eng::Slider> controleDeGasolina;
  eng::Color verde{0, 1, 0, 1};
  eng::Color amarelo{1, 0.92156863f, 0.015686275f, 1};
  eng::Color vermelho{1, 0, 0, 1};
  float variacaoDeConsumo = 0.01f;  // per second

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void update() override;

  // The gauge colour for a level.
  eng::Color colourFor(float level) const;
};

}  // namespace game
