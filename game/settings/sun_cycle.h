#pragma once
// The turning sun (`DiaNoite`): its object turns about its own x axis at `tempoDeVelocidade`
// degrees per second of frame time × time scale (the scale counts twice, so at speed 2 the sun
// turns four times as fast; paused it stands still). A full turn is a day: `HoraDoDia` reads
// the turned angle 0 … 360 as 0 … 24 hours and sets it back.
//
// The rest of the scene follows the sun's height above the horizon: the scene's darkness (that
// street lamps and lit windows switch on), the sun light's intensity, the ambient colour and,
// at dusk and dawn, every vehicle's headlights (the driver may switch them again afterwards).
//
// The angle is kept by the component rather than read back from Euler angles: a rotation read
// back as Euler angles folds x into -90 … 90, which would make the afternoon hours read as
// morning ones.
#include "engine/core/component.h"
#include "engine/core/run_report.h"
#include "engine/math/types.h"

namespace game {

class DiaNoite : public eng::Component {
  ENG_COMPONENT(DiaNoite, eng::Component)

 public:
  // Sun heights (degrees) between which the scene goes from full day to full night.
  static constexpr float kDayElevation = 10.0f;
  static constexpr float kNightElevation = -10.0f;
  // Darkness from which vehicles switch their headlights on (the street lamps' own threshold).
  static constexpr float kHeadlightsAt = 0.5f;
  // At full night the horizon and ground ambient are this share of `nightAmbient`, and the
  // fog this share of its daylight colour.
  static constexpr float kNightGroundShare = 0.6f;
  static constexpr float kNightFogShare = 0.12f;

  float horaDoDia = 9;             // hour as configured; the start is the authored rotation
  float tempoDeVelocidade = 0.6f;  // degrees per second at normal game speed
  bool controlVehicleLights = true;
  eng::Color nightAmbient{0.03f, 0.035f, 0.06f, 1};  // ambient colour at full night

  void visit(eng::FieldVisitor& v) override;
  void start() override;
  void onDestroy() override;
  void update() override;
  void lateUpdate() override;

  float HoraDoDia() const;
  void setHoraDoDia(float hours);

  // The turned angle, degrees in [0, 360).
  float angle() const { return angle_; }
  // The sun's height above the horizon (degrees) and the darkness it makes (0 day … 1 night).
  float sunElevation() const;
  static float darknessFor(float elevationDegrees);

 private:
  void captureStart();
  void applyRotation();
  void applyEnvironment();
  void followWithVehicleLights();
  void switchVehicleLights(bool on);

  bool captured_ = false;
  eng::Quat startRotation_{1, 0, 0, 0};
  float startAngle_ = 0;  // the authored x angle the turning counts from
  float angle_ = 0;
  float sunIntensity_ = 1;  // the sun light's authored intensity
  eng::Color daySky_{}, dayEquator_{}, dayGround_{};
  eng::Color dayFog_{}, writtenFog_{};
  float darkness_ = 0;
  int vehicleLightsDark_ = -1;
  int dusks_ = 0, dawns_ = 0;       // headlight switches made
  eng::ReportRegistration report_;  // last: its final fill reads the fields above  // -1 not yet
                                    // decided, 0 day, 1 night
};

}  // namespace game
