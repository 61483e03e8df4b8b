// The money display and its fixed-sum operations (see header).
#include "game/economy/money_display.h"

#include "engine/core/text_format.h"
#include "engine/input/input.h"
#include "engine/ui/text.h"
#include "game/economy/economy_options.h"
#include "game/economy/game_data.h"

namespace game {

#ifdef NDEBUG
// With NDEBUG defined the money keys start switched off. The flag is an ordinary variable, so it
// can still be changed while the game runs.
bool EconomyOptions::moneyKeys = false;
#else
// Without NDEBUG the keys start switched on, and Dinheiro::update() reads the flag each time it
// runs.
bool EconomyOptions::moneyKeys = true;
#endif

using eng::field;

void Dinheiro::visit(eng::FieldVisitor& v) {
  field(v, "MoneyUI", MoneyUI);
}

// Binds each name to a method without arguments; the sums themselves live in the methods, so a
// button cannot pass its own amount.
void Dinheiro::operations(eng::OperationList& ops) {
  ops.add("DINHEIROPOW", this, &Dinheiro::DINHEIROPOW);
  ops.add("CRED50", this, &Dinheiro::CRED50);
  ops.add("GASOLINABOSETA", this, &Dinheiro::GASOLINABOSETA);
  ops.add("SOM", this, &Dinheiro::SOM);
  ops.add("VIAGEMCORAIS", this, &Dinheiro::VIAGEMCORAIS);
  ops.add("DOBRARVALORCORAIS", this, &Dinheiro::DOBRARVALORCORAIS);
  ops.add("VIAGEMGUAIUBA", this, &Dinheiro::VIAGEMGUAIUBA);
  ops.add("DOBRARVALORGUAIUBA", this, &Dinheiro::DOBRARVALORGUAIUBA);
  ops.add("VIAGEMSAOMARTINS", this, &Dinheiro::VIAGEMSAOMARTINS);
  // The scenes name this one with its accent.
  ops.add("DOBRARVIAGEMSÃOMARTINS", this, &Dinheiro::DOBRARVIAGEMSAOMARTINS);
  // Both spellings lead to the same method, so an event using either one asks for the same 4000.
  ops.add("DOBRARVIAGEMSAOMARTINS", this, &Dinheiro::DOBRARVIAGEMSAOMARTINS);
  ops.add("VIAGEMOURINHOS", this, &Dinheiro::VIAGEMOURINHOS);
  ops.add("DOBRARVALOROURINHOS", this, &Dinheiro::DOBRARVALOROURINHOS);
  ops.add("VIAGEMPASSOSRAZOS", this, &Dinheiro::VIAGEMPASSOSRAZOS);
  ops.add("DOBRARVALORPASSOSRAZOS", this, &Dinheiro::DOBRARVALORPASSOSRAZOS);
  ops.add("VIAGEM430", this, &Dinheiro::VIAGEM430);
  ops.add("VIAGEM720", this, &Dinheiro::VIAGEM720);
  ops.add("VIAGEM780", this, &Dinheiro::VIAGEM780);
  ops.add("ANUNCIO25", this, &Dinheiro::ANUNCIO25);
  ops.add("VIAGEM630", this, &Dinheiro::VIAGEM630);
}

// Like the methods below, this passes a fixed sum and a kind to DataGame and leaves the display
// alone; show() picks up the new balance on a later update.
void Dinheiro::DINHEIROPOW() {
  DataGame::changeMoney(400000, MoneyKind::Shop);
}
void Dinheiro::CRED50() {
  DataGame::changeMoney(300, MoneyKind::Shop);
}
// A negative sum is a charge. Nothing here checks the balance first, unlike
// SelectionCar::comprar().
void Dinheiro::GASOLINABOSETA() {
  DataGame::changeMoney(-3700, MoneyKind::Fuel);
}
// A charge under the same kind as the two bonuses above, so a Shop tally mixes signs: 300 and
// −1500 booked in full come to −1200.
void Dinheiro::SOM() {
  DataGame::changeMoney(-1500, MoneyKind::Shop);
}
void Dinheiro::VIAGEMCORAIS() {
  DataGame::changeMoney(1200, MoneyKind::Trip);
}
// Asks for the full doubled payment, not the difference. Calling it as well as VIAGEMCORAIS would
// request 1200 + 2400 = 3600.
void Dinheiro::DOBRARVALORCORAIS() {
  DataGame::changeMoney(2400, MoneyKind::Trip);
}
void Dinheiro::VIAGEMGUAIUBA() {
  DataGame::changeMoney(1500, MoneyKind::Trip);
}
void Dinheiro::DOBRARVALORGUAIUBA() {
  DataGame::changeMoney(3000, MoneyKind::Trip);
}
void Dinheiro::VIAGEMSAOMARTINS() {
  DataGame::changeMoney(2000, MoneyKind::Trip);
}
// Also a whole payment, twice the 2000 of VIAGEMSAOMARTINS, and independent of whether that one
// ran.
void Dinheiro::DOBRARVIAGEMSAOMARTINS() {
  DataGame::changeMoney(4000, MoneyKind::Trip);
}
void Dinheiro::VIAGEMOURINHOS() {
  DataGame::changeMoney(3900, MoneyKind::Trip);
}
void Dinheiro::DOBRARVALOROURINHOS() {
  DataGame::changeMoney(7800, MoneyKind::Trip);
}
void Dinheiro::VIAGEMPASSOSRAZOS() {
  DataGame::changeMoney(2400, MoneyKind::Trip);
}
void Dinheiro::DOBRARVALORPASSOSRAZOS() {
  DataGame::changeMoney(4800, MoneyKind::Trip);
}
void Dinheiro::VIAGEM430() {
  DataGame::changeMoney(430, MoneyKind::Trip);
}
void Dinheiro::VIAGEM720() {
  DataGame::changeMoney(720, MoneyKind::Trip);
}
void Dinheiro::VIAGEM780() {
  DataGame::changeMoney(780, MoneyKind::Trip);
}
// Uses its own kind, which keeps advertisement income apart from trip income in the tallies.
void Dinheiro::ANUNCIO25() {
  DataGame::changeMoney(10, MoneyKind::Ad);
}
void Dinheiro::VIAGEM630() {
  DataGame::changeMoney(630, MoneyKind::Trip);
}

// Fills the text before the first update, so the authored placeholder is replaced at once.
void Dinheiro::start() {
  show();
}

void Dinheiro::update() {
  show();
  // Every change is already written; this write of the same value costs nothing.
  DataGame::writeMoney();
  // The keys are read after show(), so their effect reaches the text on the next update. The two
  // tests are independent: pressing both in one frame requests 90000 − 1000000 = −910000.
  if (EconomyOptions::moneyKeys) {
    if (eng::Input::getKeyDown(eng::KeyCode::E)) DataGame::changeMoney(90000, MoneyKind::Debug);
    if (eng::Input::getKeyDown(eng::KeyCode::T)) DataGame::changeMoney(-1000000, MoneyKind::Debug);
  }
}

void Dinheiro::show() {
  const int64_t money = DataGame::money();
  // The flag is needed because shown_ starts at 0: without it a player whose balance is really 0
  // would match at once and the text would never be written.
  if (haveShown_ && money == shown_) return;  // the text is formatted only when it changes
  shown_ = money;
  haveShown_ = true;
  if (eng::Text* t = MoneyUI.get()) t->setText(eng::formatMoney(static_cast<double>(money)));
}

}  // namespace game
