// Commits of the preference store during play: the town CENA1 (its money display, speed
// cameras, toll and trip points) with the bus driving off and a trip paid every two seconds,
// the store on a real file ticked with the game clock. The figure to watch is
// commitsPerSecond (at most 1: the store commits changed keys once a second at most).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/prefs/preference_store.h"
#include "game/economy/game_data.h"
#include "tests/support/engine_world.h"

namespace {

void BM_CommitsDuringPlay(benchmark::State& state) {
  const std::string file = (std::filesystem::temp_directory_path() /
                            ("bench_play_" + std::to_string(getpid()) + ".sqlite"))
                               .string();
  double commitsPerSecond = 0, seconds = 0;
  int64_t commits = 0, changes = 0;
  for (auto _ : state) {
    std::filesystem::remove(file);
    eng::resetPreferenceStoreForTests();
    game::DataGame::resetForTests();
    auto& prefs = eng::PreferenceStore::instance();
    prefs.open(file);
    support::EngineWorld world("Bench");
    world.engine.loadSceneNow("CENA1");
    world.keyboard.hold(eng::KeyCode::W, true);
    const int64_t before = prefs.commitCount();
    const int frames = 60 * 60;  // a minute of play
    for (int f = 1; f <= frames; ++f) {
      world.frames(1);
      if (f % 120 == 0) {
        game::DataGame::changeMoney(430, game::MoneyKind::Trip);
        ++changes;
      }
      prefs.tick(f / 60.0);
    }
    commits = prefs.commitCount() - before;
    seconds = frames / 60.0;
    commitsPerSecond = static_cast<double>(commits) / seconds;
    prefs.close();
  }
  state.counters["commitsPerSecond"] = commitsPerSecond;
  state.counters["commits"] = static_cast<double>(commits);
  state.counters["moneyChanges"] = static_cast<double>(changes);
  state.counters["playSeconds"] = seconds;
  std::filesystem::remove(file);
}
BENCHMARK(BM_CommitsDuringPlay)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
