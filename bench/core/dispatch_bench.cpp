// Per-frame cost of the frame loop per component: N objects with one component each that
// overrides update and fixed update, and the same with components that override nothing (they
// are left out of the dispatch lists).
#include <benchmark/benchmark.h>

#include "engine/core/core.h"

namespace {

class Busy : public eng::Component {
  ENG_COMPONENT(Busy, eng::Component)
 public:
  float value = 0;
  void update() override { value += eng::Time::deltaTime(); }
  void fixedUpdate() override { value *= 0.999f; }
  void lateUpdate() override { value -= 0.0001f; }
};

class Idle : public eng::Component {
  ENG_COMPONENT(Idle, eng::Component)
};

template <class T>
void frameLoop(benchmark::State& state) {
  eng::Engine engine;
  eng::Scene& scene = engine.newScene("Bench");
  const int n = static_cast<int>(state.range(0));
  for (int i = 0; i < n; ++i) scene.createObject("O")->addComponent<T>();
  engine.frame(1 / 60.0f);                   // starts and builds the dispatch lists
  for (auto _ : state) engine.frame(0.02f);  // one physics step per frame
  state.SetItemsProcessed(state.iterations() * n);
  state.counters["ns_per_component"] =
      benchmark::Counter(static_cast<double>(n), benchmark::Counter::kIsIterationInvariantRate |
                                                     benchmark::Counter::kInvert);
}

void BM_FrameBusyComponents(benchmark::State& s) {
  frameLoop<Busy>(s);
}
void BM_FrameIdleComponents(benchmark::State& s) {
  frameLoop<Idle>(s);
}
BENCHMARK(BM_FrameBusyComponents)->Arg(100)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FrameIdleComponents)->Arg(1000)->Arg(10000);

void BM_HandleResolve(benchmark::State& state) {
  eng::Engine engine;
  eng::Scene& scene = engine.newScene("Bench");
  eng::Handle<eng::GameObject> h(scene.createObject("O"));
  for (auto _ : state) benchmark::DoNotOptimize(h.get());
}
BENCHMARK(BM_HandleResolve);

}  // namespace
