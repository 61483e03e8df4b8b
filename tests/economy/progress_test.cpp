// Saved progression: loading once, seeding an empty store, the single holder, write-through of
// money and ownership, the money's range, and the prefixed key helpers.
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/core/run_report.h"
#include "engine/core/text_format.h"
#include "engine/ui/text.h"
#include "game/economy/economy_options.h"
#include "game/economy/game_data.h"
#include "game/economy/money_display.h"
#include "tests/economy/economy_fixture.h"

namespace game::test {
namespace {

// The holder is one object carrying both DataGame and DATA. Like the display below, the text has
// no brackets around it, so the two can be joined with a comma into one scene.
constexpr const char* kHolder =
    R"({"name":"Data","tag":"DATA","components":[{"type":"DataGame"},{"type":"DATA"}]})";
constexpr const char* kDisplay =
    R"({"name":"Money","components":[{"type":"Text"},{"type":"Dinheiro","MoneyUI":"@Money#Text"}]})";

TEST_F(EconomyScene, AnEmptyStoreIsSeededWithTheTwentySevenKeysAtZero) {
  load(kHolder);
  world.frames(1);
  EXPECT_EQ(DataGame::money(), 0);
  const char* keys[] = {"Suspension", "WheelTransform", "SomObject", "Dinheiro",
                        "SuspFixa",   "SuspMedia",      "SuspBaixa", "SuspOriginal",
                        "UsarFixa",   "UsarBaixa",      "UsarMedia", "UsarOriginal"};
  // The 12 named keys and the 15 ownership keys make 27, compared at the end with kSeededKeyCount,
  // so a change to the seeded set has to be made here too.
  int count = 0;
  for (const char* k : keys) {
    EXPECT_TRUE(prefs().hasKey(k)) << k;
    count += prefs().hasKey(k);
  }
  for (int n = 1; n <= 15; ++n) {
    const std::string k = "Carro" + std::to_string(n);
    EXPECT_TRUE(prefs().hasKey(k)) << k;
    // The fallback of -1 differs from the seeded 0, so a missing key cannot pass for a seeded one.
    EXPECT_EQ(prefs().getFloat(k, -1), 0.0f);
    count += prefs().hasKey(k);
  }
  EXPECT_EQ(count, DataGame::kSeededKeyCount);
  EXPECT_EQ(prefs().getInt("WheelTransform", -1), 0);
}

TEST_F(EconomyScene, AStoredGameIsReadBackAndADisplayWithoutHolderNeverWipesIt) {
  // A scene started directly, with a money display and no holder that has started yet: the
  // display's first frame must show and write the saved money, not 0.
  prefs().setFloat("Dinheiro", 1500);
  prefs().setFloat("Carro3", 1);
  load(kDisplay);
  world.frames(2);
  // Read from the store and not from memory: a display that wrote before the saved game was loaded
  // would leave 0 here.
  EXPECT_EQ(prefs().getFloat("Dinheiro", -1), 1500.0f);
  EXPECT_EQ(DataGame::money(), 1500);
  EXPECT_TRUE(DataGame::owns(3));
  EXPECT_FALSE(DataGame::owns(2));
  EXPECT_EQ(component<eng::Text>("Money")->text, eng::formatMoney(1500.0));
}

TEST_F(EconomyScene, ChangesReachTheStoreAtOnceEvenWithoutADisplayAndALaterHolderKeepsThem) {
  load(kHolder);
  world.frames(1);
  DataGame::changeMoney(700, MoneyKind::Trip);
  DataGame::setOwned(4);
  // No frame has run since the change, so the value can only have been written by changeMoney
  // itself.
  EXPECT_EQ(prefs().getFloat("Dinheiro", -1), 700.0f);
  EXPECT_EQ(prefs().getFloat("Carro4", -1), 1.0f);
  // A second holder (a later scene's) removes itself and reads nothing over memory.
  prefs().setFloat("Dinheiro", 5);  // what a stale copy of the store would say
  // The second holder has another object name but the same tag and components, as when a new scene
  // brings its own copy. Had it loaded again, the money would become 5 instead of 700.
  load(R"({"name":"Data2","tag":"DATA","components":[{"type":"DataGame"},{"type":"DATA"}]})");
  world.frames(2);
  EXPECT_EQ(DataGame::money(), 700);
  EXPECT_EQ(component<DataGame>("Data2"), nullptr);
  EXPECT_EQ(component<DATA>("Data2"), nullptr);
  EXPECT_NE(component<DataGame>("Data"), nullptr);
  EXPECT_NE(object("Data2"), nullptr) << "only the duplicate holders go, not their object";
  // The first holder's object is marked to outlive its scene, which is why later scenes meet it.
  EXPECT_TRUE(object("Data")->keepAlive());
}

TEST_F(EconomyScene, MoneyOperationsPayTheirFixedSumsAndMayGoNegative) {
  load(std::string(kHolder) + "," + kDisplay);
  world.frames(1);
  auto* d = component<Dinheiro>("Money");
  // Operation names and the signed sum each one applies. Every row named DOBRAR pays twice its
  // plain trip: 1200 becomes 2400, and 3900 becomes 7800.
  const std::pair<const char*, int> table[] = {
      {"DINHEIROPOW", 400000},     {"CRED50", 300},
      {"GASOLINABOSETA", -3700},   {"SOM", -1500},
      {"VIAGEMCORAIS", 1200},      {"DOBRARVALORCORAIS", 2400},
      {"VIAGEMGUAIUBA", 1500},     {"DOBRARVALORGUAIUBA", 3000},
      {"VIAGEMSAOMARTINS", 2000},  {"DOBRARVIAGEMSÃOMARTINS", 4000},
      {"VIAGEMOURINHOS", 3900},    {"DOBRARVALOROURINHOS", 7800},
      {"VIAGEMPASSOSRAZOS", 2400}, {"DOBRARVALORPASSOSRAZOS", 4800},
      {"VIAGEM430", 430},          {"VIAGEM720", 720},
      {"VIAGEM780", 780},          {"ANUNCIO25", 10},
      {"VIAGEM630", 630}};
  for (const auto& [op, amount] : table) {
    // The balance carries over from row to row, so each operation is judged by the difference it
    // makes.
    const int64_t before = DataGame::money();
    ASSERT_TRUE(d->invokeOperation(op)) << op;
    EXPECT_EQ(DataGame::money() - before, amount) << op;
  }
  // Brings the balance to exactly 1000 whatever the table added up to. SOM then takes 1500 and
  // leaves -500: spending does not stop at 0.
  DataGame::changeMoney(1000 - DataGame::money(), MoneyKind::Debug);
  d->SOM();
  // The store is written at once, but the text is refreshed by the display's own update, so it
  // needs a frame.
  world.frames(1);
  EXPECT_EQ(DataGame::money(), -500);
  EXPECT_EQ(component<eng::Text>("Money")->text, eng::formatMoney(-500.0));
  EXPECT_EQ(prefs().getFloat("Dinheiro", 0), -500.0f);
}

// A float holds every whole number exactly only up to 2^24 (16,777,216); above that, neighbouring
// values are at least 2 apart and small charges could vanish in rounding.
TEST_F(EconomyScene, MoneyStaysWithinTheRangeTheStoredFloatHoldsExactly) {
  load(kHolder);
  world.frames(1);
  DataGame::changeMoney(DataGame::kMoneyLimit - 5, MoneyKind::Shop);
  // Just 5 of the 400000 fit below the limit, so the ledger's Shop total is (limit - 5) + 5, the
  // limit itself.
  DataGame::changeMoney(400000, MoneyKind::Shop);
  EXPECT_EQ(DataGame::money(), DataGame::kMoneyLimit);
  DataGame::changeMoney(-40, MoneyKind::Toll);
  EXPECT_EQ(DataGame::money(), DataGame::kMoneyLimit - 40) << "a toll is never lost to rounding";
  EXPECT_EQ(static_cast<int64_t>(prefs().getFloat("Dinheiro", 0)), DataGame::kMoneyLimit - 40);
  // The ledger books what was applied, not what was asked.
  EXPECT_EQ(DataGame::ledger().tally(MoneyKind::Shop).amount, DataGame::kMoneyLimit);
}

TEST_F(EconomyScene, ABrokenStoredAmountStartsFromZeroWithAMessage) {
  prefs().setFloat("Dinheiro", std::numeric_limits<float>::quiet_NaN());
  // The capture has to exist before money() is called, because that first use is what loads the
  // stored amount and logs the message. A NaN compares false with both ends of a range, so a plain
  // range check would let it through.
  eng::LogCapture log;
  EXPECT_EQ(DataGame::money(), 0);
  EXPECT_TRUE(log.containsSubstring("not a number"));
}

TEST_F(EconomyScene, DevelopmentKeysOnlyWhenSwitchedOn) {
  load(std::string(kHolder) + "," + kDisplay);
  world.frames(1);
  // The switch is static and shared by all tests in the process, so its value is kept here and put
  // back before the final check.
  const bool saved = EconomyOptions::moneyKeys;
  EconomyOptions::moneyKeys = false;
  world.keyboard.press(eng::KeyCode::E);
  world.frames(1);
  world.keyboard.release(eng::KeyCode::E);
  world.frames(1);
  EXPECT_EQ(DataGame::money(), 0);
  EconomyOptions::moneyKeys = true;
  world.keyboard.press(eng::KeyCode::E);
  world.frames(1);
  // E is released and T pressed before the same frame, so each key must count once: 90000 for E,
  // then -1000000 for T, ending at -910000.
  world.keyboard.release(eng::KeyCode::E);
  world.keyboard.press(eng::KeyCode::T);
  world.frames(1);
  world.keyboard.release(eng::KeyCode::T);
  world.frames(1);
  EconomyOptions::moneyKeys = saved;
  EXPECT_EQ(DataGame::money(), 90000 - 1000000);
}

TEST_F(EconomyScene, TheRunReportTellsStartEndAndEventsByKind) {
  prefs().setFloat("Dinheiro", 1000);
  load(kHolder);
  world.frames(1);
  DataGame::changeMoney(-2500, MoneyKind::Fine);
  DataGame::changeMoney(-40, MoneyKind::Toll);
  DataGame::changeMoney(1200, MoneyKind::Trip);
  eng::ReportSection report = eng::RunReport::collect();
  // Sections nest as shared pointers inside a variant, so each level is fetched with std::get,
  // which throws if the entry is of another type.
  const auto* money = report.find("money");
  ASSERT_NE(money, nullptr);
  const auto& s = *std::get<std::shared_ptr<eng::ReportSection>>(*money);
  EXPECT_EQ(s.number("start"), 1000);
  EXPECT_EQ(s.number("end"), 1000 - 2500 - 40 + 1200);
  EXPECT_EQ(s.number("earned"), 1200);
  // Charges are reported as a positive total (2500 + 40), while the amount of a single kind keeps
  // its sign.
  EXPECT_EQ(s.number("charged"), 2540);
  const auto& events = *std::get<std::shared_ptr<eng::ReportSection>>(*s.find("events"));
  const auto& fine = *std::get<std::shared_ptr<eng::ReportSection>>(*events.find("fine"));
  EXPECT_EQ(fine.number("count"), 1);
  EXPECT_EQ(fine.number("amount"), -2500);
  EXPECT_EQ(events.find("prize"), nullptr) << "kinds that did not happen are left out";
}

TEST(SaveGame, PrefixedKeysAndBareBoolKeys) {
  // This test does not use the scene fixture, so it clears the shared store itself, before and
  // after.
  eng::resetPreferenceStoreForTests();
  auto& prefs = eng::PreferenceStore::instance();
  EXPECT_EQ(SaveGame::GetInt("Nada", 42), 42);
  EXPECT_FALSE(SaveGame::GetBool_Util("Nada"));
  SaveGame::SetVector3("Pos", 1, 2, 3);
  EXPECT_EQ(prefs.getFloat("Pos_X", 0), 1.0f);
  EXPECT_EQ(prefs.getFloat("Pos_Y", 0), 2.0f);
  EXPECT_EQ(prefs.getFloat("Pos_Z", 0), 3.0f);
  // The prefix is put straight in front of the key, so "Nivel" is stored as "slot1_Nivel". The
  // vector saved earlier has no prefix, and reading "Pos" from now on finds nothing and gives
  // zeros.
  SaveGame::saveName = "slot1_";
  SaveGame::SetInt("Nivel", 3);
  SaveGame::SetBool_Util("Som", true);
  EXPECT_EQ(prefs.getInt("slot1_Nivel", 0), 3);
  EXPECT_EQ(prefs.getInt("Som", 0), 1) << "the Bool helpers ignore the prefix";
  EXPECT_EQ(SaveGame::GetVector3("Pos"), eng::Vec3(0, 0, 0)) << "now under slot1_Pos_*";
  // saveName is static: left set, it would move the keys of every later test in the process.
  SaveGame::saveName.clear();
  eng::resetPreferenceStoreForTests();
}

}  // namespace
}  // namespace game::test
