// Per-frame costs of the CPU-side effects: particle simulation (headless cost of an emitter),
// the particle quads and line ribbons a GL frame builds, debug-line collection and animator
// evaluation.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/core.h"
#include "engine/render/debug_draw.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"

namespace eng {
namespace {

// One emitter in its steady state: `state.range(0)` particles alive.
void BM_ParticleSimulate(benchmark::State& state) {
  Engine engine;
  Scene& s = engine.newScene("B");
  auto* ps = s.createObject("Smoke")->addComponent<ParticleSystem>();
  ps->simulationSpace = static_cast<int>(ParticleSimulationSpace::World);
  ps->startLifetime = 2.0f;
  // With a two-second lifetime, emitting N/2 particles per second settles at N alive: for 1000,
  // 500 per second times 2 s. The cap on the next line is twice N, so it does not hold the count
  // down.
  ps->emissionRate = static_cast<float>(state.range(0)) / 2.0f;
  ps->maxParticles = static_cast<int>(state.range(0)) * 2;
  // 200 steps of 0.02 s make 4 s, two full lifetimes, so births and deaths balance before the
  // timed loop starts.
  for (int i = 0; i < 200; ++i) ps->simulate(0.02f);
  for (auto _ : state) ps->simulate(1 / 60.f);
  state.counters["particles"] = ps->particleCount();
}
BENCHMARK(BM_ParticleSimulate)->Arg(50)->Arg(1000);

// Eighteen idle dust emitters of a vehicle: playing, emission off, no particles.
void BM_IdleEmitters(benchmark::State& state) {
  Engine engine;
  Scene& s = engine.newScene("B");
  std::vector<ParticleSystem*> all;
  for (int i = 0; i < 18; ++i) {
    auto* ps = s.createObject("Dust")->addComponent<ParticleSystem>();
    // With emission off no particles are born, so the loop below times just the fixed cost of
    // calling simulate on an emitter with nothing to do.
    ps->setEmissionEnabled(false);
    all.push_back(ps);
  }
  for (auto _ : state)
    for (ParticleSystem* ps : all) ps->simulate(1 / 60.f);
}
BENCHMARK(BM_IdleEmitters);

void BM_LineRibbon(benchmark::State& state) {
  Engine engine;
  Scene& s = engine.newScene("B");
  auto* line = s.createObject("Route")->addComponent<LineRenderer>();
  line->alignment = static_cast<int>(LineAlignment::TransformZ);
  line->numCornerVertices = 4;
  line->numCapVertices = 4;
  std::vector<Vec3> pts;
  // The points zigzag: (0,0,0), (2,0,3), (4,0,0) and so on. Every interior point is therefore a
  // real bend, which gives the corner vertices set above something to round.
  for (int i = 0; i < state.range(0); ++i) pts.push_back({i * 2.0f, 0, (i % 2) * 3.0f});
  line->setPositions(pts);
  for (auto _ : state) benchmark::DoNotOptimize(line->buildMesh({0, 100, 0}).vertexCount());
}
BENCHMARK(BM_LineRibbon)->Arg(50)->Arg(500);

void BM_DebugLinesCollect(benchmark::State& state) {
  std::vector<DrawItem> items;
  for (auto _ : state) {
    // Refilling the line list happens off the clock, so only collect is timed. Clearing both the
    // lines and the items first keeps each iteration at the same size instead of growing.
    state.PauseTiming();
    DebugDraw::clear();
    for (int i = 0; i < state.range(0); ++i)
      DebugDraw::line({0, 0, 0}, {1, float(i), 0}, Color::green);
    items.clear();
    state.ResumeTiming();
    DebugDraw::collect(items);
  }
  // The line list is reached through static calls and outlives this function, so it is emptied for
  // whatever runs next.
  DebugDraw::clear();
}
BENCHMARK(BM_DebugLinesCollect)->Arg(1000);

// A door-like animator with `state.range(0)` animated children.
void BM_AnimatorEvaluate(benchmark::State& state) {
  Engine engine;
  Scene& s = engine.newScene("B");
  GameObject* root = s.createObject("Figure");
  std::string curves;
  for (int i = 0; i < state.range(0); ++i) {
    s.createObject("Part" + std::to_string(i), root);
    if (i) curves += ",";
    // Each curve finds its target by name, so the path must match the child created above: for i =
    // 3 both are "Part3". The x angle goes from 0 to 40 and back to 0, so the loop closes without
    // a jump.
    curves += R"({"path": "Part)" + std::to_string(i) +
              R"(", "property": "localEulerAngles.x", "keys": [[0, 0], [0.5, 40], [1, 0]]})";
  }
  std::string error;
  auto ctrl = std::make_shared<AnimatorController>();
  ctrl->addState("Walk", AnimationClip::fromJson(R"({"loop": true, "curves": [)" + curves + "]}",
                                                 "walk", error));
  auto* a = root->addComponent<Animator>();
  a->setController(ctrl);
  for (auto _ : state) a->evaluate(1 / 60.f);
}
BENCHMARK(BM_AnimatorEvaluate)->Arg(16);

}  // namespace
}  // namespace eng
