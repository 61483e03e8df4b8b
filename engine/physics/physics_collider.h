#pragma once
// A collider of the physics world: one shape with a pose, a layer, a material, and the
// enabled and trigger flags. Attached to a body, a solid collider becomes part of that body's
// compound shape; a trigger attached to a body follows it as its own volume. A collider
// without a body is static and follows the pose it is given (moving it teleports it).
//
// Thin owner objects (the collider components) hold one of these and forward their settings;
// every setter takes effect at once and is safe at any time outside a physics step.
#include <cstdint>
#include <memory>
#include <string>

#include "engine/physics/physic_material.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/shape_desc.h"

class btCollisionObject;

namespace eng {

class PhysicsWorld;
class PhysicsBody;
class ColliderShape;

class PhysicsCollider {
 public:
  // `pose` is in world space (no body yet). `name` appears in log messages.
  PhysicsCollider(PhysicsWorld& world, const ShapeDesc& shape, const RigidPose& pose = {},
                  std::string name = {});
  ~PhysicsCollider();  // pairs it was in report exit
  PhysicsCollider(const PhysicsCollider&) = delete;
  PhysicsCollider& operator=(const PhysicsCollider&) = delete;

  PhysicsWorld* world() const { return world_; }
  ColliderId id() const { return id_; }
  const std::string& name() const { return name_; }

  void setShape(const ShapeDesc& shape);
  const ShapeDesc& shapeDesc() const { return desc_; }
  bool hasValidShape() const;

  // A disabled collider is out of the world: no contacts, no queries; its pairs report exit.
  void setEnabled(bool enabled);
  bool enabled() const { return enabled_; }
  // Switching the flag ends the collider's current pairs (exit) and starts new ones of the
  // new kind from the next step.
  void setTrigger(bool trigger);
  bool isTrigger() const { return trigger_; }
  void setLayer(int layer);  // 0 … 31
  int layer() const { return layer_; }
  void setMaterial(std::shared_ptr<const PhysicMaterial> material);
  const std::shared_ptr<const PhysicMaterial>& material() const { return material_; }

  // Pose relative to the attached body's object frame, or in world space without a body.
  void setPose(const RigidPose& pose);
  const RigidPose& pose() const { return pose_; }
  RigidPose worldPose() const;

  // Attaches to a body (its pose is then read in the body's frame) or, with null, detaches
  // and stays where it is in the world.
  void attach(PhysicsBody* body);
  // Attaches (or detaches, with null) and places the collider at `pose` in the new frame.
  void attach(PhysicsBody* body, const RigidPose& pose);
  PhysicsBody* attachedBody() const { return body_; }

  // World-space bounding box of the shape (zero box when disabled or invalid).
  Bounds bounds() const;

  // Owner's value, copied into events and query results (0 when unset).
  void setUserData(uint64_t value) { userData_ = value; }
  uint64_t userData() const { return userData_; }

 private:
  friend class PhysicsWorld;
  friend class PhysicsBody;
  friend class WheelVehicle;

  enum class Placement { None, Compound, Standalone };
  Placement wantedPlacement() const;
  // Puts the collider where its flags say (out of the world, in its body, or standalone).
  void place();
  void leaveWorld(bool reportExits);
  void updateStandaloneTransform();
  void worldDestroyed();
  btCollisionObject* standaloneObject() const { return object_.get(); }

  PhysicsWorld* world_;
  ColliderId id_;
  std::string name_;
  ShapeDesc desc_;
  std::unique_ptr<ColliderShape> shape_;
  RigidPose pose_;
  bool enabled_ = true;
  bool trigger_ = false;
  int layer_ = 0;
  std::shared_ptr<const PhysicMaterial> material_;
  PhysicsBody* body_ = nullptr;
  uint64_t userData_ = 0;

  Placement placement_ = Placement::None;
  std::unique_ptr<btCollisionObject> object_;  // while standalone
  int childIndex_ = -1;                        // while in the body's compound
  uint64_t movedStep_ = 0;                     // step index of the last teleport
};

}  // namespace eng
