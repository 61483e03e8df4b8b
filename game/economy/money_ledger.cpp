// Money accounting for the run report (see header).
#include "game/economy/money_ledger.h"

namespace game {

// The names are looked up by position, so their order must follow MoneyKind. A new kind needs a
// name in the same place and a higher kMoneyKindCount.
const char* moneyKindName(MoneyKind kind) {
  static constexpr const char* kNames[kMoneyKindCount] = {
      "trip", "fine", "toll",  "garageGate", "collision", "purchase",
      "fuel", "shop", "prize", "ad",         "debug"};
  return kNames[static_cast<int>(kind)];
}

// Charges are kept as a positive sum: booking 430 and then −2500 leaves earned 430 and charged
// 2500. A change of 0 still raises the count.
void MoneyLedger::book(MoneyKind kind, int64_t applied) {
  Tally& t = tallies_[static_cast<int>(kind)];
  ++t.count;
  t.amount += applied;
  if (applied > 0) earned_ += applied;
  if (applied < 0) charged_ -= applied;
}

void MoneyLedger::fill(eng::ReportSection& section, int64_t end) const {
  section.set("start", start_);
  section.set("end", end);
  section.set("earned", earned_);
  section.set("charged", charged_);
  eng::ReportSection& events = section.section("events");
  for (int k = 0; k < kMoneyKindCount; ++k) {
    const Tally& t = tallies_[static_cast<size_t>(k)];
    // Tests the count, not the amount, so a kind whose changes cancel out is still reported.
    if (t.count == 0) continue;
    eng::ReportSection& kind = events.section(moneyKindName(static_cast<MoneyKind>(k)));
    kind.set("count", t.count);
    kind.set("amount", t.amount);
  }
}

}  // namespace game
