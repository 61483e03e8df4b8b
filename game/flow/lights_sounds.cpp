// Horn, audio button and simple car lights (see header).
#include "game/flow/lights_sounds.h"

#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/onscreen_controls.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/ui/immediate_gui.h"

namespace game {

using eng::field;

// Three independent components that poll input and turn it into sound or lamp states. The horn
// finds its audio source once at start and then matches its playing state to a key every frame.
// The audio button draws a label and tests mouse presses against the same rectangle. The car
// lights swap materials on renderers, set spotlight intensity and animate the glow of the lit
// indicator.
void BuzinaSound::start() {
  if (auto* source = getComponent<eng::AudioSource>()) {
    source->stop();
    // Looping lets a single play() sound for as long as the key is held.
    source->loop = true;
    // Stays unset when the object has no source, and update() then does nothing.
    Emissor_ = source;
  }
}

void BuzinaSound::update() {
  eng::AudioSource* source = Emissor_.get();
  if (!source) return;
  const bool held = eng::OnScreenControls::getKey(eng::KeyCode::B);
  // Comparing with isPlaying() means play() is called only when the horn is silent, so holding the
  // key does not restart the sound each frame.
  if (held && !source->isPlaying()) source->play();
  if (!held && source->isPlaying()) source->stop();
}

void AudioPlay::visit(eng::FieldVisitor& v) {
  field(v, "sound", sound);
}

void AudioPlay::onGui() {
  eng::ImmediateGui* gui = eng::ImmediateGui::current();
  if (!gui) return;
  const eng::Rect area{20, 20, 100, 20};
  gui->label(area, "Play Audio");
  if (eng::OnScreenControls::getMouseButtonDown(0) && sound) {
    // The pointer in the interface's coordinates (top-left origin).
    const eng::Vec2 m = eng::OnScreenControls::mousePosition();
    // The mouse y counts from the bottom: on a screen 720 high, y = 690 becomes 30, inside the
    // label's 20 to 40.
    const eng::Vec2 p{m.x, eng::Input::screenSize().y - m.y};
    if (p.x >= area.x && p.x <= area.xMax() && p.y >= area.y && p.y <= area.yMax()) sound->play();
  }
}

void carlights::visit(eng::FieldVisitor& v) {
  field(v, "brakelights", brakelights);
  field(v, "headlights", headlights);
  field(v, "turnSignalLEFT", turnSignalLEFT);
  field(v, "turnSignalRIGHT", turnSignalRIGHT);
  field(v, "brakelightON", brakelightON);
  field(v, "brakelightOFF", brakelightOFF);
  field(v, "headlightsON", headlightsON);
  field(v, "headlightsOFF", headlightsOFF);
  field(v, "turnsignalON", turnsignalON);
  field(v, "turnsignalOFF", turnsignalOFF);
  field(v, "spotlightLEFT", spotlightLEFT);
  field(v, "spotlightRIGHT", spotlightRIGHT);
}

void carlights::show(const eng::Handle<eng::MeshRenderer>& r,
                     const eng::AssetRef<eng::Material>& m) {
  // update() calls this every frame, so a material already in place is not set again. An unset
  // renderer or material leaves the lamp as it is.
  if (r && m && r->sharedMaterial() != m.get()) r->setSharedMaterial(m.shared());
}

void carlights::update() {
  using eng::OnScreenControls;
  show(brakelights,
       OnScreenControls::getKey(eng::KeyCode::DownArrow) ? brakelightON : brakelightOFF);
  // Headlights react to the press, not to holding, so they keep their state between presses. L is
  // handled after F, so pressing both in one frame ends with the lights off.
  if (OnScreenControls::getKeyDown(eng::KeyCode::F)) {
    show(headlights, headlightsON);
    for (auto* l : {spotlightLEFT.get(), spotlightRIGHT.get()})
      if (l) l->intensity = kSpotOn;
  }
  if (OnScreenControls::getKeyDown(eng::KeyCode::L)) {
    show(headlights, headlightsOFF);
    for (auto* l : {spotlightLEFT.get(), spotlightRIGHT.get()})
      if (l) l->intensity = 0;
  }
  // E is tested first and wins when E and Q are both held.
  if (OnScreenControls::getKey(eng::KeyCode::E)) {
    show(turnSignalRIGHT, turnsignalON);
    show(turnSignalLEFT, turnsignalOFF);
    rightSignalON_ = true;
    leftSignalON_ = false;
  } else if (OnScreenControls::getKey(eng::KeyCode::Q)) {
    show(turnSignalRIGHT, turnsignalOFF);
    show(turnSignalLEFT, turnsignalON);
    leftSignalON_ = true;
    rightSignalON_ = false;
  } else {
    show(turnSignalRIGHT, turnsignalOFF);
    show(turnSignalLEFT, turnsignalOFF);
    rightSignalON_ = leftSignalON_ = false;
    // With neither key held there is no lit lamp, so the pulse below is skipped.
    return;
  }
  // The lit lamp pulses: a triangle wave between 0 and 1 with a period of one second.
  const double t = eng::Time::realtimeSinceStartup();
  // At t = 0 the inner term is |0 - 1| = 1, so v = 0; at 0.25 s v = 0.5, at 0.5 s v = 1, and at
  // 0.75 s it is back to 0.5.
  const float v = 1.0f - static_cast<float>(std::fabs(std::fmod(2.0 * t, 2.0) - 1.0));
  // The colour is written to the material, not to one lamp, so both sides share one pulse.
  if (turnsignalON) turnsignalON->setColor("_EmissionColor", eng::Color{v, v, v, v});
}

}  // namespace game
