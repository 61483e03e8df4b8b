/*
 * Simulates particles on the CPU and turns them into one mesh of quads. lateUpdate passes the
 * frame time to simulate, which ages and moves the living particles and then spawns new ones;
 * collectDrawItems rebuilds the mesh from the same list and adds one draw item. A dead particle is
 * overwritten by the last one, so the list has no lasting order and drawing goes through a
 * separate index list. Positions and velocities are in world space or the emitter's space, as
 * simulationSpace says, and emission, gravity, sorting and the model matrix all follow that
 * choice.
 */
#include "engine/render/particle_system.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/render/builtin_materials.h"
#include "engine/render/camera.h"
#include "engine/render/render_module.h"

namespace eng {

namespace {
// Seeds of emitters without their own: distinct per emitter, the same on every run that
// creates emitters in the same order.
uint64_t gSeedCounter = 0x9e3779b97f4a7c15ull;

// Spreads neighbouring seeds such as 1 and 2 over all 64 bits. Zero becomes 1, because an xorshift
// state of zero would stay zero.
uint64_t mixSeed(uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ull;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebull;
  x ^= x >> 31;
  return x ? x : 1;
}

Color mul(Color a, Color b) {
  return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

// Calls fn on every particle system below `o` (inactive ones too), without collecting them:
// game code plays and stops emitters every frame.
template <class F>
void forEachBelow(GameObject* o, F&& fn) {
  // The components of `o` itself are not visited; callers handle their own system first. Callbacks
  // pass withChildren as false, since this recursion already reaches every depth.
  for (size_t i = 0; i < o->childCount(); ++i) {
    GameObject* c = o->child(i);
    for (size_t k = 0; k < c->componentCount(); ++k)
      if (auto* ps = dynamic_cast<ParticleSystem*>(c->componentAt(k))) fn(*ps);
    forEachBelow(c, fn);
  }
}

// Corners run bottom left, top left, top right, bottom right. They lie half a unit from the
// centre, so multiplying by the size gives a quad with that side.
constexpr Vec2 kCorner[4] = {{-0.5f, -0.5f}, {-0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
constexpr Vec2 kCornerUv[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
}  // namespace

void ParticleSystem::visit(FieldVisitor& v) {
  field(v, "duration", duration);
  field(v, "looping", looping);
  field(v, "playOnAwake", playOnAwake);
  field(v, "startLifetime", startLifetime);
  field(v, "startSpeed", startSpeed);
  field(v, "startSize", startSize);
  field(v, "startColor", startColor);
  field(v, "gravityModifier", gravityModifier);
  field(v, "simulationSpace", simulationSpace);
  field(v, "maxParticles", maxParticles);
  field(v, "simulationSpeed", simulationSpeed);
  field(v, "emissionEnabled", emissionEnabled_);
  field(v, "emissionRate", emissionRate);
  field(v, "shape", shape);
  field(v, "shapeAngle", shapeAngle);
  field(v, "shapeRadius", shapeRadius);
  field(v, "endColor", endColor);
  field(v, "endSize", endSize);
  field(v, "material", material);
  field(v, "randomSeed", randomSeed);
}

void ParticleSystem::awake() {
  rng_ = randomSeed != 0 ? mixSeed(static_cast<uint64_t>(randomSeed))
                         : mixSeed(gSeedCounter += 0x9e3779b97f4a7c15ull);
}

void ParticleSystem::onEnable() {
  RenderModule::addDrawSource(this);
  // Each activation of the object starts the effect afresh.
  if (playOnAwake) {
    // play() resets the cycle only for a stopped system; onDisable has stopped it before any later
    // activation.
    clear(false);
    play(false);
  }
}

void ParticleSystem::onDisable() {
  RenderModule::removeDrawSource(this);
  stop(false, true);
}

float ParticleSystem::random01() {
  // xorshift64*: cheap, and independent of the game's random sequence.
  if (rng_ == 0) rng_ = mixSeed(gSeedCounter += 0x9e3779b97f4a7c15ull);
  rng_ ^= rng_ >> 12;
  rng_ ^= rng_ << 25;
  rng_ ^= rng_ >> 27;
  // The shift keeps the top 24 bits, which a float holds exactly, so the result lies in [0, 1) and
  // never rounds up to 1.
  return static_cast<float>((rng_ * 0x2545f4914f6cdd1dull) >> 40) / static_cast<float>(1 << 24);
}

void ParticleSystem::play(bool withChildren) {
  // Calling this on a playing system leaves its cycle and its emission remainder untouched.
  if (!playing_) {
    playing_ = true;
    cycleTime_ = 0.0f;
    emitAccumulator_ = 0.0f;
    hasLastOrigin_ = false;
    // Only the memory reserved up front is capped at 100000; the limit on living particles is the
    // test in spawn().
    particles_.reserve(static_cast<size_t>(std::clamp(maxParticles, 0, 100000)));
  }
  if (withChildren) forEachBelow(gameObject(), [](ParticleSystem& p) { p.play(false); });
}

void ParticleSystem::stop(bool withChildren, bool clearParticles) {
  playing_ = false;
  if (clearParticles) particles_.clear();
  if (withChildren) {
    forEachBelow(gameObject(),
                 [clearParticles](ParticleSystem& p) { p.stop(false, clearParticles); });
  }
}

void ParticleSystem::clear(bool withChildren) {
  particles_.clear();
  if (withChildren) forEachBelow(gameObject(), [](ParticleSystem& p) { p.clear(false); });
}

void ParticleSystem::spawn(const Vec3& origin, const Quat& rotation) {
  // At the limit the new particle is dropped and the living ones stay; a negative limit counts as
  // zero.
  if (static_cast<int>(particles_.size()) >= std::max(maxParticles, 0)) return;
  // A point of the unit disc, uniform in area.
  float r = std::sqrt(random01()), a = random01() * glm::two_pi<float>();
  Vec2 d(r * std::cos(a), r * std::sin(a));
  Vec3 offset(0.0f), dir(0, 0, 1);
  switch (static_cast<ParticleShape>(std::clamp(shape, 0, 2))) {
    case ParticleShape::Cone: {
      // Stopping at 89 degrees keeps the tangent finite. The same disc point sets offset and tilt:
      // at 25 degrees the tangent is about 0.466, so a rim particle flies 25 degrees off the axis
      // and a centre one straight along it.
      float t = std::tan(glm::radians(std::clamp(shapeAngle, 0.0f, 89.0f)));
      offset = Vec3(d * std::max(shapeRadius, 0.0f), 0.0f);
      dir = glm::normalize(Vec3(d * t, 1.0f));
      break;
    }
    case ParticleShape::Sphere:
    case ParticleShape::Hemisphere: {
      // A uniform height with a uniform angle spreads directions evenly over the sphere, without
      // crowding at the poles.
      float z = random01() * 2.0f - 1.0f;
      if (shape == static_cast<int>(ParticleShape::Hemisphere)) z = std::abs(z);
      float s = std::sqrt(std::max(0.0f, 1.0f - z * z));
      dir = Vec3(s * std::cos(a), s * std::sin(a), z);
      // The cube root makes the filling even by volume; a plain random radius would crowd the
      // centre.
      offset = dir * (std::max(shapeRadius, 0.0f) * std::cbrt(random01()));
      break;
    }
  }
  Particle p;
  p.position = origin + rotation * offset;
  p.velocity = rotation * dir * startSpeed;
  p.age = 0.0f;
  // The lower bound keeps age / lifetime from dividing by zero.
  p.lifetime = std::max(startLifetime, 1e-3f);
  p.size = std::max(startSize, 0.0f);
  p.color = startColor;
  particles_.push_back(p);
}

void ParticleSystem::emit(int count) {
  const bool world = simulationSpace == static_cast<int>(ParticleSimulationSpace::World);
  const Vec3 origin = world ? transform().position() : Vec3(0.0f);
  const Quat rot = world ? transform().rotation() : Quat(1, 0, 0, 0);
  for (int i = 0; i < count; ++i) spawn(origin, rot);
}

void ParticleSystem::simulate(float dt) {
  // Refuses NaN as well as zero and negative steps.
  if (!(dt > 0.0f)) return;
  dt *= std::max(simulationSpeed, 0.0f);
  // Nothing alive and nothing to emit (a wheel's dust on the wrong ground, the exhaust at
  // speed): only the cycle clock runs. The next emission starts where the emitter is then.
  if (particles_.empty() && (!playing_ || !emissionEnabled_ || !(emissionRate > 0.0f))) {
    if (playing_) {
      cycleTime_ += dt;
      if (cycleTime_ >= duration) {
        if (looping && duration > 0.0f)
          cycleTime_ = std::fmod(cycleTime_, duration);
        else
          playing_ = false;
      }
    }
    emitAccumulator_ = 0.0f;
    hasLastOrigin_ = false;
    return;
  }
  const bool world = simulationSpace == static_cast<int>(ParticleSimulationSpace::World);
  Vec3 g = gameObject()->scene() ? gameObject()->scene()->gravity : Vec3(0, -9.81f, 0);
  g *= gravityModifier;
  // Local velocities are stored in the emitter's axes, so gravity is turned into them to keep
  // pulling the same way in the world.
  if (!world) g = transform().inverseTransformDirection(g);

  // Age and move what is alive; the dead are replaced by the last particle.
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.age += dt;
    if (p.age >= p.lifetime) {
      // The particle moved in has not been stepped yet, so `i` stays and the loop handles it next.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    ++i;
  }

  const Vec3 origin = world ? transform().position() : Vec3(0.0f);
  const Quat rot = world ? transform().rotation() : Quat(1, 0, 0, 0);
  if (playing_) {
    float emitTime = dt;
    cycleTime_ += dt;
    // With a duration of 5, no looping, a clock at 4.9 and a step of 0.3, the clock reaches 5.2
    // and emission gets 0.3 - 0.2 = 0.1 s.
    if (cycleTime_ >= duration) {
      if (looping && duration > 0.0f) {
        cycleTime_ = std::fmod(cycleTime_, duration);
      } else {
        // The last cycle ends: emit only up to its end.
        emitTime = std::max(0.0f, dt - (cycleTime_ - duration));
        playing_ = false;
      }
    }
    if (emissionEnabled_ && emissionRate > 0.0f) {
      // The fraction carries over between steps: at 10 per second and 0.03 s a step adds 0.3, so
      // the fourth step reaches 1.2, emits one and keeps 0.2.
      emitAccumulator_ += emissionRate * emitTime;
      int n = static_cast<int>(emitAccumulator_);
      emitAccumulator_ -= static_cast<float>(n);
      // Spread the frame's particles along the emitter's path, so that a fast emitter
      // leaves a trail instead of clumps; each has already lived part of the frame.
      Vec3 from = world && hasLastOrigin_ ? lastOrigin_ : origin;
      for (int k = 0; k < n; ++k) {
        // For n = 4, t is 0.25, 0.5, 0.75 and 1: the first particle has lived three quarters of
        // the emission time, the last starts at the present origin with age 0.
        float t = (k + 1.0f) / n;
        // spawn() may refuse when full; without this check back() would be an older particle, and
        // its age and position would be overwritten.
        size_t before = particles_.size();
        spawn(glm::mix(from, origin, t), rot);
        if (particles_.size() > before) {
          Particle& p = particles_.back();
          float lived = (1.0f - t) * emitTime;
          p.age = lived;
          p.position += p.velocity * lived;
        }
      }
    } else {
      emitAccumulator_ = 0.0f;
    }
  }
  // Updated even on steps that emit nothing, so emission switched back on does not stretch from
  // the place where it last emitted.
  lastOrigin_ = origin;
  hasLastOrigin_ = true;
}

void ParticleSystem::lateUpdate() {
  simulate(Time::deltaTime());
}

Vec3 ParticleSystem::particlePosition(int i) const {
  return i >= 0 && i < particleCount() ? particles_[static_cast<size_t>(i)].position : Vec3(0.0f);
}

Color ParticleSystem::particleColor(int i) const {
  if (i < 0 || i >= particleCount()) return Color::clear;
  const Particle& p = particles_[static_cast<size_t>(i)];
  return mul(p.color, lerp(Color::white, endColor, p.age / p.lifetime));
}

const Material* ParticleSystem::drawnMaterial() const {
  return material ? material.get() : BuiltinMaterials::particle().get();
}

void ParticleSystem::buildMesh() {
  const size_t n = particles_.size();
  const bool world = simulationSpace == static_cast<int>(ParticleSimulationSpace::World);
  // Alpha-blended particles are drawn back to front as the main camera sees them.
  order_.resize(n);
  // Without a main camera or alpha blending the storage order is drawn as it is.
  for (size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
  const Material* mat = drawnMaterial();
  if (Camera* cam = Camera::main(); cam && mat->blendMode() == BlendMode::AlphaBlend) {
    Vec3 eye = cam->transform().position();
    // The eye must be in the particles' own space for the distances to compare.
    if (!world) eye = transform().inverseTransformPoint(eye);
    std::sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
      return glm::dot(particles_[a].position - eye, particles_[a].position - eye) >
             glm::dot(particles_[b].position - eye, particles_[b].position - eye);
    });
  }
  vertices_.resize(n * 4);
  corners_.resize(n * 4);
  uvs_.resize(n * 4);
  colors_.resize(n * 4);
  indices_.resize(n * 6);
  Vec3 lo(0.0f), hi(0.0f);
  for (size_t k = 0; k < n; ++k) {
    const Particle& p = particles_[order_[k]];
    float life = p.age / p.lifetime;
    float size = p.size * glm::mix(1.0f, endSize, life);
    Color c = mul(p.color, lerp(Color::white, endColor, life));
    for (int j = 0; j < 4; ++j) {
      size_t vi = k * 4 + static_cast<size_t>(j);
      // All four vertices sit at the particle's centre; the corner offsets travel separately, in
      // the mesh's normals.
      vertices_[vi] = p.position;
      corners_[vi] = Vec3(kCorner[j] * size, 0.0f);
      uvs_[vi] = kCornerUv[j];
      colors_[vi] = c;
    }
    const uint32_t b = static_cast<uint32_t>(k * 4);
    // Two triangles share the diagonal from corner 0 to corner 2: for k = 2 the indices are 8, 9,
    // 10 and 8, 10, 11.
    const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    std::copy(quad, quad + 6, indices_.begin() + static_cast<ptrdiff_t>(k * 6));
    // Half the diagonal of a unit square is about 0.7071, rounded up here, so the bounds hold the
    // quad whichever way it faces.
    Vec3 r(size * 0.7072f);
    lo = k == 0 ? p.position - r : glm::min(lo, p.position - r);
    hi = k == 0 ? p.position + r : glm::max(hi, p.position + r);
  }
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>("Particles " + gameObject()->name());
    mesh_->markDynamic();
  }
  // Shrink the triangles first so that they never index past the new vertex count.
  mesh_->setTriangles({});
  mesh_->setVertices(vertices_);
  mesh_->setNormals(corners_);
  mesh_->setUv(uvs_);
  mesh_->setColors(colors_);
  mesh_->setTriangles(indices_);
  mesh_->setBounds(Bounds::fromMinMax(lo, hi));
}

void ParticleSystem::collectDrawItems(std::vector<DrawItem>& out) {
  if (particles_.empty() || !isActiveAndEnabled()) return;
  RenderModule* m = RenderModule::current();
  // Headless runs keep the simulation and skip the geometry.
  if (!m || m->renderer().kind() == RendererKind::Null) return;
  buildMesh();
  DrawItem it;
  it.mesh = mesh_.get();
  it.material = drawnMaterial();
  // World particles already have world positions, so the emitter's matrix would move them twice.
  it.model = simulationSpace == static_cast<int>(ParticleSimulationSpace::World)
                 ? Mat4(1.0f)
                 : transform().localToWorldMatrix();
  it.layer = gameObject()->layer();
  it.castShadows = false;
  it.receiveShadows = false;
  it.billboard = true;
  out.push_back(it);
}

}  // namespace eng
