/*
 * Finds the scene's colliders and wheels afresh on each render while the view is on, and queues
 * debug shapes for them. Wheels are skipped in the collider pass, as the second pass draws them in
 * more detail.
 */
#include "engine/app/physics_debug_view.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/physics/collider.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/debug_draw.h"

namespace eng {

void PhysicsDebugView::beginFrame(float) {
  if (Input::getKeyDown(KeyCode::F3)) enabled = !enabled;
}

void PhysicsDebugView::render(Scene& scene) {
  if (!enabled) return;
  // Static so that the vectors keep their capacity between frames; the pointers themselves are not
  // reused.
  static std::vector<WheelCollider*> wheels;
  static std::vector<Collider*> colliders;
  wheels.clear();
  colliders.clear();
  scene.findObjectsOfType(wheels);
  scene.findObjectsOfType(colliders);
  for (Collider* c : colliders) {
    if (!c->enabled() || dynamic_cast<WheelCollider*>(c)) continue;
    Bounds b = c->bounds();
    // Triggers are drawn blue, other colliders green.
    DebugDraw::box(b.center, b.extents, Quat(1, 0, 0, 0),
                   c->isTrigger() ? Color{0.2f, 0.6f, 1, 1} : Color{0.3f, 1, 0.3f, 1});
  }
  for (WheelCollider* w : wheels) {
    if (!w->isActiveAndEnabled()) continue;
    Transform& t = w->transform();
    Vec3 top = t.position();
    Vec3 down = -t.up();
    DebugDraw::line(top, top + down * (w->suspensionDistance + w->radius), Color::yellow, 0, false);
    Vec3 p;
    Quat q;
    w->getWorldPose(p, q);
    DebugDraw::sphere(p, w->radius, Color::white);
    WheelHit hit;
    if (w->getGroundHit(hit)) {
      DebugDraw::ray(hit.point, hit.normal, Color::green, 0, false);
      // The slip's sign shows too: a negative one flips the line against forwardDir.
      DebugDraw::ray(hit.point, hit.forwardDir * hit.forwardSlip, Color::red, 0, false);
      DebugDraw::ray(hit.point, hit.sidewaysDir * hit.sidewaysSlip, Color::blue, 0, false);
    }
  }
}

}  // namespace eng
