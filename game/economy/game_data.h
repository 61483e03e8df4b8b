#pragma once
// The player's progression, one copy per process: money, which of the fifteen buses are owned,
// the bus shown in the garage and the upgrade values, kept in the preference store.
//
// The values are loaded from the store exactly once per process, on first use or when the
// first `DataGame` holder starts, whichever comes first; so no display or garage can ever
// write a value that was not loaded over a saved one. Every change of money or ownership is
// written to the store at once (the store keeps it in memory and commits within a second);
// purchases and prizes also ask for an immediate commit.
//
// Money is a whole number of currency units kept within ±kMoneyLimit, so the float the store
// holds under "Dinheiro" is always exact (a float counts every whole number up to 2^24).
//
// `DataGame` and `DATA` are holders: scene objects that survive scene loads; a second holder
// of the same class removes itself. `SaveGame` reads and writes keys with an optional prefix.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/math/types.h"
#include "game/economy/money_ledger.h"

namespace game {

struct GameProgress {
  static constexpr int kVehicleCount = 15;

  float SuspensionRear = 0, SuspensionFront = 0;  // "Suspension" (one key for both)
  int RodasIndex = 0;                             // "WheelTransform"
  int IndexCaixas = 0;                            // "SomObject"
  int64_t Result = 0;                             // "Dinheiro": the money
  int SelectionIndexCar = 0;                      // garage carousel; not stored
  std::array<bool, kVehicleCount> Carro{};        // owned, as the garage last saw it
  std::array<float, kVehicleCount> CarroFloat{};  // "Carro1".."Carro15": 1 when bought
  float FixaFloat = 0, MediaFloat = 0, BaixaFloat = 0, OriginalFloat = 0;  // "Susp*" presets
  float UsarFixaFloat = 0, UsarMediaFloat = 0, UsarBaixaFloat = 0, UsarOriginalFloat = 0;
};

class DataGame : public eng::Component {
  ENG_COMPONENT(DataGame, eng::Component)

 public:
  static constexpr int64_t kMoneyLimit = 16'777'216;  // 2^24
  // Number of keys the first start writes into an empty store.
  static constexpr int kSeededKeyCount = 27;

  // The values, loaded on first use.
  static GameProgress& data();
  static bool loaded();

  static int64_t money() { return data().Result; }
  // Adds `amount` (negative: a charge), clamped to ±kMoneyLimit, writes "Dinheiro" and books
  // the change under `kind`. Money has no lower bound other than the limit.
  static void changeMoney(int64_t amount, MoneyKind kind);
  // Vehicle n (1..15) is owned / becomes owned (written at once). Out-of-range n: false/no-op.
  static bool owns(int n);
  static void setOwned(int n);
  // Writes the money and the fifteen ownership floats (unchanged values cost nothing).
  static void writeMoney();
  static void writeOwnership();
  // Commits the store now (after purchases and prizes).
  static void commitNow();

  static MoneyLedger& ledger();
  // Forgets the loaded values and the ledger (tests: a fresh process).
  static void resetForTests();

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  static void load();
  bool duplicate_ = false;
  eng::ReportRegistration report_;  // last: its final fill reads the ledger
};

// The second holder of the original layout: which player character the spawner creates.
class DATA : public eng::Component {
  ENG_COMPONENT(DATA, eng::Component)

 public:
  static int PersonagemAInstanciar;

  void awake() override;
  void onDestroy() override;

 private:
  bool duplicate_ = false;
};

// Preference keys with a common prefix (`saveName`, empty by default). The Bool helpers use the
// bare name, without the prefix.
struct SaveGame {
  static std::string saveName;

  static void SetInt(std::string_view name, int value);
  static int GetInt(std::string_view name, int defaultValue);
  static void SetFloat(std::string_view name, float value);
  static float GetFloat(std::string_view name, float defaultValue);
  static void SetString(std::string_view name, std::string_view value);
  static std::string GetString(std::string_view name, std::string_view defaultValue);
  static void SetVector3(std::string_view name, float x, float y, float z);
  static eng::Vec3 GetVector3(std::string_view name);
  static void SetBool_Util(std::string_view name, bool value);
  static bool GetBool_Util(std::string_view name);
};

}  // namespace game
