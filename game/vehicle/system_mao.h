#pragma once
// The driver figure's hands on the steering wheel. The component sits on the figure (the
// vehicle's `internalPlayerMesh`, below the vehicle) beside its Animator. Each hand follows a
// goal object; as the wheel turns, a hand grips, slides from one grip point to the next around
// the rim, lets go and grips again, so that the two hands hand the wheel over between them.
// The component only moves the goal objects and the figure's animator (hand goals, elbow
// hints, the "rightOpen" / "leftOpen" flags); it changes nothing of the vehicle.
//
// The wheel angle is the visible steering wheel's turn in degrees: the vehicle's
// angleVolantIntern (the fraction of full lock the wheel shows) times its number of turns
// times 360, limited to +-340. The grip points are scene objects, normally children of the
// steering wheel so that they turn with it.
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"

namespace eng {
class Animator;
class GameObject;
}  // namespace eng

namespace game {

class KoVehicleController;

class System_Mao : public eng::Component {
  ENG_COMPONENT(System_Mao, eng::Component)

 public:
  // The wheel angle's limit, degrees.
  static constexpr float kMaxSteerAngle = 340;

  eng::Handle<eng::Animator> anim;  // found on the same object when unset
  float ikWeightLeft1 = 1;          // 0 = animation only, 1 = the left hand fully on its goal
  float ikWeightRight1 = 1;
  eng::Handle<eng::GameObject> leftIkTarget;  // the left hand's goal, moved by this component
  eng::Handle<eng::GameObject> leftIkTarget2, leftIkTarget3, leftIkTarget4, leftIkTarget5;
  eng::Handle<eng::GameObject> rightIkTarget;
  eng::Handle<eng::GameObject> rightIkTarget2, rightIkTarget3, rightIkTarget4, rightIkTarget5;
  eng::Handle<eng::GameObject> hintLeft, hintRight;  // where the elbows point
  float steerangle = 0;                              // the wheel angle used this frame, degrees
  float rightHandAngle = 0;                          // the wrist angles of this frame, degrees
  float leftHandAngle = 0;
  float test = 0;  // not read

  void visit(eng::FieldVisitor& v) override;
  void awake() override;
  void update() override;
  void onAnimatorIK(int layer) override;

  // The wheel angle the hands follow for a vehicle: its visible wheel's turn, limited.
  static float wheelAngle(const KoVehicleController& vehicle);
  // Places the hand goals for a wheel angle (the per-frame work, callable on its own).
  void placeHands(float theta);

 private:
  KoVehicleController* findVehicle() const;
  void recordDefaults();
  void setOpen(const char* flag, bool open);

  bool hasVehicle_ = false;  // this frame found a vehicle above the figure
  bool defaultsRecorded_ = false;
  // Local poses recorded when created: goal 1 and grip points 3 and 5 of each hand.
  eng::Quat rightHandDefaulRot{1, 0, 0, 0}, leftHandDefaulRot{1, 0, 0, 0};
  eng::Vec3 rightHandDefaultPos{0}, leftHandDefaultPos{0};
  eng::Quat rightHandDefaulRot3{1, 0, 0, 0}, leftHandDefaulRot3{1, 0, 0, 0};
  eng::Vec3 rightHandDefaultPos3{0}, leftHandDefaultPos3{0};
  eng::Quat rightHandDefaulRot5{1, 0, 0, 0}, leftHandDefaulRot5{1, 0, 0, 0};
  eng::Vec3 rightHandDefaultPos5{0}, leftHandDefaultPos5{0};
};

}  // namespace game
