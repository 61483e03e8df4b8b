#include "game/traffic/ai_car_controller.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "game/traffic/car_detect.h"
#include "game/traffic/spawn_cars.h"
#include "game/traffic/traffic_stats.h"
#include "game/traffic/trx_path.h"
#include "game/traffic/trx_path_crossing.h"
#include "game/traffic/trx_path_point.h"
#include "game/traffic/trx_traffic_lights.h"

namespace game {

namespace {

float squaredLength(eng::Vec3 v) {
  return glm::dot(v, v);
}

}  // namespace

void AICarController::Wheel::visit(eng::FieldVisitor& v) {
  eng::field(v, "WCollider", WCollider);
  eng::field(v, "WheelMesh", WheelMesh);
  eng::field(v, "Motor", Motor);
  eng::field(v, "Steer", Steer);
  eng::field(v, "Brake", Brake);
}

void AICarController::Sensors::visit(eng::FieldVisitor& v) {
  eng::field(v, "FrontFroward_StartOffset", FrontFroward_StartOffset);
  eng::field(v, "FrontSide_StartOffset", FrontSide_StartOffset);
  eng::field(v, "FrontSide_Direction", FrontSide_Direction);
  eng::field(v, "SensorDistance", SensorDistance);
  eng::field(v, "avoidSensivity", avoidSensivity);
  eng::field(v, "brakeSenivity", brakeSenivity);
}

void AICarController::visit(eng::FieldVisitor& v) {
  eng::field(v, "rigidbody", rigidbody);
  eng::field(v, "aiType", aiType);
  eng::field(v, "vehicleType", vehicleType);
  eng::field(v, "MaxSpeed", MaxSpeed);
  eng::field(v, "MaxTorque", MaxTorque);
  eng::field(v, "Aceleration", Aceleration);
  eng::field(v, "Speed", Speed);
  eng::field(v, "MaxSteer", MaxSteer);
  eng::field(v, "decellarationSpeed", decellarationSpeed);
  eng::field(v, "CenterOfMass", CenterOfMass);
  eng::field(v, "MotorcycleSpin", MotorcycleSpin);
  eng::field(v, "wheels", wheels);
  eng::field(v, "path", path);
  eng::field(v, "pathPoint", pathPoint);
  eng::field(v, "CurrentPoint", CurrentPoint);
  eng::field(v, "DistanceToPoint", DistanceToPoint);
  eng::field(v, "FollowTarget", FollowTarget);
  eng::field(v, "ObjstacleLayer", ObjstacleLayer);
  eng::field(v, "sensors", sensors);
  eng::field(v, "Brake", Brake);
  eng::field(v, "lastDistance", lastDistance);
  eng::field(v, "currentDistance", currentDistance);
  eng::field(v, "inCrossing", inCrossing);
  eng::field(v, "crossingRandom", crossingRandom);
  eng::field(v, "currentCrossing", currentCrossing);
  eng::field(v, "newSteer", newSteer);
  eng::field(v, "sensorBraking", sensorBraking);
  eng::field(v, "spawnlocal", spawnlocal);
}

void AICarController::operations(eng::OperationList& ops) {
  ops.add("GetPath", this, &AICarController::GetPath);
  ops.add("FindPath", this, &AICarController::FindPath);
}

void AICarController::awake() {
  rigidbody = getComponent<eng::Rigidbody>();
  if (eng::Rigidbody* rb = rigidbody.get(); rb && CenterOfMass)
    rb->setCenterOfMass(CenterOfMass->transform().localPosition());
  // The first run comes at the next timer pass, after whoever created the vehicle (a
  // spawner) has given it its path.
  if (aiType == AIType::Path) invokeRepeating([this] { GetPath(); }, 0, kPathInterval);
}

void AICarController::onEnable() {
  TrafficStats::of(*gameObject()->scene()).addCar(this);
}

void AICarController::onDisable() {
  TrafficStats::of(*gameObject()->scene()).removeCar(this);
}

// ---------------------------------------------------------------------------------------------
// Path logic

bool AICarController::hasUsablePath() const {
  const TRX_Path* p = path.get();
  return p && p->pointCount() > 0;
}

TRX_PathPoint* AICarController::boundPoint() const {
  return bindingPending_ ? boundPoint_.get() : nullptr;
}

void AICarController::FindPath() {
  TRX_Path* p = path.get();
  if (!p || p->pointCount() == 0) {
    pathPoint = nullptr;
    return;
  }
  // The last point in list order within √60 m, or else the first point.
  const eng::Vec3 here = transform().position();
  int chosen = 0;
  for (int i = 0; i < p->pointCount(); ++i)
    if (squaredLength(p->pointAt(i)->transform().position() - here) < kFindPathRadiusSq) chosen = i;
  lastDistance = squaredLength(p->pointAt(chosen)->transform().position() - here);
  CurrentPoint = chosen;
  pathPoint = p->pointAt(chosen);
}

void AICarController::lookAheadForCrossing() {
  TRX_Path* p = path.get();
  const int k = CurrentPoint, n = p->pointCount();
  TRX_PathPoint* tested = k + 2 < n ? p->pointAt(k + 2) : k + 1 < n ? p->pointAt(k + 1) : nullptr;
  if (!tested) return;
  TRX_PathCrossing* c = tested->usableCrossing();
  // A crossing with no continuations is a plain point; a binding not yet taken is kept, so a
  // later crossing's draw never decides where this one leads.
  if (!c || c == currentCrossing.get() || bindingPending_) return;
  crossingRandom = c->GetRandomIndex();
  TRX_PathPoint* q = c->Points[size_t(crossingRandom)].get();
  TRX_Path* qPath = q ? q->PathParent.get() : nullptr;
  if (logCrossings)
    eng::Log::info(gameObject()->name() + ": crossing " + c->gameObject()->name() + " drew " +
                   std::to_string(crossingRandom));
  if (!qPath || qPath->indexOf(q) < 0) {
    // A continuation that is on no usable path counts as going straight on.
    if (warnedCrossing_.get() != c) {
      eng::Log::warning("Crossing " + c->gameObject()->path() + ": continuation " +
                        std::to_string(crossingRandom) +
                        " is not a point of an active path; the car goes straight on");
      warnedCrossing_ = c;
    }
    return;
  }
  if (qPath == p) return;  // straight on: not binding, drawn again next time
  currentCrossing = c;
  inCrossing = true;
  boundPoint_ = q;
  bindingPending_ = true;
}

void AICarController::advanceFrom(TRX_PathPoint* reached) {
  TRX_Path* p = path.get();
  if (inCrossing && reached->Crossing && currentCrossing &&
      reached->crossingScript.get() == currentCrossing.get()) {
    TRX_PathPoint* q = boundPoint_.get();
    TRX_Path* qPath = q ? q->PathParent.get() : nullptr;
    const int qIndex = qPath ? qPath->indexOf(q) : -1;
    if (qIndex >= 0) {
      if (logCrossings) eng::Log::info(gameObject()->name() + ": takes " + q->gameObject()->name());
      path = qPath;
      pathPoint = q;
      CurrentPoint = qIndex;
      bindingPending_ = false;
      return;
    }
    bindingPending_ = false;  // the chosen point went away: carry on along this path
  }
  const int next = CurrentPoint + 1 < p->pointCount() ? CurrentPoint + 1 : 0;
  CurrentPoint = next;
  pathPoint = p->pointAt(next);
}

bool AICarController::passed(const TRX_PathPoint* target, eng::Vec3 here) const {
  // Beyond the point along the path: the way into it (or out of it, for a first point).
  const TRX_Path* p = path.get();
  const eng::Vec3 at = target->transform().position();
  const TRX_PathPoint* prev = p->pointAt(CurrentPoint - 1);
  const TRX_PathPoint* next = p->pointAt(CurrentPoint + 1);
  eng::Vec3 along;
  if (prev)
    along = at - prev->transform().position();
  else if (next)
    along = next->transform().position() - at;
  else
    return false;
  along.y = 0;
  eng::Vec3 beyond = here - at;
  beyond.y = 0;
  return glm::dot(beyond, along) > 0;
}

void AICarController::GetPath() {
  if (!hasUsablePath()) {
    // Nothing to follow: stand, and look again at the next run.
    Brake = true;
    pathPoint = nullptr;
    return;
  }
  TRX_Path* p = path.get();
  TRX_PathPoint* target = pathPoint.get();
  // A path that recollects its points may have moved or dropped the target.
  if (target && p->pointAt(CurrentPoint) != target) {
    const int i = p->indexOf(target);
    if (i >= 0)
      CurrentPoint = i;
    else
      target = nullptr;
  }
  if (!target) {
    FindPath();
    return;
  }
  const eng::Vec3 here = transform().position();
  const eng::Vec3 at = target->transform().position();
  currentDistance = at - here;
  lastDistance = squaredLength(currentDistance);

  lookAheadForCrossing();

  const float reach = DistanceToPoint * target->distanceMultiple();
  const bool underLimit = target->MaxSpeed == 0 || Speed <= target->MaxSpeed;
  if (lastDistance <= reach && !target->BrakeZone && underLimit) {
    Brake = false;
    advanceFrom(target);
    return;
  }
  // A target left behind outside its reach (overshot between two runs, or braked for and
  // then passed) is taken as passed: chasing it would turn the car round in the street.
  if (!target->BrakeZone && lastDistance > reach && passed(target, here)) {
    ++TrafficStats::of(*gameObject()->scene()).pointsSkipped;
    Brake = false;
    advanceFrom(target);
    return;
  }
  if (lastDistance <= DistanceToPoint &&
      (target->BrakeZone || (target->MaxSpeed >= 1 && Speed > target->MaxSpeed)))
    Brake = true;
}

// ---------------------------------------------------------------------------------------------
// Driving

void AICarController::Steering() {
  eng::Vec3 target;
  bool haveTarget = false;
  if (aiType == AIType::Path) {
    if (TRX_Path* p = path.get())
      if (TRX_PathPoint* t = p->pointAt(CurrentPoint)) {
        target = t->transform().position();
        haveTarget = true;
      }
  } else if (eng::GameObject* f = FollowTarget.get()) {
    target = f->transform().position();
    haveTarget = true;
  }
  if (!haveTarget) {
    newSteer = 0;
  } else {
    target.y = transform().position().y;
    const eng::Vec3 v = transform().inverseTransformPoint(target);
    const float len = glm::length(v);
    // A target straight above or below keeps the last steer angle.
    if (len >= 1e-4f) newSteer = MaxSteer * v.x / len;
  }
  for (Wheel& w : wheels)
    if (w.Steer)
      if (eng::WheelCollider* wc = w.WCollider.get()) wc->steerAngle = newSteer;
}

void AICarController::UpdateWheels() {
  for (Wheel& w : wheels) {
    eng::WheelCollider* wc = w.WCollider.get();
    eng::GameObject* mesh = w.WheelMesh.get();
    if (!wc || !mesh) continue;
    eng::Vec3 pos;
    eng::Quat rot;
    wc->getWorldPose(pos, rot);
    mesh->transform().setPositionAndRotation(pos, rot);
  }
}

bool AICarController::clearBehind() const {
  // Room to back into: nothing on the sensed layers within a few metres of the rear (the
  // ray starts as far behind the centre as the front rays start ahead of it).
  const eng::Transform& t = transform();
  const eng::Vec3 back = -t.forward();
  const eng::Vec3 rear = t.position() + back * sensors.FrontFroward_StartOffset;
  eng::RaycastHit hit;
  return !eng::Physics::raycast(rear, back, hit, kBackOffRoom, ObjstacleLayer,
                                eng::QueryTriggerInteraction::Ignore);
}

void AICarController::backOff(float dt) {
  backingOff_ -= dt;
  for (Wheel& w : wheels) {
    eng::WheelCollider* wc = w.WCollider.get();
    if (!wc) continue;
    if (w.Motor) wc->motorTorque = backingOff_ > 0 ? -0.5f * MaxTorque : 0.0f;
    if (w.Brake) wc->brakeTorque = 0;
    if (w.Steer) wc->steerAngle = 0;
  }
}

void AICarController::Move() {
  eng::Rigidbody* rb = rigidbody.get();
  if (!rb) return;
  const float dt = eng::Time::deltaTime();
  if (backingOff_ > 0) {
    backOff(dt);
    return;
  }
  const eng::Vec3 forward = transform().forward();
  const bool braking = Brake || sensorBraking;
  // No drive beyond the limit of the point ahead: the car coasts down to it instead of
  // speeding up into a turn and braking only once it is there.
  const TRX_Path* p = path.get();
  const TRX_PathPoint* target = p ? p->pointAt(CurrentPoint) : nullptr;
  const bool coasting =
      target && target->MaxSpeed >= 1 && static_cast<float>(Speed) >= target->MaxSpeed;
  if (!braking) {
    rb->addForce(forward * (Aceleration * dt), eng::ForceMode::Acceleration);
  } else if (Speed > 1 && glm::dot(rb->velocity(), forward) > 0) {
    // Only against forward motion: a car rolling backwards is not pushed further back.
    rb->addForce(-forward * (kBrakePush * dt), eng::ForceMode::Acceleration);
  }
  for (Wheel& w : wheels) {
    eng::WheelCollider* wc = w.WCollider.get();
    if (!wc) continue;
    // The wheel's own speed estimate in km/h (with 6 for 2π, rounded half to even).
    const float ws = std::nearbyint(wc->radius * 6.0f * wc->rpm() * 60.0f / 1000.0f);
    if (w.Motor) {
      if (braking || coasting)
        wc->motorTorque = 0;
      else if (MaxSpeed > static_cast<float>(Speed))
        wc->motorTorque = MaxTorque;
    }
    if (w.Brake) {
      if (ws > MaxSpeed || Brake)
        wc->brakeTorque = decellarationSpeed;
      else if (!sensorBraking)
        wc->brakeTorque = 0;
    }
  }
}

void AICarController::Stabilizer() {
  eng::Rigidbody* rb = rigidbody.get();
  if (!rb) return;
  const eng::Vec3 up = transform().up();
  const eng::Vec3 w = glm::cross(up, eng::Vec3(0, 1, 0));
  const float a = glm::length(w);
  const eng::Vec3 n = a > 0.00001f ? w / a : eng::Vec3(0, 0, 0);
  const eng::Vec3 omega = rb->angularVelocity();
  const eng::Vec3 impulse(a * n.x * 50 * 0.4f - omega.x, a * n.y * 50 - omega.y,
                          a * n.z * 50 - omega.z);
  rb->addTorque(impulse * (rb->mass() * 0.02f), eng::ForceMode::Impulse);
  if (glm::length(rb->velocity()) <= 1 || wheels.size() < 2) return;
  eng::WheelCollider* w0 = wheels[0].WCollider.get();
  eng::WheelCollider* w1 = wheels[1].WCollider.get();
  if (!w0 || !w1 || !w0->isGrounded() || !w1->isGrounded()) return;
  const float s = (w0->rpm() + w1->rpm()) * 0.5f >= 0 ? 0.02f : -0.02f;
  // A vehicle with no steering range gets no yaw assist (instead of 0/0).
  const float steerRatio = MaxSteer != 0 ? newSteer / MaxSteer : 0.0f;
  eng::Vec3 av = rb->angularVelocity();
  av.y += MotorcycleSpin * s * steerRatio;
  rb->setAngularVelocity(av);
}

// ---------------------------------------------------------------------------------------------
// Sensors

bool AICarController::yieldsTo(const AICarController* other) const {
  // Two standing cars that each brake for the other would stand for ever. The one that has
  // the other more to its side than straight ahead goes on (its way ahead is the clearer);
  // the other keeps braking, so they cannot both go.
  if (!other || Speed >= 1 || other->Speed >= 1 || other->blocker_.get() != this) return false;
  auto sideways = [](const eng::Transform& from, const eng::Transform& to) {
    eng::Vec3 v = from.inverseTransformPoint(to.position());
    v.y = 0;
    const float len = glm::length(v);
    return len > 1e-4f ? std::fabs(v.x) / len : 0.0f;
  };
  const float mine = sideways(transform(), other->transform());
  const float theirs = sideways(other->transform(), transform());
  if (std::fabs(mine - theirs) > 0.05f) return mine > theirs;
  return handleSlot() < other->handleSlot();
}

bool AICarController::hitCounts(const eng::RaycastHit& hit, bool sideRay) const {
  eng::GameObject* o = hit.collider ? hit.collider->gameObject() : nullptr;
  if (!o) return false;
  const CarDetect* detect = o->getComponent<CarDetect>();
  if (!detect || (sideRay && inCrossing)) {
    // Never brake for our own body (a ray starting inside it).
    if (o->getComponentInParent<AICarController>() == this) return false;
    if (const TRX_TrafficLights* signal = o->getComponent<TRX_TrafficLights>())
      if (const TRX_Path* only = signal->OnlyFor_NotNecessary.get(); only && only != path.get())
        return false;
    return true;
  }
  const AICarController* other = detect->car.get();
  if (!other || other == this) return false;
  const TRX_Path* own = path.get();
  if (!own) return false;
  if (own->detects(other->path.get())) return true;
  const AICarController* above = o->getComponentInParent<AICarController>();
  return above && above != this && above->path.get() == own;
}

void AICarController::UpdateSensors() {
  eng::Rigidbody* rb = rigidbody.get();
  if (!rb) return;
  const float speed = glm::length(rb->velocity());
  const float length = sensors.SensorDistance * (speed + 1);
  const eng::Transform& t = transform();
  const eng::Vec3 forward = t.forward(), right = t.right();
  const eng::Vec3 centre = t.position() + forward * sensors.FrontFroward_StartOffset;
  const eng::Vec3 r = centre + right * sensors.FrontSide_StartOffset;
  const eng::Vec3 l = centre - right * sensors.FrontSide_StartOffset;
  struct Ray {
    eng::Vec3 origin, direction;
    bool side;
  };
  const Ray rays[5] = {{centre, forward, false},
                       {r, forward + right * sensors.FrontSide_Direction, true},
                       {r, forward, true},
                       {l, forward - right * sensors.FrontSide_Direction, true},
                       {l, forward, true}};
  bool seen = false;
  const AICarController* blocker = nullptr;
  for (const Ray& ray : rays) {
    eng::RaycastHit hit;
    if (!eng::Physics::raycast(ray.origin, ray.direction, hit, length, ObjstacleLayer,
                               eng::QueryTriggerInteraction::Collide) ||
        !hitCounts(hit, ray.side))
      continue;
    const CarDetect* d = hit.collider->gameObject()->getComponent<CarDetect>();
    const AICarController* car = d ? d->car.get() : nullptr;
    if (car && !blocker) blocker = car;
    if (car && yieldsTo(car)) continue;
    seen = true;
    lastObstacle_ = hit.collider->gameObject();
    // One counting hit decides, unless a car to yield to has not been seen yet.
    if (blocker) break;
  }
  if (!seen) {
    // A vehicle already touched ahead is inside the rays' start and unseen by them.
    const AICarController* car = nullptr;
    if (touchingAhead(car, 0.5f) && !(car && yieldsTo(car))) {
      seen = true;
      lastObstacle_ = touching_;
      if (car && !blocker) blocker = car;
    }
  }
  // Stood for a while against a vehicle touching its front half: whichever of the two has
  // room behind backs off, braking or not, so that a corner caught on a corner comes free.
  const AICarController* touched = nullptr;
  if (speed < kStandingSpeed && touchingAhead(touched, 0.0f)) {
    wedged_ += eng::Time::deltaTime();
    if (wedged_ > kWedgedSeconds) {
      wedged_ = 0;
      if (clearBehind()) backingOff_ = kBackOffSeconds;
    }
  } else {
    wedged_ = 0;
  }
  blocker_ = blocker;
  if (!seen) {
    sensorBraking = false;
    sensors.brakeSenivity = 0;
    return;
  }
  if (backingOff_ > 0) {
    sensorBraking = false;
    return;
  }
  sensors.brakeSenivity = Speed < 1 ? 0 : sensors.brakeSenivity + 1;
  AvoidBrake(sensors.brakeSenivity * (speed + 0.1f));
}

void AICarController::AvoidBrake(float amount) {
  sensorBraking = true;
  // The factor restarts from 0 once the car stands; the brakes still hold it then, or it
  // would roll on into what it stopped for.
  const float torque = decellarationSpeed * std::max(amount, 1.0f);
  for (Wheel& w : wheels)
    if (w.Brake)
      if (eng::WheelCollider* wc = w.WCollider.get()) wc->brakeTorque = torque;
}

// ---------------------------------------------------------------------------------------------
// Engine callbacks

void AICarController::fixedUpdate() {
  eng::Rigidbody* rb = rigidbody.get();
  if (!rb) return;
  const float speed = glm::length(rb->velocity());
  Speed = static_cast<int>(speed * 3.6f);
  if (vehicleType == VehicleType::Motorcycle) Stabilizer();
  TrafficStats::of(*gameObject()->scene()).sampleSpeed(speed * 3.6);
}

void AICarController::update() {
  Steering();
  UpdateWheels();
  Move();
  const eng::Vec3 front =
      transform().position() + transform().forward() * sensors.FrontFroward_StartOffset;
  watchStopLines(front);
  watchStanding(eng::Time::deltaTime());
}

void AICarController::lateUpdate() {
  UpdateSensors();
}

void AICarController::onTriggerStay(eng::Collider* other) {
  if (!other || !other->gameObject()->compareTag("SpawnAI")) return;
  SpawnCars* spawner = other->gameObject()->getComponent<SpawnCars>();
  if (!spawner) return;
  spawnlocal = spawner;
  spawner->CarInPosition = true;
}

void AICarController::onTriggerExit(eng::Collider* other) {
  if (!other || !other->gameObject()->compareTag("SpawnAI")) return;
  if (SpawnCars* spawner = other->gameObject()->getComponent<SpawnCars>())
    spawner->CarInPosition = false;
}

bool AICarController::touchedAgain(const eng::GameObject* other) {
  // A touch that comes and goes while two stay together is one contact.
  const double now = eng::Time::time();
  for (RecentContact& r : recentContacts_)
    if (r.object.get() == other && now - r.time < kContactRepeat) {
      r.time = now;
      return true;
    }
  recentContacts_[nextContact_] = {other, now};
  nextContact_ = (nextContact_ + 1) % recentContacts_.size();
  return false;
}

void AICarController::noteTouch(eng::GameObject* other) {
  if (!other || !other->getComponentInParent<eng::Rigidbody>()) return;
  if (other->getComponentInParent<AICarController>() == this) return;
  // Vehicles only: the AI cars and whatever else drives on the vehicle layer.
  if (!other->getComponentInParent<AICarController>() && !other->root()->compareTag("Player"))
    return;
  touching_ = other;
  touchingTime_ = eng::Time::time();
}

bool AICarController::touchingAhead(const AICarController*& car, float minCosine) const {
  car = nullptr;
  eng::GameObject* o = touching_.get();
  if (!o || eng::Time::time() - touchingTime_ > kTouchHold) return false;
  eng::Vec3 v = transform().inverseTransformPoint(o->transform().position());
  v.y = 0;
  const float len = glm::length(v);
  if (len < 1e-4f || v.z <= minCosine * len) return false;
  car = o->getComponentInParent<AICarController>();
  return true;
}

void AICarController::onCollisionStay(const eng::Collision& c) {
  noteTouch(c.gameObject);
}

void AICarController::onCollisionEnter(const eng::Collision& c) {
  eng::GameObject* o = c.gameObject;
  if (!o) return;
  noteTouch(o);
  TrafficStats& stats = TrafficStats::of(*gameObject()->scene());
  if (const AICarController* other = o->getComponentInParent<AICarController>()) {
    if (other == this) return;
    // Both cars hear of the contact; the one with the lower handle counts it.
    if (!touchedAgain(other->gameObject()) && handleSlot() < other->handleSlot()) {
      ++stats.aiAiCollisions;
      const eng::Vec3 p = transform().position();
      const TRX_Path* mine = path.get();
      const TRX_Path* theirs = other->path.get();
      eng::Log::info(gameObject()->name() + " touched " + other->gameObject()->name() + " at (" +
                     std::to_string(int(p.x)) + ", " + std::to_string(int(p.z)) + "), paths " +
                     (mine ? mine->gameObject()->name() : "-") + " / " +
                     (theirs ? theirs->gameObject()->name() : "-") + ", " + std::to_string(Speed) +
                     " / " + std::to_string(other->Speed) + " km/h");
    }
    return;
  }
  eng::GameObject* root = o->root();
  if (root->compareTag("Player") && !touchedAgain(root)) ++stats.aiPlayerCollisions;
}

// ---------------------------------------------------------------------------------------------
// What the run report counts

void AICarController::watchStopLines(eng::Vec3 front) {
  if (!haveLastFront_) {
    lastFront_ = front;
    haveLastFront_ = true;
    return;
  }
  TrafficStats& stats = TrafficStats::of(*gameObject()->scene());
  const double now = eng::Time::time();
  for (const TRX_TrafficLights* light : stats.lights()) {
    if (light->isGreen || now - light->redSince() <= TrafficStats::kRedGraceSeconds) continue;
    const eng::Transform& lt = light->gameObject()->transform();
    if (squaredLength(lt.position() - front) > 100) continue;
    const auto* box = dynamic_cast<const eng::BoxCollider*>(light->TrafficCollider.get());
    const float halfWidth = box ? box->size.x * 0.5f : 1.75f;
    const eng::Vec3 before = lt.inverseTransformPoint(lastFront_);
    const eng::Vec3 after = lt.inverseTransformPoint(front);
    // The stop line is the signal's local x axis; its lane runs along local +z.
    if (before.z < 0 && after.z >= 0 && std::fabs(after.x) <= halfWidth) {
      ++stats.redLightRuns;
      eng::Log::warning(gameObject()->name() + " ran the red light " + light->gameObject()->path());
    }
  }
  lastFront_ = front;
}

std::string AICarController::standstillCause() const {
  if (const AICarController* b = blocker_.get(); b && sensorBraking)
    return ", braking for " + b->gameObject()->name();
  if (const eng::GameObject* o = lastObstacle_.get(); o && sensorBraking)
    return ", braking for " + o->path();
  if (Brake) return ", held by its path";
  return ", held by contact";
}

void AICarController::watchStanding(float dt) {
  eng::Rigidbody* rb = rigidbody.get();
  if (!rb) return;
  if (glm::length(rb->velocity()) >= kStandingSpeed) {
    standing_ = 0;
    stuckCounted_ = false;
    return;
  }
  TrafficStats& stats = TrafficStats::of(*gameObject()->scene());
  const TRX_TrafficLights* light = stats.lightFor(path.get());
  if (light && !light->isGreen) return;  // waiting for its light
  standing_ += dt;
  if (standing_ > TrafficStats::kStuckSeconds && !stuckCounted_) {
    stuckCounted_ = true;
    ++stats.stuckOver60s;
    const eng::Vec3 p = transform().position();
    const TRX_Path* mine = path.get();
    eng::Log::warning(gameObject()->name() + " has stood for 60 s at (" + std::to_string(int(p.x)) +
                      ", " + std::to_string(int(p.z)) + ") on " +
                      (mine ? mine->gameObject()->name() : "no path") + " point " +
                      std::to_string(CurrentPoint) + standstillCause());
  }
}

}  // namespace game
