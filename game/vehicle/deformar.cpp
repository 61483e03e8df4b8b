// Dents for any rigid body (see deformar.h).
#include "game/vehicle/deformar.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/reflection.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_filter.h"

namespace game {

using eng::field;

namespace {
constexpr double kPassInterval = 0.2;  // s between two dent passes
constexpr float kPassJitter = 0.4f;    // ± share of that interval added at random
// Compared with the square of the averaged velocity, so the threshold is about 1.22 m/s.
constexpr float kDentSpeedSquared = 1.5f;
constexpr float kDentVelocityScale = 0.02f;  // s
// Negative because the body's point must move against the normal to count as closing in.
constexpr float kClosingSpeed = -0.6f;       // m/s along the contact normal
constexpr float kImpactSpeedSquared = 3;     // (m/s)²
// The depth grows by this share per m/s of the body's speed.
constexpr float kDepthPerSpeed = 0.2f;
}  // namespace

// The collected impact sums and the pass time are visited with the level data; the recorded rest
// shapes and the dent count are not.
void Deformar::visit(eng::FieldVisitor& v) {
  field(v, "meshes", meshes);
  field(v, "colisores", colisores);
  field(v, "danoPorBatida", danoPorBatida);
  field(v, "areaDeDeform", areaDeDeform);
  field(v, "MaximaDistorcao", MaximaDistorcao);
  field(v, "somaDosImpactos", somaDosImpactos);
  field(v, "proximoTempoImpacto", proximoTempoImpacto);
  field(v, "somaPosicImpactos", somaPosicImpactos);
  field(v, "somaVelocidadeImpactos", somaVelocidadeImpactos);
}

void Deformar::awake() {
  rigidB = gameObject()->getComponent<eng::Rigidbody>();
}

void Deformar::onEnable() {
  meshesOriginais_.resize(meshes.size());
  for (size_t i = 0; i < meshes.size(); ++i) {
    eng::MeshFilter* holder = meshes[i].get();
    eng::Mesh* mesh = holder ? holder->mesh() : nullptr;
    if (!mesh) continue;
    mesh->markDynamic();
    // A record is kept while its slot holds the same mesh filter, so enabling again does not take
    // a dented shape for the original.
    if (meshesOriginais_[i].owner != holder) meshesOriginais_[i].record(*mesh, holder);
  }
}

void Deformar::onDisable() {
  // The list may have changed length since the records were made, so both sizes bound the loop.
  for (size_t i = 0; i < meshes.size() && i < meshesOriginais_.size(); ++i) {
    eng::MeshFilter* holder = meshes[i].get();
    // The owner check keeps a recorded shape from being written into another mesh filter that has
    // since taken the slot.
    if (holder && holder->hasOwnMesh() && meshesOriginais_[i].owner == holder)
      restoreMesh(*holder->mesh(), meshesOriginais_[i]);
  }
}

void Deformar::onCollisionEnter(const eng::Collision& collision) {
  if (!acts() || collision.contacts.empty()) return;
  const eng::Rigidbody* body = rigidB.get();
  const eng::Vec3 relative = collision.relativeVelocity;
  const bool fastImpact = glm::dot(relative, relative) > kImpactSpeedSquared;
  eng::Vec3 pointSum(0, 0, 0);
  int counted = 0;
  for (const eng::ContactPoint& contact : collision.contacts) {
    // Without a body the point velocity is zero, so only a fast impact can make the contact count.
    const eng::Vec3 pv = body ? body->getPointVelocity(contact.point) : eng::Vec3(0, 0, 0);
    if (glm::dot(pv, contact.normal) < kClosingSpeed || fastImpact) {
      pointSum += contact.point;
      ++counted;
    }
  }
  if (counted == 0) return;
  const eng::Transform& tr = transform();
  // The first impact of a crash holds the pass back for one interval (see VehicleDamage).
  if (somaDosImpactos == 0)
    proximoTempoImpacto = std::max(proximoTempoImpacto, static_cast<float>(eng::Time::time()));
  // One collision adds one averaged point, however many contacts it has. The sums are in local
  // space, so they stay attached to the object while it moves before the pass.
  ++somaDosImpactos;
  somaPosicImpactos += tr.inverseTransformPoint(pointSum / static_cast<float>(counted));
  somaVelocidadeImpactos += tr.inverseTransformDirection(relative);
}

void Deformar::fixedUpdate() {
  if (!acts()) return;
  const double now = eng::Time::time();
  // A first impact at 10.0 s with no later pass time pending sets proximoTempoImpacto to 10.0, so
  // the dent waits until 10.2 and takes in the impacts that arrive meanwhile.
  if (now - static_cast<double>(proximoTempoImpacto) < kPassInterval || somaDosImpactos <= 0)
    return;
  const float n = static_cast<float>(somaDosImpactos);
  const eng::Vec3 position = somaPosicImpactos / n;
  const eng::Vec3 velocity = somaVelocidadeImpactos / n;
  // Impacts from opposite sides can cancel in the average and leave no dent; their sums are still
  // cleared below.
  if (eng::math::sqrMagnitude(velocity) > kDentSpeedSquared) {
    const eng::Transform& tr = transform();
    const eng::Vec3 contactVelocity = tr.transformDirection(velocity) * kDentVelocityScale;
    const eng::Vec3 contactPoint = tr.transformPoint(position);
    bool moved = false;
    // DeformMesh stands left of the || so that it runs for every mesh; the other way round, the
    // first mesh moved would skip the rest.
    for (size_t i = 0; i < meshes.size(); ++i)
      moved = DeformMesh(i, contactPoint, contactVelocity) > 0 || moved;
    if (moved) ++dents_;
  }
  somaDosImpactos = 0;
  somaPosicImpactos = {0, 0, 0};
  somaVelocidadeImpactos = {0, 0, 0};
  // A pass at 10.2 s stores a time between 10.12 and 10.28, so the next one is due no earlier than
  // 10.32 to 10.48.
  proximoTempoImpacto = static_cast<float>(now) + static_cast<float>(kPassInterval) *
                                                      eng::Random::range(-kPassJitter, kPassJitter);
}

float Deformar::DeformMesh(size_t meshIndex, const eng::Vec3& contactPoint,
                           const eng::Vec3& contactVelocity) {
  if (meshIndex >= meshes.size()) return 0;
  eng::MeshFilter* holder = meshes[meshIndex].get();
  eng::Mesh* mesh = holder ? holder->mesh() : nullptr;
  if (!mesh) return 0;
  // This method is public and the list can grow after onEnable, so the records are brought to its
  // size before indexing.
  if (meshesOriginais_.size() != meshes.size()) meshesOriginais_.resize(meshes.size());
  MeshRest& rest = meshesOriginais_[meshIndex];
  // Must come before the dent, since the recorded vertices are the rest shape that dentMesh
  // receives.
  if (rest.owner != holder) rest.record(*mesh, holder);
  const eng::Transform& mt = holder->transform();
  const float speed = rigidB ? glm::length(rigidB->velocity()) : 0.0f;
  const float reachEnd = 2 * areaDeDeform;
  // The reach goes in unsquared because it is compared with squared distances. Depth grows with
  // speed: danoPorBatida 2 at 10 m/s gives 2 × (1 + 0.2 × 10) = 6.
  const DentShape shape{.squaredReach = areaDeDeform,
                        .falloffEnd = reachEnd,
                        .falloffSpan = reachEnd,
                        .depth = danoPorBatida * (1 + kDepthPerSpeed * speed),
                        .maxDisplacement = MaximaDistorcao};
  // Point and velocity are converted by the mesh's own transform, which can differ from that of
  // the object carrying this component.
  const float mean = dentMesh(*mesh, rest.vertices, mt.inverseTransformPoint(contactPoint),
                              mt.inverseTransformDirection(contactVelocity), shape, scratch_);
  if (mean > 0) rest.dented = true;
  return mean;
}

}  // namespace game
