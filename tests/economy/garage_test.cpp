// The garage carousel and purchases, the workshop's suspension and colours, and the prize
// wheel on its 2D body.
#include "game/economy/garage.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>

#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/light.h"
#include "engine/render/mesh_filter.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "game/economy/chosen_bus.h"
#include "game/economy/game_data.h"
#include "game/economy/prize_wheel.h"
#include "game/economy/workshop.h"
#include "tests/economy/economy_fixture.h"

namespace game::test {
namespace {

// A garage of `buses` buses (prices 0, 1000.5, 2000, ...), with every list complete.
std::string garage(int buses) {
  std::string objects, veiculos, comprar, insuf, comecar, gratis, precos;
  for (int i = 0; i < buses; ++i) {
    const std::string n = std::to_string(i);
    objects += R"({"name":"V)" + n + R"("},{"name":"B)" + n + R"("},{"name":"I)" + n +
               R"(","active":false},{"name":"S)" + n + R"(","active":false},)";
    // Puts a comma before every element but the first by looking at whether the list is still
    // empty, so it has to run before the element is appended.
    auto sep = [&](std::string& s) { s += s.empty() ? "" : ","; };
    sep(veiculos), veiculos += "\"@V" + n + "\"";
    sep(comprar), comprar += "\"@B" + n + "\"";
    sep(insuf), insuf += "\"@I" + n + "\"";
    sep(comecar), comecar += "\"@S" + n + "\"";
    // Bus index 1 costs 1000.5 so that a whole balance of 1000 falls just short of it; the other
    // prices are the index times 1000.
    sep(precos), precos += i == 1 ? "1000.5" : std::to_string(i * 1000);
  }
  // There are nine free buttons whatever the number of buses, because the garage picks them by a
  // table of its own and not by the bus index.
  for (int g = 0; g < 9; ++g) {
    objects += R"({"name":"G)" + std::to_string(g) + R"("},)";
    gratis += std::string(g ? "," : "") + "\"@G" + std::to_string(g) + "\"";
  }
  // The object list so far ends in a comma, so the fixed objects can follow it directly.
  // QuantidadeVeiculos carries the last index and not the count: 12 buses give 11.
  return objects +
         R"({"name":"Next"},{"name":"Prev"},{"name":"Price","components":[{"type":"Text"}]},
    {"name":"Garage","components":[{"type":"SelectionCar","BotaoProximo":"@Next",
     "BotaoAnterior":"@Prev","ValorVeiculos":"@Price#Text","QuantidadeVeiculos":)" +
         std::to_string(buses - 1) + R"(,"Veiculos":[)" + veiculos + R"(],"BotoesComprar":[)" +
         comprar + R"(],"DinheiroInsuficiente":[)" + insuf + R"(],"BotaoComeçar":[)" + comecar +
         R"(],"BotaoGratis":[)" + gratis + R"(],"ValorCarros":[)" + precos + "]}]}";
}

// Fixture for scenes built from JSON text. shown() reads an object's own active flag, whatever its
// parents are, and needs a path that exists, since the result of object() is used unchecked.
class Garage : public EconomyScene {
 protected:
  bool shown(const std::string& path) { return object(path)->activeSelf(); }
  SelectionCar* car() { return component<SelectionCar>("Garage"); }
};

TEST_F(Garage, CarouselShowsOneBusItsPriceAndStaysWithinTheBuses) {
  load(garage(12));
  world.frames(1);
  EXPECT_TRUE(shown("V0"));
  EXPECT_FALSE(shown("V1"));
  EXPECT_FALSE(shown("Prev"));
  EXPECT_TRUE(shown("Next"));
  // From index 0, twenty steps in a garage of 12 must stop at 11. No frame runs between them, so
  // the limit has to hold inside Proximo itself and not in a later update.
  for (int i = 0; i < 20; ++i) car()->Proximo();  // many taps in one frame
  world.frames(1);
  EXPECT_EQ(car()->index(), 11);
  EXPECT_TRUE(shown("V11"));
  EXPECT_FALSE(shown("Next"));
  EXPECT_EQ(component<eng::Text>("Price")->text, "11000");
}

TEST_F(Garage, AnIndexLeftByABiggerGarageIsBroughtWithinThisOne) {
  // The index is set before the scene loads, as if left over from a garage of at least 15 buses.
  // With 3 buses it must come down to 2, the last one.
  DataGame::data().SelectionIndexCar = 14;
  load(garage(3));
  world.frames(1);
  EXPECT_EQ(car()->index(), 2);
  EXPECT_TRUE(shown("V2"));
  // Three steps back from index 2 go 1, 0, 0: the last one must not reach -1.
  car()->Anterior();
  car()->Anterior();
  car()->Anterior();
  EXPECT_EQ(car()->index(), 0);
}

TEST_F(Garage, FreeButtonsFollowTheirTableAndBusEightHasNone) {
  load(garage(12));
  // Indices count from 0, so 7 is bus eight, the one without a free button.
  DataGame::data().SelectionIndexCar = 7;
  world.frames(1);
  for (int g = 0; g < 9; ++g) EXPECT_FALSE(shown("G" + std::to_string(g))) << g;
  DataGame::data().SelectionIndexCar = 9;
  world.frames(1);
  // Index 9 maps to free button 6, which shows that the free buttons do not share the bus index,
  // while the buy buttons do (B9).
  EXPECT_TRUE(shown("G6"));
  EXPECT_TRUE(shown("B9"));
  EXPECT_FALSE(shown("B8"));
}

TEST_F(Garage, BuyingPaysOnceShowsStartAndIsCommitted) {
  // The process id in the name keeps test processes running side by side off each other's file,
  // and a leftover under the same name is removed before opening so that no old purchase is read.
  const std::string file =
      ::testing::TempDir() + "garage_buy_" + std::to_string(getpid()) + ".sqlite";
  std::remove(file.c_str());
  ASSERT_TRUE(prefs().open(file));
  load(garage(12));
  world.frames(1);
  DataGame::changeMoney(1000, MoneyKind::Trip);
  // Half a unit short of bus 2's price: the notice, and nothing changes.
  EXPECT_TRUE(car()->invokeOperation("ComprarVeiculo2"));
  world.frames(1);
  // Purchases count buses from 1 and the lists from 0, so ComprarVeiculo2 concerns price 1
  // (1000.5) and notice I1.
  EXPECT_TRUE(shown("I1"));
  EXPECT_EQ(DataGame::money(), 1000);
  EXPECT_FALSE(DataGame::owns(2));
  DataGame::changeMoney(1000, MoneyKind::Trip);
  // Exactly the price of bus 3: bought, leaving 0.
  const int64_t commits = prefs().commitCount();
  EXPECT_TRUE(car()->comprar(3));
  EXPECT_EQ(DataGame::money(), 0);
  EXPECT_GT(prefs().commitCount(), commits) << "a purchase is committed at once";
  EXPECT_EQ(prefs().getFloat("Carro3", 0), 1.0f);
  // Buying it again takes nothing, even with money.
  DataGame::changeMoney(5000, MoneyKind::Trip);
  EXPECT_FALSE(car()->comprar(3));
  EXPECT_EQ(DataGame::money(), 5000);
  // Index 2 is bus 3, which is now owned: its start button takes the place of the buy button.
  DataGame::data().SelectionIndexCar = 2;
  world.frames(1);
  EXPECT_TRUE(shown("S2"));
  EXPECT_FALSE(shown("B2"));
  EXPECT_FALSE(shown("G1"));
  // Bus 15 has no price in a garage of twelve: not bought, not charged.
  EXPECT_FALSE(car()->comprar(15));
  EXPECT_EQ(DataGame::money(), 5000);
  prefs().close();
  std::remove(file.c_str());
}

// The slider's value is added to the first wheel's starting distance of 0.3, and the sum is held
// between 0 and 10. W1 starts at 0.2, so its readings tell whether the first wheel's start or its
// own was used.
TEST_F(Garage, WorkshopSuspensionClampsAndIsStoredColoursAreStored) {
  load(R"({"name":"Bus","components":[{"type":"Rigidbody","isKinematic":true}],"children":[
            {"name":"W0","components":[{"type":"WheelCollider","suspensionDistance":0.3}]},
            {"name":"W1","components":[{"type":"WheelCollider","suspensionDistance":0.2}]}]},
          {"name":"Slider","components":[{"type":"Slider"}]},
          {"name":"Lamp","components":[{"type":"Light"}]},
          {"name":"Shop","components":[{"type":"SuspAr","rodas":["@Bus/W0#WheelCollider",
             "@Bus/W1#WheelCollider"],"Alltura":"@Slider#Slider","min":-1,"max":30},
             {"type":"ConfigLuzes","LuzInterna":"@Lamp#Light"}]})");
  world.frames(1);
  auto* slider = component<eng::Slider>("Slider");
  auto* w1 = component<eng::WheelCollider>("Bus/W1");
  // 0.3 - 0.5 is -0.2, which must be held at 0.
  slider->setValue(-0.5f);
  world.frames(1);
  EXPECT_EQ(w1->suspensionDistance, 0.0f);
  // 0.3 + 20 is 20.3, which must be held at 10.
  slider->setValue(20);
  world.frames(1);
  EXPECT_EQ(w1->suspensionDistance, 10.0f);
  // 0.3 + 0.1 gives 0.4; from W1's own start it would be 0.3. The two clamped values before it
  // must leave no trace, so the sum has to start from the original distance each time.
  slider->setValue(0.1f);
  world.frames(1);
  EXPECT_NEAR(w1->suspensionDistance, 0.4f, 1e-6f) << "all wheels from the first one's start";
  // What is stored is the slider's offset of 0.1, not the resulting distance of 0.4.
  EXPECT_NEAR(prefs().getFloat("Suspension", 0), 0.1f, 1e-6f);
  component<ConfigLuzes>("Shop")->CAzul();
  EXPECT_EQ(component<eng::Light>("Lamp")->color, (eng::Color{0, 0, 1, 1}));
  EXPECT_EQ(WorkshopChoices::interiorColour(), 2);
  // Writes past the workshop straight into the store, as a damaged save could; the reader has to
  // check the range itself and answers -1 for no choice.
  prefs().setInt("CorFarol", 99);
  EXPECT_EQ(WorkshopChoices::headlightColour(), -1) << "a stored value out of range is ignored";
}

// Fixture with a wheel of eight prizes, which makes each sector 360 / 8 = 45 degrees wide. The
// result text, spin button and menu are separate objects, so the tests can see what a spin does to
// them.
class Wheel : public EconomyScene {
 protected:
  void SetUp() override {
    load(R"({"name":"Wheel","components":[{"type":"Rigidbody2D"},{"type":"AudioSource"},
              {"type":"Roleta","premios":[100,500,1000,200,5000,300,2000,50],
               "textoResultado":"@Result#Text","girarRoletaBtn":"@Spin","VaiproMenu":"@Menu"}]},
            {"name":"Result","components":[{"type":"Text"}]},
            {"name":"Spin"},{"name":"Menu","active":false})");
    world.frames(1);
  }
  Roleta* wheel() { return component<Roleta>("Wheel"); }
};

TEST_F(Wheel, SectorsAreCentredOnTheirAnglesAndABorderTakesTheHigherOne) {
  // Sector 0 runs from -22.5 up to 22.5 degrees, and 22.5 itself belongs to sector 1. Across the
  // wrap, 337.5 is the border between 7 and 0 and goes to 0. Angles outside one turn are reduced
  // first: 720 + 46 becomes 46, which is in sector 1.
  const std::pair<float, int> table[] = {{10, 0},     {23, 1},  {22.5f, 1}, {340, 0},
                                         {337.5f, 0}, {-20, 0}, {90, 2},    {720 + 46, 1}};
  for (const auto& [angle, sector] : table) EXPECT_EQ(wheel()->sectorAt(angle), sector) << angle;
  EXPECT_EQ(wheel()->sectorWidth(), 45.0f);
}

TEST_F(Wheel, ASpinTicksPerSectorAndPaysOnceWhenItStops) {
  wheel()->GirarRoleta();
  EXPECT_FALSE(object("Spin")->activeSelf());
  // Both starting values are taken before the first frame, so the changes and the ticks are
  // counted over the same stretch.
  int lastSector = wheel()->resultadoFinal, changes = 0, ticksBefore = wheel()->ticks();
  // The frame cap ends the loop if the wheel never stops. paid() is not consulted until f is 3, so
  // the check at f == 1 is reached in every run.
  for (int f = 0; f < 60 * 40 && !(f > 2 && wheel()->paid()); ++f) {
    world.frames(1);
    if (wheel()->resultadoFinal != lastSector) ++changes, lastSector = wheel()->resultadoFinal;
    if (f == 1) {
      // The spin is under way: not paid yet.
      EXPECT_GT(component<eng::Rigidbody2D>("Wheel")->angularVelocity(), 100.0f);
    }
  }
  // Fatal, because after the frame cap the sector is not final and the prize checks below would
  // mean nothing.
  ASSERT_TRUE(wheel()->paid());
  EXPECT_EQ(wheel()->ticks() - ticksBefore, changes) << "one tick per sector change";
  // Eight changes of 45 degrees make one full turn, so the wheel has to go further than that.
  EXPECT_GT(changes, 8);
  // The stopping sector is not fixed by the test, so the expected prize is looked up from wherever
  // the wheel came to rest.
  const int prize = wheel()->prizeOf(wheel()->resultadoFinal);
  EXPECT_EQ(DataGame::money(), prize);
  EXPECT_EQ(component<eng::Text>("Result")->text, "VOCÊ GANHOU:" + std::to_string(prize) + "R$");
  EXPECT_TRUE(object("Menu")->activeSelf());
  world.frames(120);
  EXPECT_EQ(DataGame::money(), prize) << "paid once";
  EXPECT_EQ(DataGame::ledger().tally(MoneyKind::Prize).count, 1);
}

TEST_F(Wheel, AMissingPrizePaysNothing) {
  // Only sectors 0 and 1 keep a prize, so sector 5 lies past the end of the list and must be worth
  // 0.
  wheel()->premios.resize(2);
  EXPECT_EQ(wheel()->prizeOf(5), 0);
  // With no items there is no sector width to divide by, and paying must still leave the money
  // alone.
  wheel()->numeroItensRoleta = 0;
  wheel()->PagarPremio();
  EXPECT_EQ(DataGame::money(), 0);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

// The meshes of `root` that come from `model`.
int partsOf(eng::GameObject& root, const std::string& model) {
  // The flag true takes in inactive children as well, so hidden parts count. rfind from position 0
  // matches only at the start of the path, and the "#" makes the model name match to its end.
  std::vector<eng::MeshFilter*> filters;
  root.getComponentsInChildren(filters, true);
  int n = 0;
  for (eng::MeshFilter* f : filters) n += f->sharedMeshRef.path.rfind(model + "#", 0) == 0;
  return n;
}

TEST_F(Garage, TheTownDrivesTheChosenBusInItsLiveryOnlyWhenItIsOwned) {
  const std::string chooser = R"({"name":"Choice","components":[{"type":"OnibusEscolhido",
      "veiculo":"CityBus","modelos":["models/citybus.glb","models/citybus_intercity.glb"]}]},
      {"name":"CityBus","template":"Templates/CityBus"})";
  prefs().setInt("OnibusEscolhido", 1);  // chosen, but not bought
  load(chooser);
  world.frames(1);
  eng::GameObject* bus = object("CityBus");
  ASSERT_NE(bus, nullptr);
  const int cityParts = partsOf(*bus, "models/citybus.glb");
  // Guards the later comparisons: if the template had no city parts, a swap of nothing would
  // satisfy them too.
  EXPECT_GT(cityParts, 10);
  EXPECT_EQ(partsOf(*bus, "models/citybus_intercity.glb"), 0);
  EXPECT_EQ(OnibusEscolhido::chosenIndex(2), 0);
  // Ownership counts buses from 1, so bus 2 is livery index 1, the intercity model.
  DataGame::setOwned(2);
  EXPECT_EQ(OnibusEscolhido::chosenIndex(2), 1);
  prefs().setInt("OnibusEscolhido", 7);
  EXPECT_EQ(OnibusEscolhido::chosenIndex(2), 0) << "an index beyond the garage's buses";
  prefs().setInt("OnibusEscolhido", 1);
  // The scene has already settled on the city model, so the swap is called directly. Its return
  // value is the number of parts changed, and it must equal the number the bus had.
  EXPECT_EQ(OnibusEscolhido::swapLivery(*bus, "models/citybus.glb", "models/citybus_intercity.glb"),
            cityParts);
  EXPECT_EQ(partsOf(*bus, "models/citybus_intercity.glb"), cityParts);
  EXPECT_EQ(partsOf(*bus, "models/citybus.glb"), 0);
}

}  // namespace
}  // namespace game::test

namespace game::test {
namespace {

TEST_F(Garage, TheTownBusStartsAtTheHeightChosenInTheWorkshop) {
  prefs().setFloat("Suspension", 0.2f);
  std::string wheels, refs;
  // Each wheel name goes into two lists: a child object with a WheelCollider, and the controller's
  // reference to that child. The names must agree, or the reference would point at nothing.
  for (const char* w : {"rightFrontWheel", "leftFrontWheel", "rightRearWheel", "leftRearWheel"}) {
    wheels += std::string(wheels.empty() ? "" : ",") + "{\"name\":\"" + w +
              "\",\"components\":[{\"type\":\"WheelCollider\"}]}";
    refs += std::string(refs.empty() ? "" : ",") + "\"" + w + "\":{\"wheelCollider\":\"@Bus/" + w +
            "#WheelCollider\"}";
  }
  load(R"({"name":"Apply","components":[{"type":"AplicarOficina","veiculo":"Bus"}]},
          {"name":"Bus","components":[{"type":"Rigidbody","useGravity":false},
            {"type":"BoxCollider","size":[2,2,4]},
            {"type":"KoVehicleController","_suspension":{"vehicleStartHeight":0.25},
             "_wheels":{)" +
       refs + "}}],\"children\":[" + wheels + "]}");
  world.frames(2);
  // The start height 0.25 plus the stored offset 0.2 gives 0.45.
  EXPECT_NEAR(component<eng::WheelCollider>("Bus/leftRearWheel")->suspensionDistance, 0.45f, 1e-5f);
}

}  // namespace
}  // namespace game::test
