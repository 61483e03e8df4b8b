/*
 * Decides frame by frame whether a mirror's camera draws, and separately switches a set of mirrors
 * on or to a plain material. RetrovisorVehicle runs its tests in order and leaves at the first
 * that fails, so only frames passing them all advance the skip counter. Each drawn picture is also
 * counted in the scene's MirrorStats.
 */
#include "game/driverview/retrovisor_vehicle.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "game/driverview/mirror_stats.h"

namespace game {

using eng::Vec3;
namespace math = eng::math;

void RetrovisorVehicle::visit(eng::FieldVisitor& v) {
  eng::field(v, "valorMotorista", valorMotorista);
  eng::field(v, "valorCarona", valorCarona);
  eng::field(v, "carona", carona);
  eng::field(v, "cam", cam);
  eng::field(v, "cameraPlayer", cameraPlayer);
  eng::field(v, "anguloLimite", anguloLimite);
}

void RetrovisorVehicle::start() {
  // Chosen once; changing `carona` or either value later has no effect on this mirror.
  pularFrames_ = carona ? valorCarona : valorMotorista;
  if (eng::Camera* c = cam.get()) c->renderOnDemandOnly = true;
  if (eng::Scene* scene = gameObject()->scene()) ++MirrorStats::of(*scene).mirrors;
}

void RetrovisorVehicle::update() {
  if (pularFrames_ == -1) return;
  eng::Camera* c = cam.get();
  eng::GameObject* driver = cameraPlayer.get();
  if (!c || !driver || !c->gameObject()->activeInHierarchy()) return;
  const eng::Transform& eye = driver->transform();
  if (math::magnitude(eye.position() - c->transform().position()) >= kViewDistance) return;
  const Vec3 toMirror = transform().position() - eye.position();
  const float len = math::magnitude(toMirror);
  // Written as a negation so that NaN is refused as well as zero, before the division below.
  if (!(len > 0)) return;
  // Rounding can push the dot product just past 1, where acos would return NaN.
  const float cosine = math::clamp(glm::dot(eye.forward(), toMirror / len), -1, 1);
  anguloAtual = std::acos(cosine) * 180.0f / 3.14159265358979f;
  if (!(anguloAtual < anguloLimite)) return;
  // With a skip of 2 the counter reaches 1 and 2 without drawing and draws at 3. It is not reset
  // when the driver looks away, so counting resumes where it stopped.
  if (++contadorFrames_ <= pularFrames_) return;
  contadorFrames_ = 0;
  c->render();
  ++renders_;
  if (eng::Scene* scene = gameObject()->scene()) ++MirrorStats::of(*scene).renders;
}

void Mirrors::visit(eng::FieldVisitor& v) {
  eng::field(v, "enableMirrors", enableMirrors);
  eng::field(v, "standardMaterial", standardMaterial);
  eng::field(v, "camerasArray", camerasArray);
  eng::field(v, "mirrorsArray", mirrorsArray);
}

// Empty handles are passed over in both cases. When mirrors are off, the camera objects keep
// whatever active state they had.
void Mirrors::start() {
  if (enableMirrors) {
    for (auto& c : camerasArray)
      if (eng::GameObject* o = c.get()) o->setActive(true);
    return;
  }
  for (auto& m : mirrorsArray)
    if (eng::GameObject* o = m.get())
      if (auto* r = o->getComponent<eng::MeshRenderer>())
        r->setSharedMaterial(standardMaterial.shared());
}

}  // namespace game
