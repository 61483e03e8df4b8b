// Vehicle lamps (see vehicle_lights.h).
#include "game/vehicle/vehicle_lights.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/run_report.h"
#include "engine/core/time.h"
#include "engine/render/light.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

namespace {

// Range of a beam light whose slot is empty, m.
constexpr float kDefaultBeamRange = 40;
// The dipped beam burns at this share of the main beam's intensity and reach.
constexpr float kDippedShare = 0.5f;
// Indicator glass shows lit while the flash wave is at least this bright.
constexpr float kIndicatorGlassThreshold = 0.4f;

// One set of counters for the whole process, shared by all vehicles; stats() hands out the same
// object read-only.
VehicleLights::Stats& mutableStats() {
  static VehicleLights::Stats s;
  return s;
}

// Calls fn with a reference for each handle that still resolves to a light and skips the others,
// so the callbacks need no null check.
template <class List>
void forEachLight(const List& lights, auto&& fn) {
  for (const auto& handle : lights)
    if (eng::Light* light = handle.get()) fn(*light);
}

eng::ReportRegistration& reportRegistration() {
  static eng::ReportRegistration r;
  return r;
}

}  // namespace

const VehicleLights::Stats& VehicleLights::stats() {
  return mutableStats();
}

void VehicleLights::registerReport() {
  mutableStats();  // made before the registration, so it outlives the last fill at exit
  // A repeated call finds the section in place and leaves the first registration untouched.
  if (eng::RunReport::hasSection("lights")) return;
  reportRegistration() = eng::RunReport::addSection("lights", [](eng::ReportSection& s) {
    const Stats& st = mutableStats();
    s.set("vehicles", st.vehicles);
    s.set("passes", st.passes);
    s.set("idlePasses", st.idlePasses);
    s.set("lampWrites", st.lampWrites);
  });
}

// Wave over time that climbs from 0 to peak and falls back, with a period of 2 * peak / speed
// seconds. With peak 1 and speed 2 the period is 1 s: at 0.25 s the phase is 0.5 and the result
// 0.5, at 0.5 s it is 1, at 0.75 s it is 0.5 again.
float VehicleLights::triangle(float peak, float speed, double time) {
  // Catches zero, negative and NaN peaks alike, and keeps a zero period out of fmod below.
  if (!(peak > 0)) return 0;
  const double period = 2.0 * peak;
  double phase = std::fmod(time * speed, period);
  // fmod takes the sign of its first argument, so a negative speed gives a negative phase; one
  // period more brings it back into range.
  if (phase < 0) phase += period;
  return static_cast<float>(peak - std::fabs(phase - peak));
}

// The pedal direction that brakes depends on the gear: negative demand normally, positive demand
// for an automatic in neutral or reverse. The clamp drops the other direction, so throttle adds
// nothing. In second gear with a tail glow of 0.2, demand -0.6 gives 0.8 and demand 0.6 gives 0.2.
// The glow is added after the clamp, so the sum can exceed 1.
float VehicleLights::brakeLightLevel(float demand, bool automaticBelowFirstGear, float tailGlow) {
  const float lo = automaticBelowFirstGear ? 0.0f : -1.0f;
  const float hi = automaticBelowFirstGear ? 1.0f : 0.0f;
  return std::fabs(std::clamp(demand, lo, hi)) + tailGlow;
}

// ---------------------------------------------------------------------------------------
// Set-up.

void VehicleLights::setUp(KoVehicleController& vehicle) {
  enabled_ = vehicle._lights.enableLights;
  // Cleared here because SetLightValuesStart, which works them out, is skipped when lights are
  // disabled; such a vehicle then reports no usable lamps.
  vehicle.kovs_useMainLights = false;
  vehicle.kovs_useHeadLights = false;
  vehicle.kovs_useExtraLights = false;
  vehicle.kovs_useWarningOrFlashingLights = false;
  // Runs even with lights disabled, so lamps left on in the scene go dark too. It must come before
  // SetLightValuesStart, which switches the brake lights on again.
  DisableAllLightsOnStart(vehicle);
  if (enabled_) {
    SetLightValuesStart(vehicle);
    ++mutableStats().vehicles;
  }
}

// Clears the requests, turns lamps and glass off directly, and then sets the applied state to
// match. Both halves belong together: the per-frame pass writes only on a difference, so a lamp
// changed here without its applied value would stay wrong until the next request change. These
// writes are not counted in lampWrites.
void VehicleLights::DisableAllLightsOnStart(KoVehicleController& vehicle) {
  vehicle.lowLightOn = false;
  vehicle.highLightOn = false;
  vehicle.headlightsOn = false;
  vehicle.disableBlinkers1 = false;
  vehicle.disableBlinkers2 = false;
  vehicle.alertOn = false;
  vehicle.rightBlinkersOn = false;
  vehicle.leftBlinkersOn = false;
  vehicle.extraLightsOn = false;
  VehicleLightsClass& l = vehicle._lights;
  auto off = [](eng::Light& light) { light.setEnabled(false); };
  auto dark = [](const eng::Handle<eng::GameObject>& lit,
                 const eng::Handle<eng::GameObject>& unlit) {
    if (eng::GameObject* o = lit.get()) o->setActive(false);
    if (eng::GameObject* o = unlit.get()) o->setActive(true);
  };
  forEachLight(l.brakeLights.lights, off);
  dark(l.brakeLights.meshesLightOn, l.brakeLights.meshesLightOff);
  forEachLight(l.reverseGearLights.lights, off);
  dark(l.reverseGearLights.meshesLightOn, l.reverseGearLights.meshesLightOff);
  forEachLight(l.mainLights.lights, off);
  // The main lamps have two lit meshes for one unlit mesh, so the high one is switched off
  // separately and the low one is paired with the unlit glass.
  if (eng::GameObject* o = l.mainLights.meshesLightOn_high.get()) o->setActive(false);
  dark(l.mainLights.meshesLightOn_low, l.mainLights.meshesLightOff);
  forEachLight(l.extraLights.lights, off);
  dark(l.extraLights.meshesLightOn, l.extraLights.meshesLightOff);
  forEachLight(l.headlights.lights, off);
  dark(l.headlights.meshesLightOn, l.headlights.meshesLightOff);
  for (FlashingLightTypeClass* side :
       {&l.flashingLights.rightFlashingLight, &l.flashingLights.leftFlashingLight}) {
    forEachLight(side->light, off);
    dark(side->meshesLightOn, side->meshesLightOff);
  }
  // Everything is dark now; the brake level is written on the first pass.
  appliedBeam_ = kBeamOff;
  appliedHeadlights_ = 0;
  appliedReverse_ = 0;
  // With a tail glow of zero or more the level cannot be negative, so -1 differs from whatever the
  // first pass computes and forces that write.
  appliedBrake_ = -1;
  for (SideState& s : appliedSides_) s = {0, 0, 0};
  appliedExtra_ = 0;
  appliedSiren_ = 0;
}

void VehicleLights::SetLightValuesStart(KoVehicleController& vehicle) {
  VehicleLightsClass& l = vehicle._lights;
  auto hasLight = [](const std::vector<eng::Handle<eng::Light>>& lights) {
    return std::any_of(lights.begin(), lights.end(), [](const auto& h) { return h.isSet(); });
  };
  const MainLightClass& main = l.mainLights;
  // One light is enough, or else the complete set of three meshes; a partial mesh set does not
  // count.
  vehicle.kovs_useMainLights =
      hasLight(main.lights) || (main.meshesLightOff.isSet() && main.meshesLightOn_low.isSet() &&
                                main.meshesLightOn_high.isSet());
  vehicle.kovs_useHeadLights =
      hasLight(l.headlights.lights) ||
      (l.headlights.meshesLightOn.isSet() && l.headlights.meshesLightOff.isSet());
  // Stricter than the other lamps: a light and both meshes are required together.
  vehicle.kovs_useExtraLights = hasLight(l.extraLights.lights) &&
                                l.extraLights.meshesLightOn.isSet() &&
                                l.extraLights.meshesLightOff.isSet();
  const FlashingLightTypeClass& right = l.flashingLights.rightFlashingLight;
  const FlashingLightTypeClass& left = l.flashingLights.leftFlashingLight;
  // Both sides must qualify in the same way. Lights on the right and only meshes on the left do
  // not count.
  vehicle.kovs_useWarningOrFlashingLights =
      (hasLight(right.light) && hasLight(left.light)) ||
      (right.meshesLightOn.isSet() && right.meshesLightOff.isSet() && left.meshesLightOn.isSet() &&
       left.meshesLightOff.isSet());

  // Rebuilt with one entry per slot, empty ones included, so that index i here matches
  // main.lights[i] in applyBeams. Scaling from this recorded range instead of the light's current
  // one keeps repeated dipping from shrinking the beam: 60 m goes to 30 m and back to 60 m.
  headlightsRange_.clear();
  headlightsRange_.reserve(main.lights.size());
  for (const auto& h : main.lights) {
    const eng::Light* light = h.get();
    headlightsRange_.push_back(light ? light->range : kDefaultBeamRange);
  }

  // The requests start cleared (DisableAllLightsOnStart did that), and so does the tail glow.
  vehicle.brakeLightsIntensity = 0;

  const eng::Quat aligned = vehicle.transform().rotation();
  auto configure = [&](const std::vector<eng::Handle<eng::Light>>& lights, const LampHead& head,
                       eng::LightType type, bool on, bool align) {
    forEachLight(lights, [&](eng::Light& light) {
      SetLightsValues(light, type, on, head.color, head.intensity, head.shadow, head.renderMode);
      if (align) light.transform().setRotation(aligned);
    });
  };
  using eng::LightType;
  // Brake lights start enabled, unlike the rest, because applyBrake changes only their intensity
  // and never enables them.
  configure(l.brakeLights.lights, l.brakeLights, LightType::Point, true, false);
  configure(l.reverseGearLights.lights, l.reverseGearLights, LightType::Point, false, false);
  configure(main.lights, main, LightType::Spot, false, true);
  configure(right.light, l.flashingLights, LightType::Point, false, false);
  configure(left.light, l.flashingLights, LightType::Point, false, false);
  // The type comes from the vehicle's settings as a plain int, so it is clamped to 0..2 before the
  // cast.
  configure(l.extraLights.lights, l.extraLights,
            static_cast<LightType>(std::clamp(l.extraLights.lightType, 0, 2)), false, false);
  configure(l.headlights.lights, l.headlights, LightType::Spot, false, true);
}

void VehicleLights::SetLightsValues(eng::Light& light, eng::LightType type, bool startLightOn,
                                    eng::Color lightColor, float intensity, bool shadows,
                                    int rendType) {
  light.setType(type);
  light.setEnabled(startLightOn);
  light.renderMode = rendType;
  light.color = lightColor;
  light.intensity = intensity;
  light.shadows = static_cast<int>(shadows ? eng::LightShadows::Soft : eng::LightShadows::None);
  light.shadowStrength = shadows ? 1.0f : 0.0f;
  // setLight later toggles only the light itself, so its object has to be active from the start.
  if (!light.gameObject()->activeSelf()) light.gameObject()->setActive(true);
}

// ---------------------------------------------------------------------------------------
// Per frame.

void VehicleLights::LightsManager(KoVehicleController& vehicle) {
  // The pass compares the wanted state of each lamp group with the state last applied and calls
  // the apply method only on a difference. When the driver leaves, beams and headlights keep their
  // state, while the reverse lamps go out and the brake lamps fall to the tail glow. Indicators
  // and extra lamps follow their requests either way.
  Stats& stats = mutableStats();
  ++stats.passes;
  const int64_t writesBefore = stats.lampWrites;
  const bool driven = vehicle.isDriven();
  const VehicleLightsClass& l = vehicle._lights;

  // Beams and auxiliary headlights follow their requests only while someone drives; both beams
  // requested at once (no requester does that) leave the beams as they are.
  if (driven) {
    const bool low = vehicle.lowLightOn, high = vehicle.highLightOn;
    if (!(low && high)) {
      const Beam beam = low ? kBeamDipped : high ? kBeamMain : kBeamOff;
      if (beam != appliedBeam_) applyBeams(vehicle, beam);
    }
    if (appliedHeadlights_ != static_cast<int8_t>(vehicle.headlightsOn))
      applyHeadlights(vehicle, vehicle.headlightsOn);
  }

  // Brake demand: the holding brake counts as a full stop, the foot brake as the pedal.
  float demand = 0;
  // The holding brake takes precedence over the pedal; without either the demand stays 0.
  if (driven) demand = vehicle.brakingAuto ? -1.0f : vehicle.isBraking ? vehicle.verticalInput : 0;
  const bool reverseLit = driven && vehicle.currentGear == -1;
  if (appliedReverse_ != static_cast<int8_t>(reverseLit)) applyReverse(vehicle, reverseLit);
  brakeLightIntensityParameter_ = brakeLightLevel(
      demand, vehicle.automaticGears && vehicle.currentGear < 1, vehicle.brakeLightsIntensity);
  if (brakeLightIntensityParameter_ != appliedBrake_)
    applyBrake(vehicle, brakeLightIntensityParameter_);

  // Indicators and hazard lights share the flash wave.
  const double now = eng::Time::time();
  // Computed once from game time, so both sides flash in step as hazard lights. At intensity 1 and
  // speed 2 the glass is lit from 0.2 s to 0.8 s of each 1 s period; a configured intensity below
  // 0.4 never lights it.
  intensityFlashingL_ = triangle(l.flashingLights.intensity, l.flashingLights.speed, now);
  const bool sideOn[2] = {vehicle.rightBlinkersOn, vehicle.leftBlinkersOn};
  for (int side = 0; side < 2; ++side) {
    const SideState& a = appliedSides_[side];
    const bool on = sideOn[side];
    const bool glass = on && intensityFlashingL_ >= kIndicatorGlassThreshold;
    // The wave's level matters only while the side is on; otherwise its constant change would
    // cause a write every frame for dark indicators.
    if (a.on != static_cast<int8_t>(on) || a.glass != static_cast<int8_t>(glass) ||
        (on && a.intensity != intensityFlashingL_))
      applySide(side, vehicle, on, intensityFlashingL_);
  }

  // Extra lamps: steady at 1, or a beacon's pulse.
  intensitySirenL_ = l.extraLights.lightEffect == ExtraLightsClass::Siren
                         ? triangle(l.extraLights.intensity, l.extraLights.speed, now)
                         : 1.0f;
  const bool extraOn = vehicle.extraLightsOn;
  if (appliedExtra_ != static_cast<int8_t>(extraOn) ||
      (extraOn && appliedSiren_ != intensitySirenL_))
    applyExtra(vehicle, extraOn, intensitySirenL_);

  // Counts a pass as idle when no lamp, range or mesh was actually changed, even if an apply
  // method ran.
  if (stats.lampWrites == writesBefore) ++stats.idlePasses;
}

void VehicleLights::applyBeams(KoVehicleController& vehicle, Beam beam) {
  const MainLightClass& main = vehicle._lights.mainLights;
  for (size_t i = 0; i < main.lights.size(); ++i) {
    eng::Light* light = main.lights[i].get();
    if (!light) continue;
    // Falls back to the default if the light list has grown since the ranges were recorded.
    const float range = i < headlightsRange_.size() ? headlightsRange_[i] : kDefaultBeamRange;
    const float share = beam == kBeamDipped ? kDippedShare : 1.0f;
    setLight(light, beam != kBeamOff, share * main.intensity);
    // Range is written here because setLight covers only the switch and the intensity. Turning the
    // beam off leaves the range as it is.
    if (beam != kBeamOff && light->range != share * range) {
      light->range = share * range;
      ++mutableStats().lampWrites;
    }
  }
  show(main.meshesLightOn_low.get(), beam == kBeamDipped);
  show(main.meshesLightOn_high.get(), beam == kBeamMain);
  show(main.meshesLightOff.get(), beam == kBeamOff);
  appliedBeam_ = beam;
}

void VehicleLights::applyHeadlights(KoVehicleController& vehicle, bool on) {
  const HeadlightsClass& h = vehicle._lights.headlights;
  forEachLight(h.lights, [&](eng::Light& light) { setLight(&light, on); });
  show(h.meshesLightOn.get(), on);
  show(h.meshesLightOff.get(), !on);
  appliedHeadlights_ = on;
}

void VehicleLights::applyReverse(KoVehicleController& vehicle, bool lit) {
  const ReverseGearLightClass& r = vehicle._lights.reverseGearLights;
  forEachLight(r.lights, [&](eng::Light& light) { setLight(&light, lit); });
  show(r.meshesLightOn.get(), lit);
  show(r.meshesLightOff.get(), !lit);
  appliedReverse_ = lit;
}

// Level 0 leaves the lights enabled at zero intensity. The lit glass shows for any level above 0,
// so the tail glow alone is enough to light it.
void VehicleLights::applyBrake(KoVehicleController& vehicle, float level) {
  const BrakeLightClass& b = vehicle._lights.brakeLights;
  forEachLight(b.lights, [&](eng::Light& light) {
    if (light.intensity != level) {
      light.intensity = level;
      ++mutableStats().lampWrites;
    }
  });
  show(b.meshesLightOn.get(), level > 0);
  show(b.meshesLightOff.get(), !(level > 0));
  appliedBrake_ = level;
}

// Side 0 is right and 1 is left, the same order as sideOn in LightsManager.
void VehicleLights::applySide(int side, KoVehicleController& vehicle, bool on, float intensity) {
  const FlashingLightClass& f = vehicle._lights.flashingLights;
  const FlashingLightTypeClass& s = side == 0 ? f.rightFlashingLight : f.leftFlashingLight;
  forEachLight(s.light, [&](eng::Light& light) {
    if (on)
      setLight(&light, true, intensity);
    else
      setLight(&light, false);
  });
  // Must stay the same test as in LightsManager: if the two disagreed, the stored glass state
  // would keep differing and the side would be applied again each frame.
  const bool glass = on && intensity >= kIndicatorGlassThreshold;
  show(s.meshesLightOn.get(), glass);
  show(s.meshesLightOff.get(), !glass);
  appliedSides_[side] = {static_cast<int8_t>(on), static_cast<int8_t>(glass), on ? intensity : 0};
}

void VehicleLights::applyExtra(KoVehicleController& vehicle, bool on, float intensity) {
  const ExtraLightsClass& e = vehicle._lights.extraLights;
  forEachLight(e.lights, [&](eng::Light& light) {
    if (on)
      setLight(&light, true, intensity);
    else
      setLight(&light, false);
  });
  // The glass follows the request alone and stays lit through a beacon's pulse; only the lights
  // change brightness.
  show(e.meshesLightOn.get(), on);
  show(e.meshesLightOff.get(), !on);
  appliedExtra_ = on;
  appliedSiren_ = on ? intensity : 0;
}

void VehicleLights::setLight(eng::Light* light, bool on) {
  if (light->enabled() == on) return;
  light->setEnabled(on);
  ++mutableStats().lampWrites;
}

// The intensity is left alone when switching off, so a dark light keeps its last value. The light
// must not be null, as in the overload above.
void VehicleLights::setLight(eng::Light* light, bool on, float intensity) {
  setLight(light, on);
  if (on && light->intensity != intensity) {
    light->intensity = intensity;
    ++mutableStats().lampWrites;
  }
}

// Accepts null, so a lamp without meshes needs no check by the caller, and skips objects already
// in the wanted state to keep lampWrites a count of real changes.
void VehicleLights::show(eng::GameObject* object, bool visible) {
  if (!object || object->activeSelf() == visible) return;
  object->setActive(visible);
  ++mutableStats().lampWrites;
}

}  // namespace game
