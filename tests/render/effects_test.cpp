// Particle emitters and line ribbons: the simulation headless (counts, emission switch,
// play/stop, re-activation, world versus local space), the ribbon geometry, and with GL the
// camera-facing quads and a route ribbon seen by a top-down camera.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/camera.h"
#include "engine/render/line_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/register_render.h"
#include "engine/render/render_module.h"
#include "tests/render/gl_fixture.h"

namespace eng {
namespace {

ParticleSystem* addEmitter(Scene& s, const char* name, GameObject* parent = nullptr) {
  GameObject* o = s.createObject(name, parent);
  auto* ps = o->addComponent<ParticleSystem>();
  ps->startLifetime = 2.0f;
  ps->startSpeed = 0.0f;
  ps->emissionRate = 10.0f;
  return ps;
}

TEST(ParticleSystemTest, EmitsAtItsRateWhilePlayingAndEmissionIsOn) {
  registerRenderTypes();
  Engine engine;
  Scene& s = engine.newScene("T");
  ParticleSystem* ps = addEmitter(s, "Exhaust");
  EXPECT_TRUE(ps->isPlaying());  // plays on creation
  engine.runFor(1.0f, 0.02f);
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  engine.runFor(3.0f, 0.02f);
  // Lifetime 2 s at 10 per second: about 20 alive in the steady state.
  EXPECT_NEAR(ps->particleCount(), 20, 1);

  // Emission off: no new particles, the living ones finish their life.
  ps->setEmissionEnabled(false);
  EXPECT_TRUE(ps->isPlaying());
  engine.runFor(1.0f, 0.02f);
  EXPECT_NEAR(ps->particleCount(), 10, 1);
  engine.runFor(1.1f, 0.02f);
  EXPECT_EQ(ps->particleCount(), 0);
  ps->setEmissionEnabled(true);
  ps->emissionRate = 50.0f;  // damage smoke thickens
  engine.runFor(1.0f, 0.02f);
  EXPECT_NEAR(ps->particleCount(), 50, 1);

  // Stopping keeps the living particles; a stop that clears removes them.
  ps->stop();
  EXPECT_FALSE(ps->isPlaying());
  int alive = ps->particleCount();
  engine.frame(0.02f);
  EXPECT_LE(ps->particleCount(), alive);
  EXPECT_GT(ps->particleCount(), 0);
  ps->stop(true, true);
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_TRUE(ps->isStopped());

  // The emitter never emits more than its maximum.
  ps->maxParticles = 5;
  ps->play();
  engine.runFor(1.0f, 0.02f);
  EXPECT_EQ(ps->particleCount(), 5);
}

TEST(ParticleSystemTest, PlayOnAwakeRestartsOnEachActivationAndChildrenFollowPlayAndStop) {
  registerRenderTypes();
  Engine engine;
  Scene& s = engine.newScene("T");
  ParticleSystem* smoke = addEmitter(s, "Smoke");
  ParticleSystem* child = addEmitter(s, "Sparks", smoke->gameObject());
  ParticleSystem* dust = addEmitter(s, "Dust");
  dust->playOnAwake = false;
  engine.runFor(0.5f, 0.02f);
  EXPECT_GT(smoke->particleCount(), 0);

  smoke->gameObject()->setActive(false);
  EXPECT_FALSE(smoke->isPlaying());
  EXPECT_EQ(smoke->particleCount(), 0);
  smoke->gameObject()->setActive(true);
  EXPECT_TRUE(smoke->isPlaying());
  EXPECT_EQ(smoke->time(), 0.0f);

  // Without play on awake a re-activated emitter stays silent until played.
  dust->stop();
  dust->gameObject()->setActive(false);
  dust->gameObject()->setActive(true);
  EXPECT_FALSE(dust->isPlaying());
  engine.runFor(0.5f, 0.02f);
  EXPECT_EQ(dust->particleCount(), 0);

  smoke->stop(true);
  EXPECT_FALSE(child->isPlaying());
  smoke->play(true);
  EXPECT_TRUE(child->isPlaying());
  smoke->stop(false);
  EXPECT_TRUE(child->isPlaying());

  // A single cycle ends by itself after its duration.
  ParticleSystem* burst = addEmitter(s, "Burst");
  burst->looping = false;
  burst->duration = 0.5f;
  burst->play();
  engine.runFor(0.6f, 0.02f);
  EXPECT_FALSE(burst->isPlaying());
  EXPECT_NEAR(burst->particleCount(), 5, 1);
}

TEST(ParticleSystemTest, WorldParticlesStayBehindAMovingEmitterAndLocalOnesTravelWithIt) {
  registerRenderTypes();
  Engine engine;
  Scene& s = engine.newScene("T");
  GameObject* bus = s.createObject("Bus");
  ParticleSystem* world = addEmitter(s, "Exhaust", bus);
  world->simulationSpace = static_cast<int>(ParticleSimulationSpace::World);
  world->shapeRadius = 0.0f;
  ParticleSystem* local = addEmitter(s, "Beacon", bus);
  local->shapeRadius = 0.0f;
  for (int i = 0; i < 50; ++i) {
    bus->transform().setPosition({i * 0.2f, 0, 0});  // 10 m/s along x
    engine.frame(0.02f);
  }
  ASSERT_GT(world->particleCount(), 5);
  // World particles spread along the path the bus drove (0 … 9.8 m).
  float minX = 1e9f, maxX = -1e9f;
  for (int i = 0; i < world->particleCount(); ++i) {
    minX = std::min(minX, world->particlePosition(i).x);
    maxX = std::max(maxX, world->particlePosition(i).x);
  }
  EXPECT_LT(minX, 1.5f);
  EXPECT_GT(maxX, 8.5f);
  // Local particles sit at the emitter, wherever it is now.
  for (int i = 0; i < local->particleCount(); ++i)
    EXPECT_NEAR(glm::length(local->particlePosition(i)), 0.0f, 1e-5f);

  // Start speed throws particles along the cone (+z), gravity pulls them down.
  ParticleSystem* jet = addEmitter(s, "Jet");
  jet->shapeAngle = 0.0f;
  jet->shapeRadius = 0.0f;
  jet->startSpeed = 5.0f;
  jet->gravityModifier = 1.0f;
  jet->clear();
  jet->setEmissionEnabled(false);
  jet->emit(1);
  engine.runFor(0.5f, 0.02f);
  ASSERT_EQ(jet->particleCount(), 1);
  EXPECT_NEAR(jet->particlePosition(0).z, 2.5f, 0.05f);
  EXPECT_NEAR(jet->particlePosition(0).y, -0.5f * 9.81f * 0.25f, 0.1f);
}

TEST(ParticleSystemTest, AnIdleEmitterKeepsItsClockAndResumesWhereItIsNow) {
  registerRenderTypes();
  Engine engine;
  Scene& s = engine.newScene("T");
  GameObject* wheel = s.createObject("Wheel");
  ParticleSystem* dust = addEmitter(s, "Dust", wheel);
  dust->simulationSpace = static_cast<int>(ParticleSimulationSpace::World);
  dust->shapeRadius = 0.0f;
  dust->setEmissionEnabled(false);
  // Idle (nothing alive, emission off) while the wheel drives 100 m on.
  for (int i = 0; i < 50; ++i) {
    wheel->transform().setPosition({i * 2.0f, 0, 0});
    engine.frame(0.02f);
  }
  EXPECT_EQ(dust->particleCount(), 0);
  // Emission on again: the new dust starts at the wheel, not strung back along the road.
  dust->emissionRate = 200.0f;
  dust->setEmissionEnabled(true);
  engine.frame(0.02f);
  ASSERT_GT(dust->particleCount(), 1);
  for (int i = 0; i < dust->particleCount(); ++i)
    EXPECT_NEAR(dust->particlePosition(i).x, 98.0f, 1e-3f);
  // A one-shot cycle still ends while idle.
  ParticleSystem* puff = addEmitter(s, "Puff");
  puff->looping = false;
  puff->duration = 0.5f;
  puff->setEmissionEnabled(false);
  engine.runFor(0.6f, 0.02f);
  EXPECT_FALSE(puff->isPlaying());
}

TEST(LineRendererTest, RibbonFollowsThePointsWithTheWidthCurveAndRoundedEnds) {
  registerRenderTypes();
  Engine engine;
  Scene& s = engine.newScene("T");
  GameObject* o = s.createObject("Route");
  o->transform().setEulerAngles({90, 0, 0});  // z axis down: the ribbon lies flat on the ground
  auto* line = o->addComponent<LineRenderer>();
  line->alignment = static_cast<int>(LineAlignment::TransformZ);
  line->setPositions({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}});
  line->setWidth(2.0f, 1.0f);
  EXPECT_EQ(line->positionCount(), 3);

  const Mesh& m = line->buildMesh({0, 100, 0});
  ASSERT_EQ(m.vertexCount(), 6);  // one pair per point, no rounding
  // Flat: every vertex at ground height; width 2 at the start, 1.5 half-way, 1 at the end.
  for (Vec3 v : m.vertices()) EXPECT_NEAR(v.y, 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(m.vertices()[0] - m.vertices()[1]), 2.0f, 1e-4f);
  EXPECT_NEAR(glm::length(m.vertices()[4] - m.vertices()[5]), 1.0f, 1e-4f);
  // The corner is mitred: its pair lies on the diagonal through the corner.
  Vec3 a = m.vertices()[2] - Vec3(10, 0, 0), b = m.vertices()[3] - Vec3(10, 0, 0);
  EXPECT_NEAR(std::abs(a.x), std::abs(a.z), 1e-4f);
  EXPECT_NEAR(glm::length(a), 0.75f * std::sqrt(2.0f), 1e-3f);
  EXPECT_NEAR(glm::length(a + b), 0.0f, 1e-4f);
  EXPECT_EQ(m.triangles().size(), 12u);
  // Colours run from start to end.
  line->startColor = Color::red;
  line->endColor = Color::blue;
  const Mesh& c = line->buildMesh({0, 100, 0});
  EXPECT_EQ(c.colors()[0], Color::red);
  EXPECT_EQ(c.colors()[5], Color::blue);

  // Rounded corners and caps add vertices, and every ribbon vertex stays within half the
  // widest width of the path.
  line->numCornerVertices = 4;
  line->numCapVertices = 4;
  const Mesh& r = line->buildMesh({0, 100, 0});
  EXPECT_EQ(r.vertexCount(), 2 + 2 * 6 + 2 + 2 * (1 + 6));
  for (Vec3 v : r.vertices()) {
    float d = std::min(
        glm::length(Vec2(v.x, v.z) - glm::clamp(Vec2(v.x, v.z), Vec2(0, 0), Vec2(10, 0))),
        glm::length(Vec2(v.x, v.z) - glm::clamp(Vec2(v.x, v.z), Vec2(10, 0), Vec2(10, 10))));
    EXPECT_LE(d, 1.0f + 1e-4f);
  }
  for (uint32_t i : r.triangles()) EXPECT_LT(i, static_cast<uint32_t>(r.vertexCount()));

  // Too few points draw nothing.
  line->setPositionCount(1);
  EXPECT_EQ(line->buildMesh({0, 100, 0}).vertexCount(), 0);
}

class GlEffectsTest : public test::GlFixture {};

TEST_F(GlEffectsTest, ParticlesFaceEveryCameraAndTheRouteShowsFromAbove) {
  registerRenderTypes();
  Engine engine;
  RenderModule module(*renderer_, window_.get());
  engine.addModule(&module);
  Scene& s = engine.newScene("T");
  GameObject* camObj = s.createObject("Cam");
  camObj->setTag(Camera::kMainCameraTag);
  Camera* cam = camObj->addComponent<Camera>();
  cam->clearFlags = static_cast<int>(ClearFlags::SolidColor);
  cam->backgroundColor = Color::black;

  ParticleSystem* ps = addEmitter(s, "Puff");
  ps->setEmissionEnabled(false);
  ps->startSize = 2.0f;
  ps->startLifetime = 100.0f;
  ps->startColor = Color::green;
  auto mat = std::make_shared<Material>(Shader::find("Particles/Alpha Blended"));
  ps->material.set(mat);  // a plain square, no soft texture
  ps->emit(1);

  auto centre = [&](Vec3 eye) {
    camObj->transform().setPosition(eye);
    camObj->transform().lookAt(Vec3(0.0f));
    engine.frame(1 / 60.f);
    PixelImage img;
    renderer_->readPixels(nullptr, img);
    return img;
  };
  // Seen from the front and from the side, the quad turns to face the camera.
  for (Vec3 eye : {Vec3(0, 0, -5), Vec3(5, 0, 0), Vec3(0, 5, 0.01f)}) {
    PixelImage img = centre(eye);
    test::keepPicture(img, "particle_facing");
    EXPECT_EQ(img.at(img.width / 2, img.height / 2), (Color32{0, 255, 0, 255}));
    EXPECT_EQ(img.at(2, 2), (Color32{0, 0, 0, 255}));
  }
  ps->clear();

  // The route on layer 8, lying flat, seen by a camera looking straight down.
  GameObject* route = s.createObject("Route");
  route->setLayer(8);
  route->transform().setEulerAngles({90, 0, 0});
  auto* line = route->addComponent<LineRenderer>();
  line->alignment = static_cast<int>(LineAlignment::TransformZ);
  line->setPositions({{-10, 0, 0}, {10, 0, 0}});
  line->setWidth(1.0f, 1.0f);
  line->startColor = line->endColor = Color::red;
  cam->cullingMask = 1 << 8;
  PixelImage top = centre({0, 10, 0.001f});
  const int w = top.width, h = top.height;
  EXPECT_EQ(top.at(w / 2, h / 2), (Color32{255, 0, 0, 255}));
  EXPECT_EQ(top.at(w / 2, h / 8), (Color32{0, 0, 0, 255}));
  // Seen edge-on from the side the flat ribbon all but vanishes.
  route->setLayer(0);
  cam->cullingMask = -1;
  PixelImage side = centre({0, 0, -10});
  int red = 0;
  for (const Color32& p : side.pixels) red += p.r > 128 ? 1 : 0;
  EXPECT_LT(red, side.width * 2);
  engine.removeModule(&module);
}

}  // namespace
}  // namespace eng
