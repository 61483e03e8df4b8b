/*
 * Stores each object's placement as local values and derives world values lazily along the parent
 * chain. A setter for a world value converts it into the parent's space and goes through a local
 * setter, which ends in touch: that stamps a new version and drops the kept world values of the
 * subtree. The next getter recomputes what it needs and sets its bit in cached_. The hierarchy
 * itself lives in GameObject and Scene, so parent and child lookups go through owner_, and
 * re-parenting moves the owning pointer between their lists.
 */
#include "engine/core/transform.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/math/rotation.h"

namespace eng {
namespace {
// Shared by all transforms and only ever increased, so a new stamp is larger than every earlier
// one and the maximum along a chain changes whenever a member is written.
uint64_t gTransformClock = 1;
}

Transform* Transform::parent() const {
  return owner_->parent_ ? &owner_->parent_->transform_ : nullptr;
}
Transform* Transform::root() {
  return &owner_->root()->transform_;
}
int Transform::childCount() const {
  return static_cast<int>(owner_->children_.size());
}
Transform* Transform::getChild(int index) const {
  GameObject* c = owner_->child(static_cast<size_t>(index));
  return c ? &c->transform_ : nullptr;
}
Transform* Transform::find(std::string_view path) const {
  GameObject* o = owner_->find(path);
  return o ? &o->transform_ : nullptr;
}

// Must follow every write to a local field; without it the getters keep returning old world values
// and version() does not move.
void Transform::touch() {
  localVersion_ = ++gTransformClock;
  dropCached();
}

void Transform::dropCached() {
  // Nothing kept here means nothing kept below (see Cached).
  if (cached_ == 0) return;
  cached_ = 0;
  for (const auto& c : owner_->children_) c->transform_.dropCached();
}

void Transform::dropCachedTree() {
  cached_ = 0;
  for (const auto& c : owner_->children_) c->transform_.dropCachedTree();
}

// The largest local version from here to the root. With 5 here and 7 on the parent it is 7; a
// write here then stamps a number above 7, so the result changes. Asking the parent through
// version() also marks the parent's version as kept, which dropCached relies on.
uint64_t Transform::version() const {
  if (!(cached_ & kVersion)) {
    const Transform* p = parent();
    worldVersion_ = p ? std::max(localVersion_, p->version()) : localVersion_;
    cached_ |= kVersion;
  }
  return worldVersion_;
}

// Walks the chain without using kept values. Passing this transform itself gives 0, since no part
// of the chain lies below it.
uint64_t Transform::versionBelow(const Transform* ancestor) const {
  uint64_t v = 0;
  for (const Transform* t = this; t; t = t->parent()) {
    if (t == ancestor) return v;
    v = std::max(v, t->localVersion_);
  }
  return v;
}

void Transform::setLocalPosition(const Vec3& p) {
  localPosition_ = p;
  touch();
}
void Transform::setLocalRotation(const Quat& q) {
  // Kept at unit length so that rounding from repeated rotations does not build up into a scaling
  // in the matrix.
  localRotation_ = glm::normalize(q);
  touch();
}
Vec3 Transform::localEulerAngles() const {
  return math::toEuler(localRotation_);
}
void Transform::setLocalEulerAngles(const Vec3& degrees) {
  setLocalRotation(math::fromEuler(degrees));
}
void Transform::setLocalScale(const Vec3& s) {
  localScale_ = s;
  touch();
}

// Every kept world value is computed exactly as the parent chain would give it on demand
// (the same operations in the same order), so keeping them changes no result.

Mat4 Transform::localToWorldMatrix() const {
  if (!(cached_ & kMatrix)) {
    version();  // keeps the chain's versions, which every kept value relies on
    // Applied right to left: scale, then rotate, then move, so the object's own scale and rotation
    // do not affect its local position.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    const Transform* p = parent();
    localToWorld_ = p ? p->localToWorldMatrix() * local : local;
    cached_ |= kMatrix;
  }
  return localToWorld_;
}
Mat4 Transform::worldToLocalMatrix() const {
  if (!(cached_ & kInverse)) {
    // A general inverse: scaled and skewed chains are allowed.
    worldToLocal_ = glm::inverse(localToWorldMatrix());
    cached_ |= kInverse;
  }
  return worldToLocal_;
}

Vec3 Transform::position() const {
  if (!(cached_ & kPosition)) {
    version();
    const Transform* p = parent();
    worldPosition_ = p ? p->transformPoint(localPosition_) : localPosition_;
    cached_ |= kPosition;
  }
  return worldPosition_;
}
void Transform::setPosition(const Vec3& pos) {
  const Transform* p = parent();
  setLocalPosition(p ? p->inverseTransformPoint(pos) : pos);
}
Quat Transform::rotation() const {
  if (!(cached_ & kRotation)) {
    version();
    // Innermost first: the product's rounding is that of the walk from this object up.
    Quat q = localRotation_;
    for (const Transform* p = parent(); p; p = p->parent()) q = p->localRotation_ * q;
    worldRotation_ = q;
    cached_ |= kRotation;
  }
  return worldRotation_;
}
void Transform::setRotation(const Quat& q) {
  const Transform* p = parent();
  // World rotation is parent * local, so local is inverse(parent) * world.
  setLocalRotation(p ? glm::inverse(p->rotation()) * q : q);
}
void Transform::setPositionAndRotation(const Vec3& p, const Quat& q) {
  setPosition(p);
  setRotation(q);
}
Vec3 Transform::eulerAngles() const {
  return math::toEuler(rotation());
}
void Transform::setEulerAngles(const Vec3& degrees) {
  setRotation(math::fromEuler(degrees));
}
Vec3 Transform::lossyScale() const {
  if (!(cached_ & kScale)) {
    version();
    // A component-wise product that ignores the rotations between the levels, hence inexact when a
    // rotated child sits under a non-uniformly scaled parent.
    Vec3 s = localScale_;
    for (const Transform* p = parent(); p; p = p->parent()) s *= p->localScale_;
    worldScale_ = s;
    cached_ |= kScale;
  }
  return worldScale_;
}

Vec3 Transform::forward() const {
  return rotation() * Vec3(0, 0, 1);
}
Vec3 Transform::right() const {
  return rotation() * Vec3(1, 0, 0);
}
Vec3 Transform::up() const {
  return rotation() * Vec3(0, 1, 0);
}
void Transform::setForward(const Vec3& d) {
  setRotation(math::lookRotation(d, Vec3(0, 1, 0)));
}
void Transform::setUp(const Vec3& d) {
  // Built from the world up axis alone, so the previous heading is replaced, not kept.
  setRotation(math::fromToRotation(Vec3(0, 1, 0), d));
}

Vec3 Transform::transformPoint(const Vec3& p) const {
  // w = 1 lets the matrix's translation apply; transformVector uses w = 0 to leave it out.
  return Vec3(localToWorldMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::inverseTransformPoint(const Vec3& p) const {
  return Vec3(worldToLocalMatrix() * Vec4(p, 1.0f));
}
Vec3 Transform::transformDirection(const Vec3& d) const {
  return rotation() * d;
}
Vec3 Transform::inverseTransformDirection(const Vec3& d) const {
  return glm::inverse(rotation()) * d;
}
Vec3 Transform::transformVector(const Vec3& v) const {
  return Vec3(localToWorldMatrix() * Vec4(v, 0.0f));
}
Vec3 Transform::inverseTransformVector(const Vec3& v) const {
  return Vec3(worldToLocalMatrix() * Vec4(v, 0.0f));
}

void Transform::setParent(GameObject* parent, bool worldPositionStays) {
  setParent(parent ? &parent->transform_ : nullptr, worldPositionStays);
}

// Moves ownership of the object from its present list to the end of the new parent's children or
// of the scene roots. Nothing happens when the parent is unchanged, the move would form a cycle,
// or the object has no scene.
void Transform::setParent(Transform* newParent, bool worldPositionStays) {
  GameObject* self = owner_;
  GameObject* target = newParent ? newParent->owner_ : nullptr;
  if (target == self->parent_) return;
  // Refuse cycles: an object cannot become a child of its own descendant.
  for (GameObject* o = target; o; o = o->parent_)
    if (o == self) return;
  // Read before detaching, while the old parent chain still defines the world pose.
  Vec3 worldPos = position();
  Quat worldRot = rotation();
  Vec3 worldScale = lossyScale();
  Scene* scene = self->scene_;
  if (!scene) return;
  std::unique_ptr<GameObject> owned = scene->detach(self);
  if (!owned) return;
  if (target) {
    owned->parent_ = target;
    target->children_.push_back(std::move(owned));
  } else {
    owned->parent_ = nullptr;
    scene->roots_.push_back(std::move(owned));
  }
  // Objects below this one move along to the target's scene.
  if (target && target->scene_ != scene) self->setSceneRecursive(target->scene_);
  if (worldPositionStays) {
    setPosition(worldPos);
    setRotation(worldRot);
    Vec3 parentScale = target ? target->transform_.lossyScale() : Vec3(1);
    // Divides out the parent's scale per axis: world 2 under a parent scale of 4 gives local 0.5.
    // An axis where the parent's scale is 0 takes the world value as it is, which avoids a
    // division by zero.
    localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : worldScale.x,
                       parentScale.y != 0 ? worldScale.y / parentScale.y : worldScale.y,
                       parentScale.z != 0 ? worldScale.z / parentScale.z : worldScale.z);
  }
  // Needed in both cases: the scale above was written directly, and with the local pose kept
  // nothing else has marked the world values as stale.
  touch();
  // A root has no parent to switch it off, so it counts as having an active one.
  self->updateActiveInHierarchy(target ? target->activeInHierarchy_ : true);
  scene->markDirty();
}

int Transform::siblingIndex() const {
  Scene* scene = owner_->scene_;
  if (!scene) return 0;
  auto& list = scene->siblingsOf(owner_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == owner_) return static_cast<int>(i);
  return 0;
}

// The index is the final position: moving A to 2 in A B C D leaves B C D after the erase and gives
// B C A D. Out-of-range values go to the nearest end.
void Transform::setSiblingIndex(int index) {
  Scene* scene = owner_->scene_;
  if (!scene) return;
  auto& list = scene->siblingsOf(owner_);
  int from = siblingIndex();
  index = std::clamp(index, 0, static_cast<int>(list.size()) - 1);
  // Taken out before the erase, because erasing an entry that still owns the object would destroy
  // it.
  auto item = std::move(list[from]);
  list.erase(list.begin() + from);
  list.insert(list.begin() + index, std::move(item));
  scene->markDirty();
}

bool Transform::isChildOf(const Transform* other) const {
  for (const Transform* t = this; t; t = t->parent())
    if (t == other) return true;
  return false;
}

void Transform::lookAt(const Vec3& target, const Vec3& worldUp) {
  Vec3 d = target - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays as it is.
  if (glm::dot(d, d) < 1e-12f) return;
  setRotation(math::lookRotation(d, worldUp));
}
void Transform::lookAt(const Transform& target, const Vec3& worldUp) {
  lookAt(target.position(), worldUp);
}
// Self multiplies on the right, turning about the object's own axes; World multiplies on the left
// of the world rotation, turning about the world's axes.
void Transform::rotate(const Vec3& eulerDegrees, Space space) {
  Quat q = math::fromEuler(eulerDegrees);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}
void Transform::rotate(const Vec3& axis, float degrees, Space space) {
  Quat q = math::angleAxis(degrees, axis);
  if (space == Space::Self)
    setLocalRotation(localRotation_ * q);
  else
    setRotation(q * rotation());
}
// Swings the offset from the point by q and turns the object by the same q, so it keeps its
// bearing to the point.
void Transform::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
  Quat q = math::angleAxis(degrees, axis);
  setPosition(point + q * (position() - point));
  setRotation(q * rotation());
}
// Self turns t by the world rotation but does not scale it: under a parent scaled by 2, a move of
// 1 covers one world unit and changes the local position by 0.5.
void Transform::translate(const Vec3& t, Space space) {
  if (space == Space::Self)
    setPosition(position() + transformDirection(t));
  else
    setPosition(position() + t);
}

}  // namespace eng
