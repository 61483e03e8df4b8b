#pragma once
// The 2D world on Box2D 2.4, stepped with the 3D world's fixed step. 2D objects live in the
// x-y plane of their transforms; a 2D body's angle is its object's local z angle (degrees,
// counter-clockwise positive, as Box2D's radians). Trigger enter and exit are recorded
// during the step (or when a collider leaves) and delivered to the components.
#include <memory>
#include <vector>

class b2World;
class b2Body;

namespace eng {

class Rigidbody2D;
class Collider2D;
class ContactRecorder2D;

class Physics2DWorld {
 public:
  Physics2DWorld();
  ~Physics2DWorld();
  Physics2DWorld(const Physics2DWorld&) = delete;
  Physics2DWorld& operator=(const Physics2DWorld&) = delete;

  b2World& world() { return *world_; }
  void add(Rigidbody2D* b);
  void remove(Rigidbody2D* b);
  void add(Collider2D* c);
  void remove(Collider2D* c);

  void step(float dt);
  void writePoses();
  // Delivers the trigger events recorded since the last delivery.
  void deliverEvents();

 private:
  std::unique_ptr<b2World> world_;
  std::unique_ptr<ContactRecorder2D> recorder_;
  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
};

}  // namespace eng
