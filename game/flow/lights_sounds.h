#pragma once
// Small light and sound components: a horn that sounds while B is held (`BuzinaSound`), an
// immediate-mode "Play Audio" button (`AudioPlay`) and a simple car's lamps on keys
// (`carlights`).
#include "engine/core/component.h"
#include "engine/render/material.h"

namespace eng {
class AudioSource;
class Light;
class MeshRenderer;
}  // namespace eng

namespace game {

class BuzinaSound : public eng::Component {
  ENG_COMPONENT(BuzinaSound, eng::Component)

 public:
  void start() override;
  void update() override;

 private:
  eng::Handle<eng::AudioSource> Emissor_;
};

class AudioPlay : public eng::Component {
  ENG_COMPONENT(AudioPlay, eng::Component)

 public:
  eng::Handle<eng::AudioSource> sound;
  void visit(eng::FieldVisitor& v) override;
  void onGui() override;
};

// Brake lights on the down arrow, headlights on F (off on L) with both spotlights at 8 (or 0),
// indicators on E and Q whose lit lamp pulses once a second.
class carlights : public eng::Component {
  ENG_COMPONENT(carlights, eng::Component)

 public:
  static constexpr float kSpotOn = 8.0f;

  eng::Handle<eng::MeshRenderer> brakelights, headlights, turnSignalLEFT, turnSignalRIGHT;
  eng::AssetRef<eng::Material> brakelightON, brakelightOFF, headlightsON, headlightsOFF,
      turnsignalON, turnsignalOFF;
  eng::Handle<eng::Light> spotlightLEFT, spotlightRIGHT;

  void visit(eng::FieldVisitor& v) override;
  void update() override;

  bool rightSignalOn() const { return rightSignalON_; }
  bool leftSignalOn() const { return leftSignalON_; }

 private:
  static void show(const eng::Handle<eng::MeshRenderer>& r, const eng::AssetRef<eng::Material>& m);
  bool rightSignalON_ = false, leftSignalON_ = false;
};

}  // namespace game
