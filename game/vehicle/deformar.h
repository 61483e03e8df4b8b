#pragma once
// Dents for any object with a rigid body (a bin, a barrier, a parked car): contacts begun are
// collected, and each physics step at most every 0.2 s (with jitter) they become one averaged
// dent in the listed meshes. No life, no sound, no camera shake and no minimum speed: every
// contact that closes in or hits hard enough counts. The undeformed meshes are recorded when
// the component is enabled and put back when it is disabled.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/math/types.h"
#include "game/vehicle/mesh_dent.h"

namespace eng {
class Collider;
class MeshFilter;
class Rigidbody;
}  // namespace eng

namespace game {

class Deformar : public eng::Component {
  ENG_COMPONENT(Deformar, eng::Component)

 public:
  // Level data, in declared order (the authored names).
  std::vector<eng::Handle<eng::MeshFilter>> meshes;   // meshes to dent
  std::vector<eng::Handle<eng::Collider>> colisores;  // must be non-empty for dents
  float danoPorBatida = 2;                            // depth of a dent (1..100)
  float areaDeDeform = 40;       // reach of a dent, compared with squared distances (0.1..1000)
  float MaximaDistorcao = 2.5f;  // largest distance a vertex moves from rest (0.1..10)
  // Run-time.
  int somaDosImpactos = 0;                    // impacts collected since the last pass
  float proximoTempoImpacto = 0;              // s, time of the last pass plus jitter
  eng::Vec3 somaPosicImpactos{0, 0, 0};       // local contact points
  eng::Vec3 somaVelocidadeImpactos{0, 0, 0};  // local contact velocities
  eng::Handle<eng::Rigidbody> rigidB;

  void visit(eng::FieldVisitor& v) override;
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void fixedUpdate() override;
  void onCollisionEnter(const eng::Collision& collision) override;

  // Dents mesh `meshIndex` at a world contact point with a world contact velocity; returns
  // the mean displacement of the moved vertices (0: none moved).
  float DeformMesh(size_t meshIndex, const eng::Vec3& contactPoint,
                   const eng::Vec3& contactVelocity);
  int dents() const { return dents_; }

 private:
  bool acts() const { return !meshes.empty() && !colisores.empty(); }

  std::vector<MeshRest> meshesOriginais_;  // one per mesh, in list order
  std::vector<eng::Vec3> scratch_;
  int dents_ = 0;
};

}  // namespace game
