// The lightning sequence (see header).
#include "game/settings/lightning.h"

#include <algorithm>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/sequence.h"

namespace game {

using eng::field;

namespace {
// A uniform pause in [lo, hi]; a reversed or negative range from the level data still waits.
float pause(float lo, float hi) {
  lo = std::max(lo, 0.0f);
  hi = std::max(hi, 0.0f);
  if (hi < lo) std::swap(lo, hi);
  return eng::Random::range(lo, hi);
}
}  // namespace

void Lightning::visit(eng::FieldVisitor& v) {
  field(v, "offMin", offMin);
  field(v, "offMax", offMax);
  field(v, "onMin", onMin);
  field(v, "onMax", onMax);
  field(v, "lightning", lightning);
  field(v, "Thunder", Thunder);
}

void Lightning::onEnable() {
  // The scheduler stopped the previous run when the component was disabled.
  startSequence(run());
}

eng::Sequence Lightning::run() {
  co_await eng::wait(pause(offMin, offMax));
  for (;;) {
    show(true);
    co_await eng::wait(pause(kThunderAfterMin, kThunderAfterMax));
    thunder();
    co_await eng::wait(pause(onMin, onMax));
    show(false);
    co_await eng::wait(pause(offMin, offMax));
  }
}

void Lightning::show(bool on) {
  if (on) ++flashes_;
  if (eng::GameObject* flash = lightning.get()) flash->setActive(on);
}

void Lightning::thunder() {
  if (Thunder.empty()) return;
  auto* source = getComponent<eng::AudioSource>();
  if (!source) return;
  const int pick = eng::Random::range(0, static_cast<int>(Thunder.size()));
  if (eng::AudioClip* clip = Thunder[static_cast<size_t>(pick)].get()) {
    source->playOneShot(clip);
    ++thunders_;
  }
}

}  // namespace game
