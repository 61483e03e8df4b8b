// The title menu against the preference store and the screen, and the fixed-wait loader.
#include "game/flow/menu.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/prefs/preference_store.h"
#include "engine/render/quality_settings.h"
#include "engine/ui/button.h"
#include "engine/ui/dropdown.h"
#include "engine/ui/slider.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/flow/scene_loader_screen.h"
#include "tests/support/engine_world.h"

namespace game::test {
namespace {

eng::PreferenceStore& store() {
  return eng::PreferenceStore::instance();
}

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The store is a single instance shared by the whole test process, so a value saved by one
    // test would reach the next. With the four keys gone, loadMenu() behaves as on a first start
    // unless a test stores something before calling it.
    for (const char* k : {"VOLUME", "modoJanela", "RESOLUCAO", "qualidadeGrafica"})
      store().deleteKey(k);
    eng::Screen::reset();
  }
  void TearDown() override { eng::Screen::reset(); }
  // The title menu as the shipped scene has it.
  MENU* loadMenu() {
    const eng::SceneLoadResult r = eng::SceneLoader::loadFile(
        world.scene(), std::string(BUS_SOURCE_DIR) + "/assets/scenes/Menu.json");
    // EXPECT rather than ASSERT, because a gtest ASSERT can't be used in a function that returns a
    // value. A failed load therefore carries on, and each caller checks the returned pointer for
    // null.
    EXPECT_EQ(r.errorCount, 0);
    // The menu does its start-up work in these frames: reading the store, writing defaults and
    // applying them. Anything meant to influence that has to be stored before loadMenu().
    world.frames(2);
    eng::GameObject* o = world.scene().findByPath("MenuControl");
    return o ? o->getComponent<MENU>() : nullptr;
  }
  support::EngineWorld world{"Menu"};
};

TEST_F(MenuTest, FirstStartStoresTheDefaultsAndAppliesThem) {
  MENU* menu = loadMenu();
  ASSERT_NE(menu, nullptr);
  const int resolutions = static_cast<int>(eng::Screen::resolutions().size());
  const int levels = static_cast<int>(eng::QualitySettings::names().size());
  // The second argument is what a missing key reads as. No default expected here is -1 while both
  // lists have entries, so these checks also prove that the keys were written.
  EXPECT_EQ(store().getFloat("VOLUME", -1), 1.0f);
  EXPECT_EQ(store().getInt("modoJanela", -1), 0);
  EXPECT_EQ(store().getInt("RESOLUCAO", -1), resolutions - 1);
  EXPECT_EQ(store().getInt("qualidadeGrafica", -1), levels - 1);
  EXPECT_TRUE(eng::Screen::fullScreen());
  EXPECT_EQ(eng::Screen::currentResolution(), eng::Screen::resolutions().back());
  EXPECT_EQ(eng::QualitySettings::qualityLevel(), levels - 1);
  EXPECT_EQ(menu->Resolucoes->options.size(), static_cast<size_t>(resolutions));
  // The dropdown has one option per resolution, so its value doubles as the index into
  // Screen::resolutions(). With four resolutions the default is 3, the last.
  EXPECT_EQ(menu->Resolucoes->value(), resolutions - 1);
  EXPECT_FALSE(menu->optionsShown());
  EXPECT_TRUE(menu->BotaoJogar->gameObject()->activeSelf());
  EXPECT_FALSE(menu->BarraVolume->gameObject()->activeSelf());
}

TEST_F(MenuTest, StoredIndicesOutsideTheListsFallBackToTheDefaults) {
  // One index below the range and one above it, so both ends of the check are covered. Both are
  // stored before the menu loads.
  store().setInt("RESOLUCAO", -3);
  store().setInt("qualidadeGrafica", 99);
  // The capture has to exist before loadMenu(), since the messages checked below are logged while
  // the menu starts.
  eng::LogCapture log;
  MENU* menu = loadMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(store().getInt("RESOLUCAO"), static_cast<int>(eng::Screen::resolutions().size()) - 1);
  EXPECT_EQ(store().getInt("qualidadeGrafica"),
            static_cast<int>(eng::QualitySettings::names().size()) - 1);
  EXPECT_TRUE(log.containsSubstring("\"RESOLUCAO\" -3 is not one of"));
  EXPECT_TRUE(log.containsSubstring("\"qualidadeGrafica\" 99 is not one of"));
}

TEST_F(MenuTest, SavingAppliesWindowModeResolutionAndQuality) {
  MENU* menu = loadMenu();
  ASSERT_NE(menu, nullptr);
  menu->MostrarOpcoes();
  EXPECT_FALSE(menu->BotaoJogar->gameObject()->activeSelf());
  EXPECT_TRUE(menu->Resolucoes->gameObject()->activeSelf());
  menu->CaixaModoJanela->setIsOn(true);
  // The first entry lies at the opposite end from the default, the last, so the checks below can
  // tell a saved choice from an untouched one.
  menu->Resolucoes->setValue(0);
  menu->Qualidades->setValue(1);
  menu->SalvarPreferencias();
  // The stored flag is the inverse of the screen's: 1 means windowed and goes with fullScreen()
  // being false, just as the default 0 goes with true.
  EXPECT_EQ(store().getInt("modoJanela"), 1);
  EXPECT_EQ(store().getInt("RESOLUCAO"), 0);
  EXPECT_EQ(store().getInt("qualidadeGrafica"), 1);
  EXPECT_FALSE(eng::Screen::fullScreen());
  EXPECT_EQ(eng::Screen::currentResolution(), eng::Screen::resolutions().front());
  EXPECT_EQ(eng::QualitySettings::qualityLevel(), 1);
  menu->EsconderOpcoes();
  EXPECT_TRUE(menu->BotaoJogar->gameObject()->activeSelf());
}

// The fixed wait's progress follows the application's clock: 0 %, 20 % … 100 % over five
// seconds, and the text is the scene's own followed by the percentage.
TEST(LoaderTest, FixedWaitShowsProgressOverTheApplicationsClock) {
  support::EngineWorld world{"Loader"};
  const char* text = R"({"objects":[
    {"name":"Canvas","components":[{"type":"RectTransform"},{"type":"Canvas"}],
     "children":[{"name":"Label","components":[{"type":"RectTransform"},
                  {"type":"Text","text":"Carregando"}]}]},
    {"name":"Loader","components":[{"type":"LOAD2","cenaACarregar":"NoSuchScene",
      "TipoDeCarregamento":1,"TextoProgresso":"@Canvas/Label#Text"}]}]})";
  ASSERT_EQ(eng::SceneLoader::loadString(world.scene(), text, "loader.json").errorCount, 0);
  world.frames(1);
  auto* loader = world.scene().findByPath("Loader")->getComponent<LOAD2>();
  const double clockAtStart = eng::Time::realtimeSinceStartup();
  // The cast drops the fraction: a clock at 0.52 seconds gives 10.4 and so 10. No frame runs
  // between reading the clock and reading the progress, so both refer to the same moment.
  const int expectedFirst = static_cast<int>(clockAtStart / 5.0 * 100.0);
  EXPECT_EQ(loader->progresso(), expectedFirst);
  world.frames(60);
  const int after = loader->progresso();
  // Sixty frames are one second, a fifth of the five-second wait, hence 20 points more. The point
  // of slack on either side absorbs the rounding down of both readings.
  EXPECT_GE(after, expectedFirst + 19);
  EXPECT_LE(after, expectedFirst + 21);
  auto* label = world.scene().findByPath("Canvas/Label")->getComponent<eng::Text>();
  EXPECT_EQ(label->text, "Carregando " + std::to_string(after) + "%");
}

}  // namespace
}  // namespace game::test
