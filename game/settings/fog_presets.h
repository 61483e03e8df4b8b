#pragma once
// Fog switches for a level's weather buttons.
//
// `LightFog`: on its first frame it connects its buttons — `Dia` to the day fog, `Noite` and
// `NoiteEchuva` to the night fog, `Chuva` to the rain fog — in addition to what the buttons
// already do. Each preset sets the scene's fog colour, exponential mode and density; whether
// fog is drawn at all stays with `FogON` / `FogOFF`.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace eng {
class Button;
}

namespace game {

class LightFog : public eng::Component {
  ENG_COMPONENT(LightFog, eng::Component)

 public:
  static constexpr float kClearDensity = 0.01f;  // per metre, day and night
  static constexpr float kRainDensity = 0.018f;

  eng::Color DiaFog{0, 0, 0, 0};
  eng::Color NoiteFog{0, 0, 0, 0};
  eng::Color ChuvaFog{0, 0, 0, 0};
  eng::Handle<eng::Button> Dia, Noite, NoiteEchuva, Chuva;

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void start() override;

  void AtivouSol();
  void AtivouNoiteChuva();
  void AtivouChuva();

 private:
  static void setFog(const eng::Color& colour, float density);
};

class FogON : public eng::Component {
  ENG_COMPONENT(FogON, eng::Component)

 public:
  void operations(eng::OperationList& ops) override;
  void AtivaFOG();
};

class FogOFF : public eng::Component {
  ENG_COMPONENT(FogOFF, eng::Component)

 public:
  void operations(eng::OperationList& ops) override;
  void DesativaFOG();
};

}  // namespace game
