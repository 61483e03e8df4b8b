#pragma once
// A 2D rigid body (Box2D): the prize wheel's body turns its object about local z. Angular
// velocity is in degrees per second, counter-clockwise positive; drag follows the same
// 1 / (1 + drag·dt) rule as 3D bodies. Inertia comes from the attached 2D colliders, or,
// without any, is that of a uniform disc of 1 m radius ("inertia" overrides both, kg·m²).
#include "engine/core/component.h"
#include "engine/core/reflection.h"
#include "engine/math/types.h"

class b2Body;

namespace eng {

enum class ForceMode2D { Force = 0, Impulse = 1 };
enum RigidbodyConstraints2D : int {
  FreezeNone2D = 0,
  FreezePositionX2D = 1,
  FreezePositionY2D = 2,
  FreezeRotation2D = 4,
  FreezePosition2D = 3,
  FreezeAll2D = 7,
};

class Rigidbody2D : public Component {
  ENG_COMPONENT(Rigidbody2D, Component)

 public:
  float mass = 1.0f;          // kg
  float drag = 0.0f;          // 1/s
  float angularDrag = 0.05f;  // 1/s
  float gravityScale = 1.0f;
  float inertia = 0.0f;  // kg·m²; 0: from the colliders
  int constraints = 0;   // RigidbodyConstraints2D
  bool isKinematic = false;

  float angularVelocity() const;  // deg/s
  void setAngularVelocity(float degreesPerSecond);
  Vec2 velocity() const;
  void setVelocity(Vec2 v);
  void addTorque(float torque, ForceMode2D mode = ForceMode2D::Force);  // N·m, counter-clockwise
  void addForce(Vec2 force, ForceMode2D mode = ForceMode2D::Force);
  float rotation() const;  // degrees

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;

  // 2D world side.
  b2Body* body() const { return body_; }
  void beforeStep(float dt);
  void afterStep();
  void updateMass();

 private:
  b2Body* body_ = nullptr;
  uint64_t seenVersion_ = 0;
};

}  // namespace eng
