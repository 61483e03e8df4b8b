#pragma once
// The garage screen (`SelectionCar`): a carousel of buses, one shown at a time, with its price
// and a buy, free or start button depending on whether it is owned. Bus N (1..15) is entry
// N − 1 of every list; its ownership is "CarroN" in the store.
//
// The carousel index is kept within the buses that exist (0 … min(QuantidadeVeiculos,
// Veiculos − 1)), whatever the buttons or a previous garage left in it; lists shorter than the
// buses are skipped where they end. Buying an owned bus does nothing, so it is never paid
// twice. A purchase is committed to the store at once.
#include <string>
#include <vector>

#include "engine/core/component.h"

namespace eng {
class Text;
}

namespace game {

class SelectionCar : public eng::Component {
  ENG_COMPONENT(SelectionCar, eng::Component)

 public:
  // Free button of bus index 0..11 (-1: none).
  static constexpr int kFreeButton[12] = {-1, 0, 1, 2, 3, 4, 5, -1, -1, 6, 7, 8};

  eng::Handle<eng::GameObject> BotaoProximo, BotaoAnterior;
  std::vector<eng::Handle<eng::GameObject>> Veiculos;
  std::vector<eng::Handle<eng::GameObject>> BotoesComprar;
  std::vector<eng::Handle<eng::GameObject>> DinheiroInsuficiente;
  std::vector<eng::Handle<eng::GameObject>> DesejaComrpar;
  std::vector<eng::Handle<eng::GameObject>> BotaoGratis;
  std::vector<float> ValorCarros;
  std::vector<eng::Handle<eng::GameObject>> BotaoComecar;
  float QuantidadeVeiculos = 0;  // the highest bus index
  eng::Handle<eng::Text> ValorVeiculos;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void update() override;

  void Proximo();
  void Anterior();
  // Keeps the shown bus as the one to drive (when it is owned), for the town.
  void Escolher();
  // Buys bus n (1..15); false when it was not bought (owned already, too little money, no
  // price).
  bool comprar(int n);
  int highestIndex() const;
  int index() const;

 private:
  void clampIndex();
  static void show(const std::vector<eng::Handle<eng::GameObject>>& list, int i, bool shown);
  int shownPriceIndex_ = -1;
};

}  // namespace game
