// Step cost of N vehicles: our wheel colliders against the same bodies on Bullet's own
// ray-cast vehicle, and the layer's bodies without wheels against raw Bullet bodies.
// Both wheels are measured at the same number of wheel sub-steps per 0.02 s step (1, 4 and
// the game's 30): ours sub-steps tire and suspension after one ground cast per wheel;
// Bullet's vehicle is updated that many times per step with the step split evenly (each
// update casts its rays again). The plain Bullet row is its usual one update per step.
// Every vehicle is a 1500 kg box body on four wheels, driving in a circle (rear torque
// 2 x 300 N·m, front wheels steered 15 degrees, drag 0.5/s) on a flat box ground, 40 m from
// its neighbours, so that every measured step has four grounded wheels; bodies without
// wheels rest on the ground on their chassis box. The ground is a two-triangle mesh, as
// level geometry is (Bullet's ray test against a huge box misses, which strands its own
// ray-cast vehicle on its chassis; our layer intersects boxes exactly).
// Counters: per_vehicle = step time / N.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/log.h"
#include "engine/physics/physics_body.h"
#include "engine/physics/physics_collider.h"
#include "engine/physics/physics_wheel.h"
#include "engine/physics/physics_world.h"

namespace {

using namespace eng;

constexpr float kDt = 0.02f;
constexpr float kMass = 1500.0f;
const Vec3 kChassisHalf(0.9f, 0.4f, 2.2f);
const Vec3 kWheelTops[4] = {
    {0.8f, -0.2f, 1.4f}, {-0.8f, -0.2f, 1.4f}, {0.8f, -0.2f, -1.4f}, {-0.8f, -0.2f, -1.4f}};
constexpr float kRadius = 0.35f;
constexpr float kTravel = 0.3f;

// 1 km square, two triangles, top at y = 0.
std::shared_ptr<MeshData> groundMesh() {
  auto m = std::make_shared<MeshData>();
  m->vertices = {{-500, 0, -500}, {500, 0, -500}, {500, 0, 500}, {-500, 0, 500}};
  m->indices = {0, 2, 1, 0, 3, 2};
  return m;
}

Vec3 slot(int i) {
  return Vec3(float(i % 10) * 40.0f, 0.0f, float(i / 10) * 40.0f);
}
constexpr float kSteer = 15.0f;  // degrees
constexpr float kDrag = 0.5f;    // 1/s

void setCounters(benchmark::State& state, int vehicles) {
  state.counters["per_vehicle"] =
      benchmark::Counter(double(vehicles), benchmark::Counter::kIsIterationInvariantRate |
                                               benchmark::Counter::kInvert);
}

// --- our layer ---

struct OurScene {
  PhysicsWorld world;
  std::unique_ptr<PhysicsCollider> ground;
  std::vector<std::unique_ptr<PhysicsBody>> bodies;
  std::vector<std::unique_ptr<PhysicsCollider>> chassis;
  std::vector<std::unique_ptr<PhysicsWheel>> wheels;

  OurScene(int n, bool withWheels, int substeps) {
    ground = std::make_unique<PhysicsCollider>(world, ShapeDesc::triangleMesh(groundMesh()));
    float height = withWheels ? 0.2f + kTravel * 0.5f + kRadius : kChassisHalf.y;
    for (int i = 0; i < n; ++i) {
      auto body = std::make_unique<PhysicsBody>(world, RigidPose{slot(i) + Vec3(0, height, 0)});
      body->setMass(kMass);
      body->setDrag(kDrag);
      auto box = std::make_unique<PhysicsCollider>(world, ShapeDesc::box(kChassisHalf));
      box->attach(body.get(), RigidPose{});
      if (withWheels) {
        for (Vec3 top : kWheelTops) {
          auto w = std::make_unique<PhysicsWheel>(world);
          w->attach(body.get());
          w->setLocalPose(RigidPose{top});
          w->setRadius(kRadius);
          w->setSuspensionDistance(kTravel);
          w->setSuspensionSpring(JointSpring{45000, 2500, 0.5f});
          w->setMass(150);
          if (top.z < 0)
            w->setMotorTorque(300);
          else
            w->setSteerAngle(kSteer);
          wheels.push_back(std::move(w));
        }
        wheels.back()->configureVehicleSubsteps(1000, substeps, substeps);
      }
      bodies.push_back(std::move(body));
      chassis.push_back(std::move(box));
    }
    for (int i = 0; i < 250; ++i) world.step(kDt);  // settled and circling
  }
};

void ourWheels(benchmark::State& state, int substeps) {
  int n = int(state.range(0));
  OurScene s(n, true, substeps);
  for (auto _ : state) s.world.step(kDt);
  setCounters(state, n);
  int grounded = 0;
  for (auto& w : s.wheels) grounded += w->isGrounded();
  state.counters["grounded"] = double(grounded) / double(s.wheels.size());
  state.counters["speed"] = glm::length(s.bodies[0]->velocity());
}

void BM_OurWheelColliders_30Substeps(benchmark::State& state) {
  ourWheels(state, 30);
}
void BM_OurWheelColliders_4Substeps(benchmark::State& state) {
  ourWheels(state, 4);
}
void BM_OurWheelColliders_1Substep(benchmark::State& state) {
  ourWheels(state, 1);
}

void BM_OurBodiesNoWheels(benchmark::State& state) {
  int n = int(state.range(0));
  OurScene s(n, false, 1);
  for (auto& b : s.bodies) b->wakeUp();
  for (auto _ : state) {
    s.world.step(kDt);
    for (auto& b : s.bodies) b->wakeUp();  // keep the contacts computed every step
  }
  setCounters(state, n);
}

// --- raw Bullet ---

// Bullet's vehicle updated `substeps` times per world step, the step split evenly.
class SubsteppedVehicle : public btActionInterface {
 public:
  SubsteppedVehicle(btRaycastVehicle& vehicle, int substeps)
      : vehicle_(vehicle), substeps_(substeps) {}
  void updateAction(btCollisionWorld*, btScalar dt) override {
    for (int i = 0; i < substeps_; ++i) vehicle_.updateVehicle(dt / btScalar(substeps_));
  }
  void debugDraw(btIDebugDraw*) override {}

 private:
  btRaycastVehicle& vehicle_;
  int substeps_;
};

struct RawScene {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::shared_ptr<MeshData> mesh = groundMesh();
  btTriangleIndexVertexArray meshArray{2,
                                       reinterpret_cast<int*>(mesh->indices.data()),
                                       3 * sizeof(uint32_t),
                                       4,
                                       &mesh->vertices[0].x,
                                       sizeof(Vec3)};
  btBvhTriangleMeshShape groundShape{&meshArray, true};
  btBoxShape chassisShape{btVector3(kChassisHalf.x, kChassisHalf.y, kChassisHalf.z)};
  std::unique_ptr<btRigidBody> ground;
  std::vector<std::unique_ptr<btCompoundShape>> compounds;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  std::unique_ptr<btVehicleRaycaster> raycaster;
  std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
  std::vector<std::unique_ptr<SubsteppedVehicle>> actions;

  // substeps 0: the vehicle is Bullet's own action (one update per step).
  RawScene(int n, bool withWheels, int substeps = 0) {
    world.setGravity(btVector3(0, -9.81f, 0));
    ground = std::make_unique<btRigidBody>(
        btRigidBody::btRigidBodyConstructionInfo(0, nullptr, &groundShape, btVector3(0, 0, 0)));
    world.addRigidBody(ground.get());
    raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
    float height = withWheels ? 0.2f + kTravel * 0.5f + kRadius : kChassisHalf.y;
    btVehicleRaycaster* caster = raycaster.get();
    for (int i = 0; i < n; ++i) {
      // The same compound body our layer builds (one box child).
      auto compound = std::make_unique<btCompoundShape>();
      compound->addChildShape(btTransform::getIdentity(), &chassisShape);
      btVector3 inertia;
      chassisShape.calculateLocalInertia(kMass, inertia);
      auto body = std::make_unique<btRigidBody>(
          btRigidBody::btRigidBodyConstructionInfo(kMass, nullptr, compound.get(), inertia));
      Vec3 p = slot(i);
      body->setWorldTransform(
          btTransform(btQuaternion::getIdentity(), btVector3(p.x, height, p.z)));
      body->setActivationState(DISABLE_DEACTIVATION);
      body->setDamping(1.0f - std::exp(-kDrag), 0.05f);  // Bullet's v *= (1 - d)^dt, close to ours
      world.addRigidBody(body.get());
      if (withWheels) {
        btRaycastVehicle::btVehicleTuning tuning;
        auto v = std::make_unique<btRaycastVehicle>(tuning, body.get(), caster);
        v->setCoordinateSystem(0, 1, 2);
        for (Vec3 top : kWheelTops) {
          btWheelInfo& w = v->addWheel(btVector3(top.x, top.y, top.z), btVector3(0, -1, 0),
                                       btVector3(-1, 0, 0), kTravel, kRadius, tuning, top.z > 0);
          w.m_suspensionStiffness = 45000.0f / (kMass / 4);
          w.m_wheelsDampingRelaxation = 2.3f;
          w.m_wheelsDampingCompression = 4.4f;
          w.m_frictionSlip = 1.2f;
        }
        v->applyEngineForce(300 / kRadius, 2);
        v->applyEngineForce(300 / kRadius, 3);
        // Bullet steers about the suspension axis (down): negative turns the same way as ours.
        v->setSteeringValue(-kSteer / 57.2958f, 0);
        v->setSteeringValue(-kSteer / 57.2958f, 1);
        if (substeps > 0) {
          actions.push_back(std::make_unique<SubsteppedVehicle>(*v, substeps));
          world.addAction(actions.back().get());
        } else {
          world.addAction(v.get());
        }
        vehicles.push_back(std::move(v));
      }
      compounds.push_back(std::move(compound));
      bodies.push_back(std::move(body));
    }
    for (int i = 0; i < 250; ++i) world.stepSimulation(kDt, 0, kDt);
  }
  ~RawScene() {
    for (auto& a : actions) world.removeAction(a.get());
    for (auto& v : vehicles) world.removeAction(v.get());
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeRigidBody(ground.get());
  }
};

void bulletVehicles(benchmark::State& state, int substeps) {
  int n = int(state.range(0));
  RawScene s(n, true, substeps);
  for (auto _ : state) s.world.stepSimulation(kDt, 0, kDt);
  setCounters(state, n);
  int grounded = 0, wheels = 0;
  for (auto& v : s.vehicles)
    for (int i = 0; i < v->getNumWheels(); ++i, ++wheels)
      grounded += v->getWheelInfo(i).m_raycastInfo.m_isInContact;
  state.counters["grounded"] = double(grounded) / double(wheels);
  state.counters["speed"] = s.bodies[0]->getLinearVelocity().length();
}

void BM_BulletRaycastVehicle(benchmark::State& state) {
  bulletVehicles(state, 0);
}
void BM_BulletRaycastVehicle_30Substeps(benchmark::State& state) {
  bulletVehicles(state, 30);
}
void BM_BulletRaycastVehicle_4Substeps(benchmark::State& state) {
  bulletVehicles(state, 4);
}
void BM_BulletRaycastVehicle_1Substep(benchmark::State& state) {
  bulletVehicles(state, 1);
}

void BM_RawBulletBodiesNoWheels(benchmark::State& state) {
  int n = int(state.range(0));
  RawScene s(n, false);
  for (auto _ : state) s.world.stepSimulation(kDt, 0, kDt);
  setCounters(state, n);
}

}  // namespace

BENCHMARK(BM_OurWheelColliders_30Substeps)->Arg(1)->Arg(20)->Arg(100);
BENCHMARK(BM_OurWheelColliders_4Substeps)->Arg(1)->Arg(20)->Arg(100);
BENCHMARK(BM_OurWheelColliders_1Substep)->Arg(1)->Arg(20)->Arg(100);
BENCHMARK(BM_BulletRaycastVehicle)->Arg(1)->Arg(20)->Arg(100);
BENCHMARK(BM_BulletRaycastVehicle_30Substeps)->Arg(1)->Arg(20)->Arg(100);
BENCHMARK(BM_BulletRaycastVehicle_4Substeps)->Arg(1)->Arg(20)->Arg(100);
BENCHMARK(BM_BulletRaycastVehicle_1Substep)->Arg(1)->Arg(20)->Arg(100);
BENCHMARK(BM_OurBodiesNoWheels)->Arg(1)->Arg(20)->Arg(100);
BENCHMARK(BM_RawBulletBodiesNoWheels)->Arg(1)->Arg(20)->Arg(100);
