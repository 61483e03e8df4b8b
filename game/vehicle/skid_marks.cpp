// Skid marks (see skid_marks.h).
#include "game/vehicle/skid_marks.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/reflection.h"
#include "engine/core/scene.h"
#include "engine/math/mathf.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/mesh_filter.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/texture.h"
#include "game/vehicle/ground_kind.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "game/vehicle/skid_ring.h"
#include "game/vehicle/vehicle_report.h"

namespace game {

namespace {
// Below this speed no mark is laid and every wheel's mark ends, km/h.
constexpr float kMarkingSpeedKmh = 0.01f;
// Slip given to a wheel that must mark whatever its slip (locked, spinning, on continuous
// ground).
constexpr float kForcedSlip = 10;
// A wheel locked at speed: faster than kLockedKmh / S km/h with |rpm| below kLockedRpm / S.
constexpr float kLockedKmh = 75;
constexpr float kLockedRpm = 3;
// Spinning at low speed: below kSpinKmh × clamp(S, 1, 3) km/h with forward slip over
// kSpinSlip / S.
constexpr float kSpinKmh = 20;
constexpr float kSpinSlip = 1.2f;
// A wheel hardly turning while the vehicle moves: |rpm| below this above kDraggedKmh.
constexpr float kDraggedRpm = 5;
constexpr float kDraggedKmh = 5;
// The mark's half-width follows the travel direction; sideways travel narrows it to this share.
constexpr float kHalfWidthShare = 0.5f;
constexpr float kSidewaysWidthShare = 0.1f;
constexpr float kStillSpeed = 0.00001f;  // m/s: below it the body counts as still
// The trail grows only after the wheel moved this far (squared, m²) since the last pair.
constexpr float kMinimumStepSquared = 0.1f;
// uv along the trail per squared step.
constexpr float kUvPerStepSquared = 0.01f;
constexpr float kLowestAlpha = 0.01f;

// The texture's rows across the mark: three tread grooves and the translucent edges.
bool grooveRow(int y) {
  return y == 6 || y == 7 || y == 15 || y == 16 || y == 24 || y == 25;
}
bool edgeRow(int y) {
  return y == 0 || y == 1 || y == 30 || y == 31;
}

// Sensibility as a divisor: level data below zero or at zero counts as 1.
float sensibilityOf(const VehicleSkidMarksClass& s) {
  return s.sensibility > 0 ? s.sensibility : 1.0f;
}
}  // namespace

void SkidMarks::start(KoVehicleController& vehicle) {
  enabled_ = vehicle._skidMarks.enableSkidMarks && !vehicle.skidMarksShader.empty();
  if (eng::Scene* scene = vehicle.gameObject()->scene()) report_ = &VehicleReport::of(*scene);
}

void SkidMarks::allocate(const KoVehicleController& vehicle, size_t wheelCount) {
  const int trail = static_cast<int>(vehicle._skidMarks.maxTrailLength);
  if (trail >= 0 && trail < 6) cacheSize_ = kTrailVertices[trail];
  lastPoint_.assign(wheelCount, eng::Vec3(0, 0, 0));
  boundsSet_.assign(wheelCount, false);
}

std::shared_ptr<eng::Texture> SkidMarks::GenerateTextureAndNormalMap(bool isTexture) {
  auto texture = std::make_shared<eng::Texture>(kTextureSize, kTextureSize,
                                                isTexture ? "SkidMarks" : "SkidMarks Normals");
  // The colour texture follows the rows' opacity. The normal map is this engine's tangent-space
  // encoding (flat = (0.5, 0.5, 1)): the grooves' two rows lean across the mark, one each way,
  // so that they catch the light; the edges stay flat.
  constexpr float kGrooveLean = 0.25f;
  for (int y = 0; y < kTextureSize; ++y) {
    for (int x = 0; x < kTextureSize; ++x) {
      eng::Color c = isTexture ? eng::Color{1, 1, 1, 1} : eng::Color{0.5f, 0.5f, 1, 1};
      if (isTexture) {
        if (grooveRow(y)) c.a = 0.6f;
        if (edgeRow(y)) c.a = 0.15f;
      } else if (grooveRow(y)) {
        const bool firstOfPair = y == 6 || y == 15 || y == 24;
        c.g = 0.5f + (firstOfPair ? kGrooveLean : -kGrooveLean);
      }
      texture->setPixel(x, y, c);
    }
  }
  texture->apply();
  return texture;
}

void SkidMarks::setUp(KoVehicleController& vehicle) {
  if (!enabled_) return;
  const VehicleSkidMarksClass& s = vehicle._skidMarks;
  if (s.customMaterial) {
    material_ = s.customMaterial.shared();
  } else {
    const eng::Shader* shader = eng::Shader::find(vehicle.skidMarksShader);
    if (!shader) {
      enabled_ = false;  // the shader's absence is already in the log
      return;
    }
    material_ =
        std::make_shared<eng::Material>(shader, "SkidMarks " + vehicle.gameObject()->name());
    material_->setMainTexture(GenerateTextureAndNormalMap(true));
    material_->setTexture("_NormalMap", GenerateTextureAndNormalMap(false));
    material_->setFloat("_NormFactor", s.normalMapIntensity);
    material_->setFloat("_Glossiness", s.smoothness);
    material_->setFloat("_Metallic", s.metallic);
  }
  material_->setColor(
      eng::Color{s.standardColor.r, s.standardColor.g, s.standardColor.b, s.standardOpacity});

  eng::Scene* scene = vehicle.gameObject()->scene();
  eng::GameObject* owner = nullptr;
  if (VehicleRegistry* registry = vehicle._sceneController.get()) owner = registry->gameObject();
  for (size_t slot = 0; slot < 4 + vehicle._wheels.extraWheels.size(); ++slot) {
    WheelClass* record = vehicle.wheelRecord(slot);
    eng::WheelCollider* wheel = vehicle.wheelAt(slot);
    if (!record || !wheel || !scene) continue;  // no collider: the slot stays, unmarked
    eng::GameObject* object = scene->createObject(
        "SkidMesh " + wheel->gameObject()->name() + " " + vehicle.gameObject()->name(), owner);
    // All zero: nothing shows until marks are laid.
    const size_t n = static_cast<size_t>(cacheSize_);
    const std::vector<eng::Vec3> zeros(n, eng::Vec3(0, 0, 0));
    auto mesh = std::make_shared<eng::Mesh>(object->name());
    mesh->setVertices(zeros);
    mesh->setNormals(zeros);
    mesh->setUv(std::vector<eng::Vec2>(n, eng::Vec2(0, 0)));
    mesh->setColors(std::vector<eng::Color>(n, eng::Color{0, 0, 0, 0}));
    mesh->setTriangles(std::vector<uint32_t>(3 * n, 0));
    mesh->markDynamic();
    auto* holder = object->addComponent<eng::MeshFilter>();
    holder->setMesh(mesh);
    auto* renderer = object->addComponent<eng::MeshRenderer>();
    renderer->setSharedMaterial(material_);
    renderer->castShadows = false;
    record->rendSKDmarks = holder;
    meshIndexes_[mesh.get()] = 0;
  }
}

int SkidMarks::GetCurrentVerticeIndexForMesh(const eng::Mesh& mesh) {
  int& stored = meshIndexes_[&mesh];
  return advanceSkidRing(stored, mesh.vertexCount());
}

void SkidMarks::update(KoVehicleController& vehicle) {
  if (!enabled_) return;
  const size_t slots = 4 + vehicle._wheels.extraWheels.size();
  if (!(vehicle.KMh > kMarkingSpeedKmh)) {
    for (size_t i = 0; i < slots; ++i)
      if (WheelClass* record = vehicle.wheelRecord(i)) record->generateSkidBool = false;
    return;
  }
  const bool mainGrounded[4] = {vehicle.wheelFDIsGrounded, vehicle.wheelFEIsGrounded,
                                vehicle.wheelTDIsGrounded, vehicle.wheelTEIsGrounded};
  for (size_t slot = 0; slot < slots; ++slot) {
    WheelClass* record = vehicle.wheelRecord(slot);
    eng::WheelCollider* wheel = vehicle.wheelAt(slot);
    if (!record || !wheel) continue;
    const bool grounded = slot < 4 ? mainGrounded[slot] : wheel->isGrounded();
    record->generateSkidBool = grounded && GenerateSkidMarks(vehicle, *wheel, *record, slot);
  }
}

bool SkidMarks::GenerateSkidMarks(KoVehicleController& vehicle, eng::WheelCollider& wheel,
                                  WheelClass& record, size_t slot) {
  eng::MeshFilter* holder = record.rendSKDmarks.get();
  eng::Mesh* mesh = holder ? holder->sharedMesh() : nullptr;
  if (!mesh || slot >= lastPoint_.size()) return false;
  eng::WheelHit hit;
  if (!wheel.getGroundHit(hit) || !wheel.isGrounded()) return false;

  const VehicleSkidMarksClass& s = vehicle._skidMarks;
  const float S = sensibilityOf(s);
  const float F = s.forwordSensibility;
  const eng::Vec3 p =
      record.wheelWorldPosition - wheel.transform().up() * (wheel.radius * vehicle.vehicleScale);

  // How hard the wheel slides, and the cases that mark whatever the slip.
  float f = std::max(std::fabs(hit.sidewaysSlip), std::fabs(hit.forwardSlip * F));
  const float rpm = std::fabs(wheel.rpm());
  const float kmh = vehicle.KMh;
  if (kmh > kLockedKmh / S && rpm < kLockedRpm / S) f = kForcedSlip;
  if (kmh < kSpinKmh * eng::math::clamp(S, 1, 3) && std::fabs(hit.forwardSlip * F) > kSpinSlip / S)
    f = kForcedSlip;
  if (rpm < kDraggedRpm && kmh > kDraggedKmh) f = kForcedSlip;

  // Half-width across the direction of travel.
  const float width =
      (record.useCustomBrandWidth ? record.customBrandWidth : s.standardBrandWidth) *
      vehicle.vehicleScale;
  eng::Vec3 travel(0, 0, 0);
  if (const eng::Rigidbody* body = vehicle.ko_Rigidbody.get()) {
    const eng::Vec3 v = body->velocity();
    const float speed = glm::length(v);
    if (speed >= kStillSpeed) travel = v / speed;
  }
  const float l = glm::dot(travel, hit.forwardDir);
  const float m = glm::dot(travel, hit.sidewaysDir);
  const eng::Vec3 h = hit.sidewaysDir * (width * kHalfWidthShare * l) -
                      hit.forwardDir * (width * kSidewaysWidthShare * m);

  // Grounds with marks of their own.
  const OtherGroundClass* own = nullptr;
  DominantLayer layer;
  for (const OtherGroundClass& g : s.otherGround) {
    if (!groundKindMatches(vehicle, hit, g.groundTag, g.physicMaterial, g.terrainTextureIndices,
                           layer))
      continue;
    if (!own) own = &g;
    if (g.continuousMarking) {
      f = kForcedSlip;
      break;
    }
  }
  if (f < 1 / S) return false;

  const eng::Vec3 edge = p + h;
  const float d2 = eng::math::sqrMagnitude(lastPoint_[slot] - edge);
  const float a = eng::math::clamp(f, 0, 1);
  if (d2 < kMinimumStepSquared && record.generateSkidBool) return true;

  // One new pair, written straight into the mesh's ring.
  const size_t n = static_cast<size_t>(mesh->vertexCount());
  if (n == 0 || mesh->normals().size() != n || mesh->colors().size() != n ||
      mesh->uv().size() != n || mesh->triangles().size() != 3 * n)
    return false;
  const int k = GetCurrentVerticeIndexForMesh(*mesh);

  SkidPair pair;
  const eng::Vec3 lift = hit.normal * s.groundDistance + hit.sidewaysDir * record.skidMarkShift;
  pair.first = p + lift - h;
  pair.second = p + lift + h;
  pair.normal = hit.normal;
  const eng::Color base = own ? own->color : s.standardColor;
  const float opacity = own ? own->opacity : s.standardOpacity;
  pair.color = eng::Color{base.r, base.g, base.b, eng::math::clamp(a * opacity, kLowestAlpha, 1)};
  pair.advance = kUvPerStepSquared * d2;
  pair.continues = record.generateSkidBool;
  const SkidRingBuffers ring{mesh->editVertices(), mesh->editNormals(), mesh->editColors(),
                             mesh->editUv(), mesh->editTriangles()};
  if (!writeSkidPair(ring, k, pair)) return false;
  lastPoint_[slot] = pair.first;
  // The bounds grow to take the new pair in (the first pair of a mesh sets them).
  eng::Vec3 lo = glm::min(pair.first, pair.second), hi = glm::max(pair.first, pair.second);
  if (slot < boundsSet_.size() && boundsSet_[slot]) {
    lo = glm::min(lo, mesh->bounds().min());
    hi = glm::max(hi, mesh->bounds().max());
  }
  if (slot < boundsSet_.size()) boundsSet_[slot] = true;
  mesh->setBounds(eng::Bounds::fromMinMax(lo, hi));
  if (pair.continues) {
    ++quadsLaid_;
    if (report_) ++report_->skidQuads;
  }
  return true;
}

void SkidMarks::visit(eng::FieldVisitor& v) {
  eng::field(v, "CacheSize", cacheSize_);
}

}  // namespace game
