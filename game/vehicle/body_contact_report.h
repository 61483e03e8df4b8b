#pragma once
// Counts the contacts of the player's vehicle body with the world (kerbs, poles, walls, other
// vehicles: the wheels ride on rays and never count) for the run report's "playerVehicle"
// section, so that a scripted drive can show it drove clean. Every vehicle controller adds one
// to its object; it counts only while the player drives that vehicle, and the totals of all
// of them make the section (the player may change vehicles during a run).
#include "engine/core/component.h"

namespace game {

class KoVehicleController;

class BodyContactReport : public eng::Component {
  ENG_COMPONENT(BodyContactReport, eng::Component)

 public:
  void awake() override;
  void fixedUpdate() override;
  void onCollisionEnter(const eng::Collision& c) override;
  void onCollisionStay(const eng::Collision& c) override;

  // Totals over every vehicle the player drove this run.
  struct Totals {
    int contacts = 0;            // contacts begun
    double touchingSeconds = 0;  // s of physics steps with the body touching something
    double maxImpactSpeed = 0;   // m/s, the largest relative speed at a contact's start
  };
  static const Totals& totals();

 private:
  bool playerDriving() const;
  KoVehicleController* vehicle_ = nullptr;
  bool touchedThisStep_ = false;
};

}  // namespace game
