// The player's progression and its holders (see header).
#include "game/economy/game_data.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/prefs/preference_store.h"

namespace game {

namespace {

// Keeps the player's progress in one process-wide state and mirrors it to the preference store.
// data() and ledger() load that state on first use; changeMoney() and setOwned() then update the
// copy in memory and write the matching keys. DataGame and DATA objects register themselves as the
// single live holder and outlast scene changes, but the progress does not live in them, so it does
// not depend on their lifetime. SaveGame stands apart: it passes each call straight to the store
// and caches nothing.
eng::PreferenceStore& store() {
  return eng::PreferenceStore::instance();
}

// While loaded is false, values holds only defaults; data() and ledger() test it before they hand
// out a reference.
struct ProgressState {
  GameProgress values;
  MoneyLedger ledger;
  bool loaded = false;
};

ProgressState& state() {
  // A local static is built on the first call, so use from other static initialisers does not
  // depend on their order.
  static ProgressState s;
  return s;
}

// The live holder of each class: a later one removes itself.
eng::Handle<DataGame>& liveDataGame() {
  static eng::Handle<DataGame> h;
  return h;
}
eng::Handle<DATA>& liveData() {
  static eng::Handle<DATA> h;
  return h;
}

// Entry i belongs to bus number i + 1 and to CarroFloat[i]. Changing a name or the order would
// detach existing saves from their buses.
constexpr const char* kCarKeys[GameProgress::kVehicleCount] = {
    "Carro1", "Carro2",  "Carro3",  "Carro4",  "Carro5",  "Carro6",  "Carro7", "Carro8",
    "Carro9", "Carro10", "Carro11", "Carro12", "Carro13", "Carro14", "Carro15"};

// Reads a float key into `field`, or writes the field's value when the key is missing.
void loadOrSeed(const char* key, float& field) {
  if (store().hasKey(key))
    field = store().getFloat(key, field);
  else
    store().setFloat(key, field);
}
void loadOrSeed(const char* key, int& field) {
  if (store().hasKey(key))
    field = store().getInt(key, field);
  else
    store().setInt(key, field);
}

int64_t clampMoney(int64_t m) {
  return std::clamp(m, -DataGame::kMoneyLimit, DataGame::kMoneyLimit);
}

// The stored money as a whole number within the limit; a value that is not a number is
// reported and read as 0, rather than spreading through every later sum.
int64_t moneyFromStored(float stored) {
  // This test must come before the clamp, which lets NaN through, and llround() has no defined
  // result for NaN. Infinity also ends here and reads as 0, not as the limit.
  if (!std::isfinite(stored)) {
    eng::Log::warning("Money: the stored amount is not a number; starting from 0");
    return 0;
  }
  const double limit = static_cast<double>(DataGame::kMoneyLimit);
  // Clamping first keeps the rounding in range: 12.5 reads as 13 and 20000000 as 16777216.
  return static_cast<int64_t>(std::llround(std::clamp(static_cast<double>(stored), -limit, limit)));
}

}  // namespace

GameProgress& DataGame::data() {
  if (!state().loaded) load();
  return state().values;
}

bool DataGame::loaded() {
  return state().loaded;
}

MoneyLedger& DataGame::ledger() {
  // Loading first means the ledger already has its starting amount when a caller sees it.
  if (!state().loaded) load();
  return state().ledger;
}

void DataGame::load() {
  ProgressState& s = state();
  // Set before the reads, so a call to data() during loading would not start a second load.
  s.loaded = true;
  GameProgress& d = s.values;
  // The order of the original layout; a missing key is written from the current value.
  if (store().hasKey("Suspension")) {
    d.SuspensionRear = d.SuspensionFront = store().getFloat("Suspension", 0);
  } else {
    store().setFloat("Suspension", d.SuspensionRear);
    store().setFloat("Suspension", d.SuspensionFront);
  }
  loadOrSeed("WheelTransform", d.RodasIndex);
  loadOrSeed("SomObject", d.IndexCaixas);
  if (store().hasKey("Dinheiro"))
    d.Result = moneyFromStored(store().getFloat("Dinheiro", 0));
  else
    store().setFloat("Dinheiro", static_cast<float>(d.Result));
  for (int i = 0; i < GameProgress::kVehicleCount; ++i)
    loadOrSeed(kCarKeys[i], d.CarroFloat[static_cast<size_t>(i)]);
  loadOrSeed("SuspFixa", d.FixaFloat);
  loadOrSeed("SuspMedia", d.MediaFloat);
  loadOrSeed("SuspBaixa", d.BaixaFloat);
  loadOrSeed("SuspOriginal", d.OriginalFloat);
  loadOrSeed("UsarFixa", d.UsarFixaFloat);
  loadOrSeed("UsarBaixa", d.UsarBaixaFloat);
  loadOrSeed("UsarMedia", d.UsarMediaFloat);
  loadOrSeed("UsarOriginal", d.UsarOriginalFloat);
  // Must follow the reading of "Dinheiro"; otherwise the ledger would start from the default 0.
  s.ledger.setStart(d.Result);
}

void DataGame::changeMoney(int64_t amount, MoneyKind kind) {
  // Going through data() makes sure the saved money is loaded before anything is added to it.
  GameProgress& d = data();
  const int64_t before = d.Result;
  d.Result = clampMoney(before + amount);
  // Books the change that took effect, not the one asked for: 16777200 plus 100 stops at 16777216
  // and books 16.
  state().ledger.book(kind, d.Result - before);
  writeMoney();
}

bool DataGame::owns(int n) {
  if (n < 1 || n > GameProgress::kVehicleCount) return false;
  // Bus 1 is in slot 0. Only exactly 1 counts as owned, so a stored 0.5 does not.
  return data().CarroFloat[static_cast<size_t>(n - 1)] == 1.0f;
}

void DataGame::setOwned(int n) {
  if (n < 1 || n > GameProgress::kVehicleCount) return;
  data().CarroFloat[static_cast<size_t>(n - 1)] = 1.0f;
  writeOwnership();
}

void DataGame::writeMoney() {
  store().setFloat("Dinheiro", static_cast<float>(data().Result));
}

void DataGame::writeOwnership() {
  const GameProgress& d = data();
  for (int i = 0; i < GameProgress::kVehicleCount; ++i)
    store().setFloat(kCarKeys[i], d.CarroFloat[static_cast<size_t>(i)]);
}

void DataGame::commitNow() {
  store().save();
}

void DataGame::resetForTests() {
  // Resets loaded too, so the next data() reads the store again; the store's own contents stay.
  state() = ProgressState{};
}

void DataGame::awake() {
  if (DataGame* other = liveDataGame().get(); other && other != this) {
    // One holder per process: this later copy goes; the values are shared anyway.
    duplicate_ = true;
    gameObject()->scene()->destroy(this);
    return;
  }
  liveDataGame() = eng::Handle<DataGame>(this);
  // Applied to the root, so the whole hierarchy around the holder is kept, not just this object.
  gameObject()->root()->setKeepAlive(true);
  // The callback captures nothing and uses only static functions, so it does not depend on this
  // object's members.
  report_ = eng::RunReport::addSection("money", [](eng::ReportSection& s) {
    ledger().fill(s, money());
    int owned = 0;
    for (int n = 1; n <= GameProgress::kVehicleCount; ++n) owned += owns(n) ? 1 : 0;
    s.set("owned", owned);
  });
}

void DataGame::start() {
  if (!duplicate_) data();
}

void DataGame::onDestroy() {
  // Frees the place for a holder in a later scene, but only if this object is the one registered.
  if (!duplicate_ && liveDataGame().get() == this) liveDataGame() = {};
}

int DATA::PersonagemAInstanciar = 0;

// Follows the same single-holder steps as DataGame::awake(), without a report section.
void DATA::awake() {
  if (DATA* other = liveData().get(); other && other != this) {
    duplicate_ = true;
    gameObject()->scene()->destroy(this);
    return;
  }
  liveData() = eng::Handle<DATA>(this);
  gameObject()->root()->setKeepAlive(true);
}

void DATA::onDestroy() {
  if (!duplicate_ && liveData().get() == this) liveData() = {};
}

// --- SaveGame ---

std::string SaveGame::saveName;

namespace {
// Joined without a separator: saveName "A_" and name "Gold" give "A_Gold". Changing saveName
// redirects later calls and leaves keys already written where they are.
std::string prefixed(std::string_view name) {
  std::string key = SaveGame::saveName;
  key += name;
  return key;
}
}  // namespace

void SaveGame::SetInt(std::string_view name, int value) {
  store().setInt(prefixed(name), value);
}
int SaveGame::GetInt(std::string_view name, int defaultValue) {
  return store().getInt(prefixed(name), defaultValue);
}
void SaveGame::SetFloat(std::string_view name, float value) {
  store().setFloat(prefixed(name), value);
}
float SaveGame::GetFloat(std::string_view name, float defaultValue) {
  return store().getFloat(prefixed(name), defaultValue);
}
void SaveGame::SetString(std::string_view name, std::string_view value) {
  store().setString(prefixed(name), value);
}
std::string SaveGame::GetString(std::string_view name, std::string_view defaultValue) {
  return store().getString(prefixed(name), defaultValue);
}
void SaveGame::SetVector3(std::string_view name, float x, float y, float z) {
  // A vector takes three float keys, so "Pos" is stored as "Pos_X", "Pos_Y" and "Pos_Z" behind the
  // prefix.
  const std::string base = prefixed(name);
  store().setFloat(base + "_X", x);
  store().setFloat(base + "_Y", y);
  store().setFloat(base + "_Z", z);
}
eng::Vec3 SaveGame::GetVector3(std::string_view name) {
  const std::string base = prefixed(name);
  // Each missing component reads as 0, so a vector that was never saved comes back as the origin.
  return {store().getFloat(base + "_X", 0), store().getFloat(base + "_Y", 0),
          store().getFloat(base + "_Z", 0)};
}
void SaveGame::SetBool_Util(std::string_view name, bool value) {
  store().setInt(name, value ? 1 : 0);
}
bool SaveGame::GetBool_Util(std::string_view name) {
  // Any value other than 0 counts as true, and a missing key as false.
  return store().getInt(name, 0) != 0;
}

}  // namespace game
