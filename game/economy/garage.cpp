// The garage carousel and purchases (see header).
#include "game/economy/garage.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/text_format.h"
#include "engine/prefs/preference_store.h"
#include "engine/ui/text.h"
#include "game/economy/game_data.h"

namespace game {

using eng::field;

// The strings are the keys the fields go by, so renaming a member is harmless while changing a
// string breaks the link to stored data.
void SelectionCar::visit(eng::FieldVisitor& v) {
  field(v, "BotaoProximo", BotaoProximo);
  field(v, "BotaoAnterior", BotaoAnterior);
  field(v, "Veiculos", Veiculos);
  field(v, "BotoesComprar", BotoesComprar);
  field(v, "DinheiroInsuficiente", DinheiroInsuficiente);
  field(v, "DesejaComrpar", DesejaComrpar);
  field(v, "BotaoGratis", BotaoGratis);
  field(v, "ValorCarros", ValorCarros);
  // The key carries a cedilla that the member name lacks, so the two spellings are not
  // interchangeable.
  field(v, "BotaoComeçar", BotaoComecar);
  field(v, "QuantidadeVeiculos", QuantidadeVeiculos);
  field(v, "ValorVeiculos", ValorVeiculos);
}

void SelectionCar::operations(eng::OperationList& ops) {
  ops.add("Proximo", this, &SelectionCar::Proximo);
  ops.add("Anterior", this, &SelectionCar::Anterior);
  ops.add("Escolher", this, &SelectionCar::Escolher);
  // ComprarVeiculo1 … ComprarVeiculo15.
  static const std::vector<std::string> names = [] {
    // The list is built once, on the first call, and shared by every garage after that.
    std::vector<std::string> n;
    for (int i = 1; i <= GameProgress::kVehicleCount; ++i)
      n.push_back("ComprarVeiculo" + std::to_string(i));
    return n;
  }();
  // The index is zero-based and the bus number one-based: i = 0 ties "ComprarVeiculo1" to
  // comprar(1). The lambda copies i but keeps a bare this, so the component must outlive the
  // operation.
  for (int i = 0; i < GameProgress::kVehicleCount; ++i)
    ops.addRaw(names[static_cast<size_t>(i)], eng::OperationArg::Kind::None,
               [this, i](const eng::OperationArg&) { comprar(i + 1); });
}

// Takes the smallest of three limits. With QuantidadeVeiculos 14, twelve entries in Veiculos and
// 15 buses, that is min(14, 11, 14) = 11. An empty list gives −1, which the outer max lifts to 0.
int SelectionCar::highestIndex() const {
  const int authored = static_cast<int>(std::floor(QuantidadeVeiculos));
  const int listed = static_cast<int>(Veiculos.size()) - 1;
  return std::max(0, std::min({authored, listed, GameProgress::kVehicleCount - 1}));
}

int SelectionCar::index() const {
  return DataGame::data().SelectionIndexCar;
}

// Edits the index in DataGame through a reference, so there is no local copy to keep in step.
// std::clamp needs its upper bound to be no less than 0, which highestIndex() guarantees.
void SelectionCar::clampIndex() {
  int& i = DataGame::data().SelectionIndexCar;
  i = std::clamp(i, 0, highestIndex());
}

// Stops at the last bus instead of wrapping round, because the step is clamped straight away.
void SelectionCar::Proximo() {
  ++DataGame::data().SelectionIndexCar;
  clampIndex();
}

void SelectionCar::Anterior() {
  --DataGame::data().SelectionIndexCar;
  clampIndex();
}

// Index 0 may be chosen without an ownership check; the others need bus index + 1 to be owned. The
// stored value is the zero-based index, not the bus number.
void SelectionCar::Escolher() {
  clampIndex();
  const int i = index();
  if (i != 0 && !DataGame::owns(i + 1)) return;
  eng::PreferenceStore::instance().setInt("OnibusEscolhido", i);
  DataGame::commitNow();
}

bool SelectionCar::comprar(int n) {
  if (n < 1 || n > GameProgress::kVehicleCount) return false;
  if (DataGame::owns(n)) return false;  // owned already: nothing to pay
  const size_t i = static_cast<size_t>(n - 1);
  if (i >= ValorCarros.size()) {
    eng::Log::warning("Garage: bus " + std::to_string(n) + " has no price; it cannot be bought");
    return false;
  }
  const double price = ValorCarros[i];
  // A price equal to the balance is accepted. Here i is already zero-based, so the notice belongs
  // to the same bus as the price.
  if (price > static_cast<double>(DataGame::money())) {
    show(DinheiroInsuficiente, static_cast<int>(i), true);
    return false;
  }
  // Rounding up cannot overdraw: a price of 1999.5 is refused at 1999 and charges 2000 at 2000.
  // The commit follows both the charge and the ownership, so the two are stored together.
  DataGame::changeMoney(-static_cast<int64_t>(std::ceil(price)), MoneyKind::Purchase);
  DataGame::setOwned(n);
  DataGame::commitNow();
  return true;
}

// Ignores an index outside the list, which lets callers pass −1 for "no button" and lists of
// differing lengths.
void SelectionCar::show(const std::vector<eng::Handle<eng::GameObject>>& list, int i, bool shown) {
  if (i < 0 || static_cast<size_t>(i) >= list.size()) return;
  if (eng::GameObject* o = list[static_cast<size_t>(i)].get()) o->setActive(shown);
}

void SelectionCar::update() {
  GameProgress& d = DataGame::data();
  DataGame::writeOwnership();  // every change is written already: costs nothing
  clampIndex();
  const int shownIndex = d.SelectionIndexCar;
  for (int v = 0; v < static_cast<int>(Veiculos.size()); ++v) show(Veiculos, v, v == shownIndex);
  if (eng::GameObject* b = BotaoAnterior.get()) b->setActive(shownIndex != 0);
  if (eng::GameObject* b = BotaoProximo.get()) b->setActive(shownIndex != highestIndex());
  // The float flags can only switch ownership on; a value other than 1 leaves Carro as it was.
  // This runs before the owned-bus loop below, which reads Carro.
  for (int n = 0; n < GameProgress::kVehicleCount; ++n)
    if (d.CarroFloat[static_cast<size_t>(n)] == 1.0f) d.Carro[static_cast<size_t>(n)] = true;
  // kFreeButton has 12 entries, so this test keeps the lookup within bounds.
  if (shownIndex <= 11) {
    // The price is formatted only when the index changes. The remembered index starts at −1, so
    // the first bus gets its text too.
    if (shownIndex != shownPriceIndex_ && static_cast<size_t>(shownIndex) < ValorCarros.size()) {
      shownPriceIndex_ = shownIndex;
      if (eng::Text* t = ValorVeiculos.get())
        t->setText(eng::formatNumber(ValorCarros[static_cast<size_t>(shownIndex)], ""));
    }
    for (int b = 0; b < 12; ++b) show(BotoesComprar, b, b == shownIndex);
    // At index 9 the table gives 6, so only free button 6 is shown. At index 7 it gives −1, which
    // matches no g and hides all nine.
    for (int g = 0; g < 9; ++g) show(BotaoGratis, g, g == kFreeButton[shownIndex]);
  }
  // Has to come after the block above, which may just have switched on the buy or free button of
  // an owned bus; this loop turns them off again.
  for (int n = 1; n <= 12; ++n) {
    if (!d.Carro[static_cast<size_t>(n - 1)]) continue;
    show(BotaoComecar, n - 1, true);
    show(BotoesComprar, n - 1, false);
    show(BotaoGratis, kFreeButton[n - 1], false);
  }
}

}  // namespace game
