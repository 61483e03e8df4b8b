// The game's write pattern on a real store file, for the crash test: a scene with the saved
// progression, a money display and a garage runs frames at 60 per second of real time; the
// money changes every frame (a trip payment of 1) and a bus is bought every 1.5 s until all are
// owned. After each change it prints "<steady ns> <money> <owned mask>" and flushes, so the
// test knows every state that was ever in memory and when.
//
//   tests_economy_crash_writer STORE_FILE
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "engine/core/scene_loader.h"
#include "engine/prefs/preference_store.h"
#include "game/economy/game_data.h"
#include "game/economy/garage.h"
#include "tests/support/engine_world.h"

namespace {

int64_t nowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

unsigned ownedMask() {
  unsigned m = 0;
  for (int n = 1; n <= game::GameProgress::kVehicleCount; ++n)
    if (game::DataGame::owns(n)) m |= 1u << (n - 1);
  return m;
}

void report() {
  std::printf("%lld %lld %u\n", static_cast<long long>(nowNs()),
              static_cast<long long>(game::DataGame::money()), ownedMask());
  std::fflush(stdout);
}

std::string garageScene() {
  std::string buses, prices;
  for (int i = 0; i < game::GameProgress::kVehicleCount; ++i) {
    buses += std::string(i ? "," : "") + "{\"name\":\"V" + std::to_string(i) + "\"}";
    prices += std::string(i ? "," : "") + "100";
  }
  std::string refs;
  for (int i = 0; i < game::GameProgress::kVehicleCount; ++i)
    refs += std::string(i ? "," : "") + "\"@V" + std::to_string(i) + "\"";
  return "{\"objects\":[" + buses +
         R"(,{"name":"Data","tag":"DATA","components":[{"type":"DataGame"}]},
            {"name":"Money","components":[{"type":"Text"},{"type":"Dinheiro","MoneyUI":"@Money#Text"}]},
            {"name":"Garage","components":[{"type":"SelectionCar","QuantidadeVeiculos":14,
              "Veiculos":[)" +
         refs + R"(],"ValorCarros":[)" + prices + "]}]}]}";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: tests_economy_crash_writer STORE_FILE\n");
    return 2;
  }
  auto& prefs = eng::PreferenceStore::instance();
  if (!prefs.open(argv[1])) return 1;
  support::EngineWorld world("CrashWriter", {.input = false, .audio = false});
  if (eng::SceneLoader::loadString(world.scene(), garageScene(), "crash_writer.json").errorCount)
    return 1;
  world.frames(1);
  report();  // the state as loaded
  auto* garage = world.scene().findByPath("Garage")->getComponent<game::SelectionCar>();
  const auto start = std::chrono::steady_clock::now();
  for (int64_t frame = 1;; ++frame) {
    game::DataGame::changeMoney(1, game::MoneyKind::Trip);
    if (frame % 90 == 0)
      for (int n = 1; n <= game::GameProgress::kVehicleCount; ++n)
        if (garage->comprar(n)) break;
    report();
    world.frames(1);  // the display's and the garage's per-frame writes
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    prefs.tick(seconds);
    std::this_thread::sleep_until(start + std::chrono::microseconds(frame * 16667));
  }
}
