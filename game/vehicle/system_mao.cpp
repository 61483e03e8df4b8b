// Driver hands on the steering wheel (see system_mao.h).
#include "game/vehicle/system_mao.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/math/rotation.h"
#include "game/vehicle/ko_vehicle_controller.h"

namespace game {

namespace {

using eng::GameObject;
using eng::Quat;
using eng::Vec3;

constexpr float kDegreesPerTurn = 360;
// How far a hand's goal slides across the rim per degree of wrist angle, m.
constexpr float kWristSlide = 0.0013f;
// How far an outer grip point slides per degree of wrist angle, m.
constexpr float kOuterGripSlide = 0.0016f;
// A hand that grips again at its third point sits this far up the rim from it, m.
constexpr float kRegripOffset = 0.078f;

// Builds a rotation from Euler angles in degrees; the hand code multiplies it onto a recorded or
// current rotation, so the angles are an extra turn on top of that pose.
Quat E(float x, float y, float z) {
  return eng::math::fromEuler({x, y, z});
}

// Moves `hand` towards `goal` (world position and rotation) by t, clamped to 0..1.
void moveTowardsGoal(GameObject& hand, const GameObject& goal, float t) {
  eng::Transform& h = hand.transform();
  h.setPosition(eng::math::lerp(h.position(), goal.transform().position(), t));
  h.setRotation(eng::math::nlerp(h.rotation(), goal.transform().rotation(), t));
}

// Places `hand` between two grip points by t (world), clamped to 0..1.
void placeBetween(GameObject& hand, const GameObject& from, const GameObject& to, float t) {
  const eng::Transform &a = from.transform(), &b = to.transform();
  hand.transform().setPosition(eng::math::lerp(a.position(), b.position(), t));
  hand.transform().setRotation(eng::math::nlerp(a.rotation(), b.rotation(), t));
}

// Sets the pose relative to the parent. Where the parent is the steering wheel, the hand keeps its
// place on the rim while the wheel turns.
void setLocalPose(GameObject& o, Quat rotation, Vec3 position) {
  o.transform().setLocalRotation(rotation);
  o.transform().setLocalPosition(position);
}

}  // namespace

// The recorded default poses and the two private flags are not visited; awake() takes the poses
// again from the scene objects.
void System_Mao::visit(eng::FieldVisitor& v) {
  using eng::field;
  field(v, "anim", anim);
  field(v, "ikWeightLeft1", ikWeightLeft1);
  field(v, "ikWeightRight1", ikWeightRight1);
  field(v, "leftIkTarget", leftIkTarget);
  field(v, "leftIkTarget2", leftIkTarget2);
  field(v, "leftIkTarget3", leftIkTarget3);
  field(v, "leftIkTarget4", leftIkTarget4);
  field(v, "leftIkTarget5", leftIkTarget5);
  field(v, "rightIkTarget", rightIkTarget);
  field(v, "rightIkTarget2", rightIkTarget2);
  field(v, "rightIkTarget3", rightIkTarget3);
  field(v, "rightIkTarget4", rightIkTarget4);
  field(v, "rightIkTarget5", rightIkTarget5);
  field(v, "hintLeft", hintLeft);
  field(v, "hintRight", hintRight);
  field(v, "steerangle", steerangle);
  field(v, "rightHandAngle", rightHandAngle);
  field(v, "leftHandAngle", leftHandAngle);
  field(v, "test", test);
}

// An animator assigned beforehand is kept. The default poses have to be read before placeHands()
// first moves the goals, or a moved pose would become the base of every later one.
void System_Mao::awake() {
  if (!anim) anim = gameObject()->getComponent<eng::Animator>();
  recordDefaults();
}

// An unset object is skipped and its default stays at identity rotation and zero position.
void System_Mao::recordDefaults() {
  auto record = [](const eng::Handle<GameObject>& o, Quat& rot, Vec3& pos) {
    if (GameObject* g = o.get()) {
      rot = g->transform().localRotation();
      pos = g->transform().localPosition();
    }
  };
  record(rightIkTarget, rightHandDefaulRot, rightHandDefaultPos);
  record(leftIkTarget, leftHandDefaulRot, leftHandDefaultPos);
  record(rightIkTarget3, rightHandDefaulRot3, rightHandDefaultPos3);
  record(leftIkTarget3, leftHandDefaulRot3, leftHandDefaultPos3);
  record(rightIkTarget5, rightHandDefaulRot5, rightHandDefaultPos5);
  record(leftIkTarget5, leftHandDefaulRot5, leftHandDefaultPos5);
  // Stays false while neither hand has its first goal, so update() tries again each frame. Once
  // one goal is found nothing is recorded again, so all grip points must be assigned by then.
  defaultsRecorded_ = rightIkTarget || leftIkTarget;
}

KoVehicleController* System_Mao::findVehicle() const {
  return gameObject()->getComponentInParent<KoVehicleController>();
}

float System_Mao::wheelAngle(const KoVehicleController& vehicle) {
  // With 1.5 turns to full lock, a fraction of 0.5 gives 0.5 * 1.5 * 360 = 270 degrees; full lock
  // would give 540 and is limited to 340.
  const float turn =
      vehicle.angleVolantIntern * vehicle._steeringWheel.numberOfTurns * kDegreesPerTurn;
  return std::clamp(turn, -kMaxSteerAngle, kMaxSteerAngle);
}

void System_Mao::update() {
  const KoVehicleController* vehicle = findVehicle();
  // onAnimatorIK() reads this flag, so without a vehicle the hands are left to the animation and
  // the goals stay where they were.
  hasVehicle_ = vehicle != nullptr;
  if (!vehicle) return;
  if (!defaultsRecorded_) recordDefaults();
  placeHands(wheelAngle(*vehicle));
}

void System_Mao::setOpen(const char* flag, bool open) {
  if (eng::Animator* a = anim.get()) a->setBool(flag, open);
}

// Each call starts from the recorded base pose and then applies the stages in order of angle. A
// later stage overrides or blends from the result of an earlier one, so the order of the ifs
// matters.
void System_Mao::placeHands(float theta) {
  using eng::math::clamp;
  theta = clamp(theta, -kMaxSteerAngle, kMaxSteerAngle);
  steerangle = theta;

  // Right hand.
  if (GameObject* r = rightIkTarget.get()) {
    GameObject* r2 = rightIkTarget2.get();
    GameObject* r3 = rightIkTarget3.get();
    GameObject* r4 = rightIkTarget4.get();
    GameObject* r5 = rightIkTarget5.get();
    // Base grip: the wrist turns as the wheel leaves the hand's comfortable range.
    const float a = clamp((theta < -190 ? -280.0f : -40.0f) - theta, 0, 60);
    // The angle is 0 at -40, reaches 60 at -100 and holds until -190. Beyond that the second
    // offset applies: 0 down to -280, then up to 60 again at -340.
    rightHandAngle = a;
    setLocalPose(*r, rightHandDefaulRot * E(-a, 0, a / 2),
                 rightHandDefaultPos + Vec3(-kWristSlide * a, 0, 0));
    // Turning right the hand slides back up the rim to its third point and grips there.
    bool open = false;
    if (theta > 60) {
      // The blend runs from 0 at 60 degrees to 1 at 90, so the hand arrives at the second point
      // just as the next stage begins there.
      if (r2) moveTowardsGoal(*r, *r2, theta / 30 - 2);
      open = true;
    }
    if (theta > 90 && r2 && r3) placeBetween(*r, *r2, *r3, theta / 30 - 3);
    if (theta > 110) {
      open = false;
      if (r3)
        setLocalPose(*r, r3->transform().localRotation() * E(-60, 0, 30),
                     r3->transform().localPosition() + Vec3(0, 0, kRegripOffset));
    }
    // Turning left it lets go and reaches over to its fourth and fifth points.
    if (theta < -110) {
      open = true;
      // Starts at 0.2 just past -110 and is complete at -150.
      if (r4) moveTowardsGoal(*r, *r4, theta / -50 - 2);
    }
    // Blends from the fourth point, already reached at -150, to the fifth, reached at -200.
    if (theta < -150 && r5) moveTowardsGoal(*r, *r5, theta / -50 - 3);
    if (theta < -190) {
      open = false;
      if (r5)
        setLocalPose(*r5, rightHandDefaulRot5 * E(-a, 0, a / 2),
                     rightHandDefaultPos5 + Vec3(0, 0, -kOuterGripSlide * a));
    }
    if (theta > 200) {
      // Unwinds the wrist from -60 at 200 degrees to 0 at 260. At 200 it gives a turn of (-60, 0,
      // 30) and an offset of 0.0013 * 60 = 0.078, which equals the regrip pose above, so the hand
      // does not jump while the third point is at its recorded pose.
      const float e = clamp(theta - 260, -60, 0);
      rightHandAngle = e;
      setLocalPose(*r, rightHandDefaulRot3 * E(e, 0, -e / 2),
                   rightHandDefaultPos3 + Vec3(0, 0, -kWristSlide * e));
    }
    setOpen("rightOpen", open);
  }

  // Left hand: the mirror image, with the turn's sign swapped.
  if (GameObject* l = leftIkTarget.get()) {
    GameObject* l2 = leftIkTarget2.get();
    GameObject* l3 = leftIkTarget3.get();
    GameObject* l4 = leftIkTarget4.get();
    GameObject* l5 = leftIkTarget5.get();
    // At 100 degrees this is 60, and it holds until 190; past that it is 0 up to 280 and reaches
    // 60 again at 340.
    const float b = clamp(theta + (theta > 190 ? -280.0f : -40.0f), 0, 60);
    leftHandAngle = b;
    setLocalPose(*l, leftHandDefaulRot * E(-b, 0, -b / 2),
                 leftHandDefaultPos + Vec3(kWristSlide * b, 0, 0));
    bool open = false;
    if (theta < -60) {
      // The divisor is negative because the angle is: -75 / -30 - 2 = 0.5, halfway to the second
      // point.
      if (l2) moveTowardsGoal(*l, *l2, theta / -30 - 2);
      open = true;
    }
    if (theta < -90 && l2 && l3) placeBetween(*l, *l2, *l3, theta / -30 - 3);
    if (theta < -110) {
      open = false;
      if (l3)
        setLocalPose(*l, l3->transform().localRotation() * E(-60, 0, -30),
                     l3->transform().localPosition() + Vec3(0, 0, kRegripOffset));
    }
    if (theta > 110) {
      open = true;
      if (l4) moveTowardsGoal(*l, *l4, theta / 50 - 2);
    }
    if (theta > 150 && l5) moveTowardsGoal(*l, *l5, theta / 50 - 3);
    if (theta > 190) {
      open = false;
      if (l5)
        setLocalPose(*l5, leftHandDefaulRot5 * E(-b, 0, -b / 2),
                     leftHandDefaultPos5 + Vec3(0, 0, -kOuterGripSlide * b));
    }
    if (theta < -200) {
      // Falls from 60 at -200 to 0 at -260. It is kept positive here, while the right hand's
      // counterpart is negative, hence the different signs in the two poses.
      const float m = clamp(theta + 260, 0, 60);
      leftHandAngle = m;
      setLocalPose(*l, leftHandDefaulRot3 * E(-m, 0, -m / 2),
                   leftHandDefaultPos3 + Vec3(0, 0, kWristSlide * m));
    }
    setOpen("leftOpen", open);
  }
}

void System_Mao::onAnimatorIK(int /*layer*/) {
  eng::Animator* a = anim.get();
  // Relies on update() having run, since that is what sets hasVehicle_ and moves the goals.
  if (!a || !hasVehicle_) return;
  using eng::AvatarIKGoal;
  using eng::AvatarIKHint;
  // Elbow and hand are handled separately, so a hand without a hint object still reaches its goal.
  // Positions and rotations go to the animator in world space.
  auto feed = [&](AvatarIKGoal goal, AvatarIKHint hint, const eng::Handle<GameObject>& target,
                  const eng::Handle<GameObject>& elbow, float weight) {
    if (GameObject* e = elbow.get()) {
      a->setIKHintPositionWeight(hint, weight);
      a->setIKHintPosition(hint, e->transform().position());
    }
    if (GameObject* t = target.get()) {
      a->setIKPositionWeight(goal, weight);
      a->setIKRotationWeight(goal, weight);
      a->setIKPosition(goal, t->transform().position());
      a->setIKRotation(goal, t->transform().rotation());
    }
  };
  feed(AvatarIKGoal::LeftHand, AvatarIKHint::LeftElbow, leftIkTarget, hintLeft, ikWeightLeft1);
  feed(AvatarIKGoal::RightHand, AvatarIKHint::RightElbow, rightIkTarget, hintRight, ikWeightRight1);
}

}  // namespace game
