// The turning sun and what follows it (see header).
#include "game/settings/sun_cycle.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/math/rotation.h"
#include "engine/render/light.h"
#include "engine/render/render_settings.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

using eng::field;

namespace {
float wrapDegrees(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  return d >= 360.0f ? 0.0f : d;
}

eng::Color mix(const eng::Color& a, const eng::Color& b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
eng::Color scaled(const eng::Color& c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

bool sameColour(const eng::Color& a, const eng::Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
}  // namespace

void DiaNoite::visit(eng::FieldVisitor& v) {
  field(v, "horaDoDia", horaDoDia);
  field(v, "tempoDeVelocidade", tempoDeVelocidade);
  field(v, "controlVehicleLights", controlVehicleLights);
  field(v, "nightAmbient", nightAmbient);
}

void DiaNoite::captureStart() {
  if (captured_) return;
  captured_ = true;
  eng::Transform& t = gameObject()->transform();
  startRotation_ = t.localRotation();
  // Euler angles read back fold x into -90 … 90 and turn y and z by 180 for a sun set past
  // the zenith (x = 200 reads as x = -20, y + 180, z = 180). Authored suns have no roll, so a
  // z near 180 means the folded form: unfold it so that the hour matches the authored angle.
  const eng::Vec3 e = eng::math::toEuler(startRotation_);
  const float roll = wrapDegrees(e.z);
  startAngle_ = wrapDegrees(roll > 90.0f && roll < 270.0f ? 180.0f - e.x : e.x);
  angle_ = startAngle_;
  if (auto* light = getComponent<eng::Light>()) sunIntensity_ = light->intensity;
  const eng::AmbientSettings& ambient = eng::RenderSettings::ambient();
  daySky_ = ambient.skyColor;
  dayEquator_ = ambient.equatorColor;
  dayGround_ = ambient.groundColor;
  dayFog_ = eng::RenderSettings::fog().color;
  writtenFog_ = dayFog_;
}

void DiaNoite::start() {
  captureStart();
  applyEnvironment();
  report_ = eng::RunReport::addSection("environment", [this](eng::ReportSection& s) {
    s.set("hour", HoraDoDia());
    s.set("darkness", darkness_);
    s.set("dusks", dusks_);
    s.set("dawns", dawns_);
  });
}

void DiaNoite::onDestroy() {
  report_ = {};
}

void DiaNoite::lateUpdate() {
  // After the vehicles' own first frame, which sets up their lights.
  if (controlVehicleLights) followWithVehicleLights();
}

void DiaNoite::update() {
  captureStart();
  const float turn = eng::Time::deltaTime() * eng::Time::timeScale() * tempoDeVelocidade;
  if (turn != 0.0f) {
    angle_ = wrapDegrees(angle_ + turn);
    applyRotation();
  }
  applyEnvironment();
}

float DiaNoite::HoraDoDia() const {
  return angle_ / 360.0f * 24.0f;
}

void DiaNoite::setHoraDoDia(float hours) {
  captureStart();
  if (!std::isfinite(hours)) return;
  angle_ = wrapDegrees(hours / 24.0f * 360.0f);
  applyRotation();
  applyEnvironment();
}

void DiaNoite::applyRotation() {
  // About the object's own x axis, counted from the authored rotation.
  gameObject()->transform().setLocalRotation(
      startRotation_ * eng::math::angleAxis(angle_ - startAngle_, eng::Vec3(1, 0, 0)));
}

float DiaNoite::sunElevation() const {
  // The light travels along the object's forward; the sun stands opposite it.
  const eng::Vec3 f = gameObject()->transform().forward();
  return std::asin(std::clamp(-f.y, -1.0f, 1.0f)) * 57.29578f;
}

float DiaNoite::darknessFor(float elevationDegrees) {
  return std::clamp((kDayElevation - elevationDegrees) / (kDayElevation - kNightElevation), 0.0f,
                    1.0f);
}

void DiaNoite::applyEnvironment() {
  const float dark = darknessFor(sunElevation());
  darkness_ = dark;
  eng::RenderSettings::setDarkness(dark);
  if (auto* light = getComponent<eng::Light>()) light->intensity = sunIntensity_ * (1.0f - dark);
  eng::AmbientSettings& ambient = eng::RenderSettings::ambient();
  ambient.skyColor = mix(daySky_, nightAmbient, dark);
  ambient.equatorColor = mix(dayEquator_, scaled(nightAmbient, kNightGroundShare), dark);
  ambient.groundColor = mix(dayGround_, scaled(nightAmbient, kNightGroundShare), dark);
  // The fog darkens with the sky. A colour set by someone else since the last frame (a fog
  // preset) becomes the new daylight colour.
  eng::Color& fog = eng::RenderSettings::fog().color;
  if (!sameColour(fog, writtenFog_)) dayFog_ = fog;
  fog = mix(dayFog_, scaled(dayFog_, kNightFogShare), dark);
  fog.a = dayFog_.a;
  writtenFog_ = fog;
}

void DiaNoite::followWithVehicleLights() {
  const int nowDark = darkness_ >= kHeadlightsAt ? 1 : 0;
  if (nowDark == vehicleLightsDark_) return;
  // A scene that starts in daylight keeps its authored lights; from then on dusk and dawn
  // switch them.
  const bool first = vehicleLightsDark_ < 0;
  vehicleLightsDark_ = nowDark;
  if (first && nowDark == 0) return;
  ++(nowDark == 1 ? dusks_ : dawns_);
  switchVehicleLights(nowDark == 1);
}

void DiaNoite::switchVehicleLights(bool on) {
  std::vector<KoVehicleController*> vehicles;
  gameObject()->scene()->findObjectsOfType(vehicles);
  for (KoVehicleController* vehicle : vehicles) vehicle->headlightsOn = on;
}

}  // namespace game
