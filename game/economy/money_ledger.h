#pragma once
// What happened to the player's money in this run, for the run report's "money" section:
// the money at load and now, the sums earned and charged, and count and sum per kind.
#include <array>
#include <cstdint>

#include "engine/core/run_report.h"

namespace game {

enum class MoneyKind {
  Trip,        // trip payments and doubled trip payments
  Fine,        // speed cameras
  Toll,        // toll gates
  GarageGate,  // the garage gate
  Collision,   // touching traffic
  Purchase,    // buses bought in the garage
  Fuel,        // fuel paid for
  Shop,        // other purchases and bonuses of the money display
  Prize,       // the prize wheel
  Ad,          // the advertisement reward
  Debug,       // the development money keys
};
inline constexpr int kMoneyKindCount = 11;
const char* moneyKindName(MoneyKind kind);

class MoneyLedger {
 public:
  struct Tally {
    int64_t count = 0;
    int64_t amount = 0;  // signed sum of the changes
  };

  void setStart(int64_t money) { start_ = money; }
  void book(MoneyKind kind, int64_t applied);
  int64_t start() const { return start_; }
  int64_t earned() const { return earned_; }
  int64_t charged() const { return charged_; }  // a positive sum
  const Tally& tally(MoneyKind kind) const { return tallies_[static_cast<int>(kind)]; }
  // Fills "start", "end", "earned", "charged" and "events" (kinds that happened).
  void fill(eng::ReportSection& section, int64_t end) const;

 private:
  int64_t start_ = 0, earned_ = 0, charged_ = 0;
  std::array<Tally, kMoneyKindCount> tallies_{};
};

}  // namespace game
