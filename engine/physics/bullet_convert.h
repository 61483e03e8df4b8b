#pragma once
// Conversions between engine values and Bullet's. Internal to engine/physics. Both libraries
// use the same quaternion and cross-product algebra, so no axis or handedness change is needed.
#include <btBulletDynamicsCommon.h>

#include "engine/physics/physics_types.h"

namespace eng::bt {

inline btVector3 toBt(Vec3 v) {
  return btVector3(v.x, v.y, v.z);
}
inline Vec3 fromBt(const btVector3& v) {
  return Vec3(v.x(), v.y(), v.z());
}
inline btQuaternion toBt(Quat q) {
  return btQuaternion(q.x, q.y, q.z, q.w);
}
inline Quat fromBt(const btQuaternion& q) {
  return Quat(q.w(), q.x(), q.y(), q.z());
}
inline btTransform toBt(const RigidPose& p) {
  return btTransform(toBt(p.rotation), toBt(p.position));
}
inline RigidPose fromBt(const btTransform& t) {
  return {fromBt(t.getOrigin()), glm::normalize(fromBt(t.getRotation()))};
}

}  // namespace eng::bt
