#pragma once
// The placement of a game object: local position, rotation and scale relative to its parent.
// World values are derived from the parent chain when first asked for and kept until this
// transform or an ancestor changes (a write drops the kept values of the whole subtree).
// Angles are degrees; Euler angles apply z, then x, then y and read back in [0, 360).
#include <cstddef>
#include <string_view>

#include "engine/math/types.h"

namespace eng {

class GameObject;

enum class Space { World, Self };

class Transform {
 public:
  explicit Transform(GameObject* owner) : owner_(owner) {}

  GameObject* gameObject() const { return owner_; }
  Transform* parent() const;
  Transform* root();
  int childCount() const;
  Transform* getChild(int index) const;
  // Path of child names ("Canvas/Default/JoystickM"); finds inactive children too.
  Transform* find(std::string_view path) const;

  // Local values.
  Vec3 localPosition() const { return localPosition_; }
  void setLocalPosition(const Vec3& p);
  Quat localRotation() const { return localRotation_; }
  void setLocalRotation(const Quat& q);
  Vec3 localEulerAngles() const;
  void setLocalEulerAngles(const Vec3& degrees);
  Vec3 localScale() const { return localScale_; }
  void setLocalScale(const Vec3& s);

  // World values.
  Vec3 position() const;
  void setPosition(const Vec3& p);
  Quat rotation() const;
  void setRotation(const Quat& q);
  Vec3 eulerAngles() const;
  void setEulerAngles(const Vec3& degrees);
  // World scale as far as it can be expressed as a vector (exact without skewed parents).
  Vec3 lossyScale() const;
  void setPositionAndRotation(const Vec3& p, const Quat& q);

  Vec3 forward() const;
  Vec3 right() const;
  Vec3 up() const;
  void setForward(const Vec3& direction);
  void setUp(const Vec3& direction);

  Mat4 localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const;
  Vec3 transformPoint(const Vec3& p) const;
  Vec3 inverseTransformPoint(const Vec3& p) const;
  // Directions ignore scale; vectors are affected by scale.
  Vec3 transformDirection(const Vec3& d) const;
  Vec3 inverseTransformDirection(const Vec3& d) const;
  Vec3 transformVector(const Vec3& v) const;
  Vec3 inverseTransformVector(const Vec3& v) const;

  // Re-parent; with worldPositionStays the world pose is kept, otherwise the local one.
  // A null parent moves the object to the scene root.
  void setParent(Transform* parent, bool worldPositionStays = true);
  void setParent(GameObject* parent, bool worldPositionStays = true);
  void setParent(std::nullptr_t, bool worldPositionStays = true) {
    setParent(static_cast<Transform*>(nullptr), worldPositionStays);
  }
  int siblingIndex() const;
  void setSiblingIndex(int index);
  bool isChildOf(const Transform* other) const;

  void lookAt(const Vec3& worldTarget, const Vec3& worldUp = Vec3(0, 1, 0));
  void lookAt(const Transform& target, const Vec3& worldUp = Vec3(0, 1, 0));
  void rotate(const Vec3& eulerDegrees, Space space = Space::Self);
  void rotate(const Vec3& axis, float degrees, Space space = Space::Self);
  void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void translate(const Vec3& translation, Space space = Space::Self);

  // Bumped by every write to this transform or any ancestor; the physics and renderer use it
  // to notice moved objects cheaply.
  uint64_t version() const;
  // The same for the part of the chain below `ancestor` (this object up to, not including,
  // it): unchanged while only `ancestor` and the objects above it move. Without `ancestor`
  // among the parents, the whole chain counts.
  uint64_t versionBelow(const Transform* ancestor) const;

 private:
  friend class SceneBuilder;
  friend class Scene;
  // World values kept between writes, one bit each. Any kept value implies a kept version,
  // and a kept version implies the parent's kept version: so a transform that keeps nothing
  // has no descendant that keeps anything, and dropping stops there.
  enum Cached : uint8_t {
    kVersion = 1 << 0,
    kMatrix = 1 << 1,
    kInverse = 1 << 2,
    kPosition = 1 << 3,
    kRotation = 1 << 4,
    kScale = 1 << 5,
  };
  void touch();
  // A local value changed: the kept world values of this subtree are stale.
  void dropCached();
  // The parent changed (or the subtree was assembled without writes): drop every kept value
  // in the subtree without relying on the parent's state.
  void dropCachedTree();
  GameObject* owner_;
  Vec3 localPosition_{0, 0, 0};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  uint64_t localVersion_ = 1;
  mutable uint8_t cached_ = 0;
  mutable uint64_t worldVersion_ = 0;
  mutable Mat4 localToWorld_{1.0f};
  mutable Mat4 worldToLocal_{1.0f};
  mutable Vec3 worldPosition_{0, 0, 0};
  mutable Quat worldRotation_{1, 0, 0, 0};
  mutable Vec3 worldScale_{1, 1, 1};
};

}  // namespace eng
