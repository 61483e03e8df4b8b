#pragma once
// The dashboard of a vehicle, both models: the on-screen panel fed with numbers (model 1) and
// the cab's own needles and gear text (model 2). The vehicle hands it one reading per frame;
// the needles' rest poses and smoothed sweeps are its own state.
#include "engine/math/types.h"
#include "game/dashboard/gauge_records.h"

namespace game {

// What the dashboard shows, as the vehicle reads it this frame.
struct DashboardReading {
  bool playerDrives = false;  // the dashboard is shown only to the player
  bool engineRunning = false;
  float kmh = 0;        // km/h, never negative
  int topSpeedKmh = 1;  // full sweep of the speed needle, km/h
  float rpm = 0;        // engine speed, rpm
  int maxRpm = 1;       // full sweep of the rev needle, rpm
  int gear = 0;         // -1 reverse, 0 neutral, 1.. forward
  bool automaticGears = false;
  bool handBrake = false;
  bool anyWheelGrounded = false;  // airborne, the panel keeps its last speed
  float fuelLiters = 0;
  int tankLiters = 1;
  float life = 0;         // remaining structural life
  float lifeWhenNew = 0;  // structural life of a new vehicle
};

class DashboardNeedles {
 public:
  // Takes the needles' rest poses, shows "D0" and tells the panel whether to show damage.
  void prepare(SpeedometerAndOthersClass& dashboard, bool damageShown);
  // Feeds the panel and turns the cab needles for one frame of `dt` seconds.
  void update(SpeedometerAndOthersClass& dashboard, const DashboardReading& reading, float dt);

 private:
  eng::Vec3 speedRest_{0, 0, 0};  // needles' local Euler angles at rest
  eng::Vec3 rpmRest_{0, 0, 0};
  eng::Vec3 fuelRest_{0, 0, 0};
  float panelSpeed_ = 0;  // smoothed needle fractions, 0..1
  float panelRpm_ = 0;
  float cabSpeed_ = 0;
  float cabRpm_ = 0;
  bool showedPanel_ = false;  // the player drove this vehicle at the last frame
};

}  // namespace game
