// GPS guidance in a scene: the route drawn on start, re-search from a waypoint ahead, passed
// waypoints dropped, arrival, an unreachable destination, and the floating origin.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/render/line_renderer.h"
#include "engine/render/register_render.h"
#include "game/navigation/gps.h"
#include "game/navigation/gps_helpers.h"
#include "game/navigation/register_navigation.h"
#include "game/navigation/route_drawer.h"

namespace game::test {
namespace {

// A straight one-way road W0 -> W1 -> W2 -> W3 along x, and W4 that nothing leads to.
constexpr const char* kScene = R"({"objects":[
  {"name":"GPS","components":[
     {"type":"GPS","playerReal":"@Player","playerIcone":"@Icon"},
     {"type":"RouteDrawer","larguraLinha":3}],
   "children":[
     {"name":"W0","components":[{"type":"PointEdit","index":0,"position":[0,0,0],"neighbours":["@GPS/W1#PointEdit"]}]},
     {"name":"W1","components":[{"type":"PointEdit","index":1,"position":[50,0,0],"neighbours":["@GPS/W2#PointEdit"]}]},
     {"name":"W2","components":[{"type":"PointEdit","index":2,"position":[100,0,0],"neighbours":["@GPS/W3#PointEdit"]}]},
     {"name":"W3","components":[{"type":"PointEdit","index":3,"position":[150,0,0]}]},
     {"name":"W4","components":[{"type":"PointEdit","index":4,"position":[0,0,300],"neighbours":["@GPS/W0#PointEdit"]}]}]},
  {"name":"Player","position":[0,0,0],"rotation":[0,90,0]},
  {"name":"Icon"},
  {"name":"Destination","position":[150,0,0]},
  {"name":"Nowhere","position":[0,0,300]},
  {"name":"Button","components":[{"type":"AtivarGPS","player":"@Player","gps":"@GPS#GPS"}]}]})";

class GpsGuidanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    eng::registerRenderTypes();
    registerNavigationTypes();
    scene = &engine.newScene("GpsTest");
    const eng::SceneLoadResult r = eng::SceneLoader::loadString(*scene, kScene, "gps_test.json");
    ASSERT_EQ(r.errorCount, 0);
    frames(1);
    gps = scene->findByPath("GPS")->getComponent<GPS>();
    drawer = scene->findByPath("GPS")->getComponent<RouteDrawer>();
    player = scene->findByPath("Player");
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60.0f);
  }
  void place(eng::Vec3 p, float yaw) {
    player->transform().setPosition(p);
    player->transform().setEulerAngles({0, yaw, 0});
  }
  bool linesShown() const { return drawer->routeLine()->gameObject()->activeSelf(); }

  eng::Engine engine;
  eng::Scene* scene = nullptr;
  GPS* gps = nullptr;
  RouteDrawer* drawer = nullptr;
  eng::GameObject* player = nullptr;
};

TEST_F(GpsGuidanceTest, FollowsTheRouteAndSwitchesOffOnArrival) {
  ASSERT_EQ(gps->graph().size(), 5);
  ASSERT_TRUE(gps->mostrarGizmos == false);
  auto* button = scene->findByPath("Button")->getComponent<AtivarGPS>();
  button->LigarGPS(scene->findByPath("Destination"));
  EXPECT_TRUE(gps->guidanceOn());
  EXPECT_EQ(gps->route(), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(drawer->routeLine()->positionCount(), 4);
  EXPECT_TRUE(linesShown());
  frames(1);
  // The player line runs from the player to the route's first waypoint; the icon follows.
  EXPECT_EQ(drawer->playerLine()->getPosition(1), eng::Vec3(0, 0, 0));
  EXPECT_EQ(scene->findByPath("Icon")->transform().position(), player->transform().position());

  // Heading along the road near W1: W1 lies ahead, so the route is searched again from it.
  place({40, 0, 0}, 90);
  frames(8);
  EXPECT_EQ(gps->route(), (std::vector<int>{1, 2, 3}));

  // Facing across the road nearer to W2 than W1 is: W1 is dropped, the line runs W2, W3.
  place({60, 0, 0}, 0);
  frames(8);
  EXPECT_EQ(gps->route(), (std::vector<int>{2, 3}));
  EXPECT_EQ(drawer->routeLine()->positionCount(), 2);

  // Within 20 m of the destination: the last waypoint goes, then guidance switches off.
  place({145, 0, 0}, 0);
  frames(16);
  EXPECT_FALSE(gps->guidanceOn());
  EXPECT_FALSE(linesShown());
}

TEST_F(GpsGuidanceTest, AnUnreachableDestinationShowsNoRoute) {
  gps->LigarGPS(player, scene->findByPath("Destination"));
  ASSERT_EQ(gps->route().size(), 4u);
  // W4 cannot be reached: the old route must not stay up as if it led there.
  gps->LigarGPS(player, scene->findByPath("Nowhere"));
  EXPECT_TRUE(gps->route().empty());
  EXPECT_FALSE(linesShown());
  EXPECT_EQ(drawer->routeLine()->positionCount(), 0);
  frames(30);  // guidance with an empty route keeps only the arrival test
  EXPECT_TRUE(gps->guidanceOn());
  place({0, 0, 290}, 0);
  frames(2);
  EXPECT_FALSE(gps->guidanceOn());
  // Start and destination at the same waypoint: a one-waypoint route draws no line.
  gps->LigarGPS(player, scene->findByPath("Nowhere"));
  EXPECT_EQ(gps->route(), (std::vector<int>{4}));
  EXPECT_EQ(drawer->routeLine()->positionCount(), 0);
  gps->DesligarGPS();
  EXPECT_FALSE(gps->guidanceOn());
}

TEST(FloatingOriginTest, MovesTheListedObjectsBeyondTheThreshold) {
  eng::Engine engine;
  registerNavigationTypes();
  eng::Scene& scene = engine.newScene("Origin");
  const char* text = R"({"objects":[
    {"name":"Anchor","position":[4,100,3],
     "components":[{"type":"FloatingOrigin","objects":["@Thing"]}]},
    {"name":"Thing","position":[10,1,10]}]})";
  ASSERT_EQ(eng::SceneLoader::loadString(scene, text, "origin.json").errorCount, 0);
  eng::GameObject* anchor = scene.findByPath("Anchor");
  eng::GameObject* thing = scene.findByPath("Thing");
  engine.frame(0.05f);
  EXPECT_EQ(thing->transform().position(), eng::Vec3(10, 1, 10)) << "exactly 5 from the origin";
  anchor->transform().setPosition({4, 0, 3.1f});
  engine.frame(0.02f);
  const eng::Vec3 p = thing->transform().position();
  EXPECT_FLOAT_EQ(p.x, 6);
  EXPECT_FLOAT_EQ(p.y, 1);
  EXPECT_FLOAT_EQ(p.z, 10 - 3.1f);
}

}  // namespace
}  // namespace game::test
