// Fog presets and fog on/off (see header).
#include "game/settings/fog_presets.h"

#include "engine/render/render_settings.h"
#include "engine/ui/button.h"

namespace game {

using eng::field;

void LightFog::visit(eng::FieldVisitor& v) {
  field(v, "DiaFog", DiaFog);
  field(v, "NoiteFog", NoiteFog);
  field(v, "ChuvaFog", ChuvaFog);
  field(v, "Dia", Dia);
  field(v, "Noite", Noite);
  field(v, "NoiteEchuva", NoiteEchuva);
  field(v, "Chuva", Chuva);
}

void LightFog::operations(eng::OperationList& ops) {
  ops.add("AtivouSol", this, &LightFog::AtivouSol);
  ops.add("AtivouNoiteChuva", this, &LightFog::AtivouNoiteChuva);
  ops.add("AtivouChuva", this, &LightFog::AtivouChuva);
}

void LightFog::start() {
  // The handles may outlive this component's object; the listeners check it is still there.
  eng::Handle<LightFog> self(this);
  // Takes the handle by reference and a pointer to the preset method, so one lambda serves all
  // four buttons. A handle that yields no button is skipped, which lets a level leave some of them
  // unset.
  auto connect = [&](eng::Handle<eng::Button>& button, void (LightFog::*preset)()) {
    if (eng::Button* b = button.get())
      b->onClick.addListener([self, preset] {
        if (LightFog* fog = self.get()) (fog->*preset)();
      });
  };
  connect(Dia, &LightFog::AtivouSol);
  connect(Noite, &LightFog::AtivouNoiteChuva);
  // Shares the night preset, so this button gives density 0.01 and not the 0.018 of the rain
  // preset.
  connect(NoiteEchuva, &LightFog::AtivouNoiteChuva);
  connect(Chuva, &LightFog::AtivouChuva);
}

void LightFog::setFog(const eng::Color& colour, float density) {
  eng::FogSettings& fog = eng::RenderSettings::fog();
  // DiaNoite::applyEnvironment compares this colour with the one it last wrote; a different one
  // becomes its new daylight colour, which it then darkens by the sun's height.
  fog.color = colour;
  fog.mode = eng::FogMode::Exponential;
  fog.density = density;
}

void LightFog::AtivouSol() {
  setFog(DiaFog, kClearDensity);
}

void LightFog::AtivouNoiteChuva() {
  setFog(NoiteFog, kClearDensity);
}

void LightFog::AtivouChuva() {
  setFog(ChuvaFog, kRainDensity);
}

void FogON::operations(eng::OperationList& ops) {
  ops.add("AtivaFOG", this, &FogON::AtivaFOG);
}

void FogON::AtivaFOG() {
  // Touches the flag alone, so a preset chosen while fog was off shows its colour and density once
  // it is on.
  eng::RenderSettings::fog().enabled = true;
}

void FogOFF::operations(eng::OperationList& ops) {
  ops.add("DesativaFOG", this, &FogOFF::DesativaFOG);
}

void FogOFF::DesativaFOG() {
  eng::RenderSettings::fog().enabled = false;
}

}  // namespace game
