#pragma once
// A particle emitter: CPU-simulated particles drawn as camera-facing quads. While playing it
// emits `emissionRate` particles per second (when emission is on) from its shape, each with
// the start lifetime, speed, size and colour; particles then fly, fall with the gravity
// modifier and fade towards `endColor` / `endSize` over their life.
//
// World simulation keeps emitted particles where they are when the emitter moves (exhaust
// smoke behind a driving bus); local simulation carries them with the emitter.
// The simulation runs in the late update, so emitters moved in update (dust at a wheel's
// contact point) emit from their new place. Headless runs simulate the same particles and
// skip only the quads.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

enum class ParticleSimulationSpace { Local = 0, World = 1 };
enum class ParticleShape { Cone = 0, Sphere = 1, Hemisphere = 2 };

class ParticleSystem : public Component, public DrawSource {
  ENG_COMPONENT(ParticleSystem, Component)

 public:
  // Main settings.
  float duration = 5.0f;       // s, one emission cycle
  bool looping = true;         // a new cycle starts after `duration`; otherwise it stops
  bool playOnAwake = true;     // plays whenever its object becomes active
  float startLifetime = 5.0f;  // s
  float startSpeed = 5.0f;     // m/s along the shape's direction
  float startSize = 1.0f;      // m, quad side
  Color startColor = Color::white;
  float gravityModifier = 0.0f;  // multiple of the scene's gravity (9.81 m/s² down)
  int simulationSpace = static_cast<int>(ParticleSimulationSpace::Local);
  int maxParticles = 1000;
  float simulationSpeed = 1.0f;  // multiplies the frame time
  // Emission.
  float emissionRate = 10.0f;  // particles per second
  // Shape, relative to the emitter (the cone opens along its +z).
  int shape = static_cast<int>(ParticleShape::Cone);
  float shapeAngle = 25.0f;  // degrees, half the cone opening
  float shapeRadius = 1.0f;  // m, cone base or sphere radius
  // Over the lifetime: colour and size multipliers reached at the end of life.
  Color endColor = Color::white;
  float endSize = 1.0f;
  AssetRef<Material> material;  // unset: a soft round alpha-blended particle
  int randomSeed = 0;           // 0: a seed per emitter, in creation order

  void visit(FieldVisitor& v) override;
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;

  // Starts (or continues) emitting; a stopped system starts a new cycle.
  void play(bool withChildren = true);
  // Stops emitting; living particles finish their life unless `clearParticles`.
  void stop(bool withChildren = true, bool clearParticles = false);
  void clear(bool withChildren = true);
  // Emits `count` particles now, playing or not.
  void emit(int count);
  bool isPlaying() const { return playing_; }
  bool isStopped() const { return !playing_ && particles_.empty(); }
  // Playing, or particles still alive.
  bool isAlive() const { return playing_ || !particles_.empty(); }
  bool emissionEnabled() const { return emissionEnabled_; }
  void setEmissionEnabled(bool on) { emissionEnabled_ = on; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Time into the current cycle, s.
  float time() const { return cycleTime_; }
  // Advances the simulation by `dt` seconds (the late update calls it with the frame time).
  void simulate(float dt);

  // Particle positions (in the simulation space) for tests and tools.
  Vec3 particlePosition(int index) const;
  Color particleColor(int index) const;

  void collectDrawItems(std::vector<DrawItem>& out) override;

 private:
  struct Particle {
    Vec3 position;   // simulation space, m
    Vec3 velocity;   // simulation space, m/s
    float age;       // s
    float lifetime;  // s
    float size;      // m
    Color color;
  };
  float random01();
  void spawn(const Vec3& origin, const Quat& rotation);
  void buildMesh();
  const Material* drawnMaterial() const;

  std::vector<Particle> particles_;
  std::vector<uint32_t> order_;  // draw order, back to front
  std::vector<Vec3> vertices_;
  std::vector<Vec3> corners_;  // per vertex: quad corner offset in the view plane, m
  std::vector<Vec2> uvs_;
  std::vector<Color> colors_;
  std::vector<uint32_t> indices_;
  std::shared_ptr<Mesh> mesh_;
  bool playing_ = false;
  bool emissionEnabled_ = true;
  float cycleTime_ = 0.0f;
  float emitAccumulator_ = 0.0f;
  bool hasLastOrigin_ = false;
  Vec3 lastOrigin_{0.0f};  // world position of the emitter at the previous step
  uint64_t rng_ = 0;
};

}  // namespace eng
