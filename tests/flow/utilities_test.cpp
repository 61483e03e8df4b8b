// The small scene utilities with behaviour worth guarding: random scenery odds, the one-shot
// image volume, the trailer coupling, quitting only after a confirmation and web links only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/physics/configurable_joint.h"
#include "engine/physics/rigidbody.h"
#include "game/flow/application_utilities.h"
#include "game/flow/trailer_coupling.h"
#include "tests/support/engine_world.h"

namespace game::test {
namespace {

class UtilitiesTest : public ::testing::Test {
 protected:
  void load(const std::string& objects) {
    const std::string text = "{\"objects\":[" + objects + "]}";
    ASSERT_EQ(eng::SceneLoader::loadString(world.scene(), text, "util.json").errorCount, 0) << text;
  }
  eng::GameObject* object(const std::string& path) { return world.scene().findByPath(path); }
  // The seed fixes the draws, so the count of kept scenery below is the same on each run.
  support::EngineWorld world{"Utilities", {.randomSeed = 11}};
};

TEST_F(UtilitiesTest, AccidentSceneryStaysWithItsChance) {
  std::string objects;
  // Each object gets its own name, A0 to A1999, so that the survivors can be looked up afterwards.
  // The comma goes before all but the first to keep the list valid JSON.
  for (int i = 0; i < 2000; ++i)
    objects += std::string(i ? "," : "") + "{\"name\":\"A" + std::to_string(i) +
               "\",\"components\":[{\"type\":\"CarroAcidente\"}]}";
  load(objects);
  world.frames(1);
  int kept = 0;
  // A removed object is no longer found, so the comparison adds 1 for each one kept and 0 for the
  // rest.
  for (int i = 0; i < 2000; ++i) kept += object("A" + std::to_string(i)) != nullptr;
  // 11 in 100 with the default chance of 10 (draws 0 … 10 keep the object).
  EXPECT_NEAR(kept / 2000.0, 0.11, 0.025) << kept;
}

TEST_F(UtilitiesTest, ImageVolumeFiresOnce) {
  load(R"({"name":"Canvas","components":[{"type":"RectTransform"},{"type":"Canvas"}],
           "children":[{"name":"Pic","components":[{"type":"RectTransform"},{"type":"Image"}]}]},
          {"name":"Volume","components":[{"type":"BoxCollider","size":[4,4,4],"isTrigger":true},
            {"type":"Imagem","TempoDaImagem":1,"_Imagem":"@Canvas/Pic#Image"}]},
          {"name":"Walker","position":[0,20,0],"components":[{"type":"Rigidbody","useGravity":false},
            {"type":"BoxCollider","size":[0.5,0.5,0.5]}]})");
  world.frames(2);
  eng::GameObject* pic = object("Canvas/Pic");
  // The scene leaves the picture active, so it is the volume's component that hides it at the
  // start.
  EXPECT_FALSE(pic->activeSelf());
  object("Walker")->transform().setPosition({0, 0, 0});
  world.frames(3);
  EXPECT_TRUE(pic->activeSelf());
  // The picture is set to stay for one second; 70 frames are about 1.17, enough for it to have
  // gone again.
  world.frames(70);
  EXPECT_FALSE(pic->activeSelf());
  // Leaves the volume and comes back, since without a fresh entry the picture staying hidden would
  // prove nothing.
  object("Walker")->transform().setPosition({0, 20, 0});
  world.frames(3);
  object("Walker")->transform().setPosition({0, 0, 0});
  world.frames(3);
  EXPECT_FALSE(pic->activeSelf()) << "its colliders are off after the first entry";
}

// Holding T near a trailer for a second couples it; a shorter hold leaves the joint without a
// connected body; "z" uncouples and lowers the legs.
TEST_F(UtilitiesTest, TrailerCouplesAfterOneSecondOfT) {
  // The truck's trigger is 6 long and so reaches back to z = -3. The trailer's collider spans -3
  // to -1, which puts it in reach from the start.
  load(R"({"name":"Truck","components":[{"type":"Rigidbody","useGravity":false,"isKinematic":true},
            {"type":"BoxCollider","size":[2,2,6],"isTrigger":true},{"type":"NewBehaviourScript"}],
           "children":[{"name":"Pos_Articulado","position":[0,0.5,-3]}]},
          {"name":"Trailer","tag":"Carreta","position":[0,0,-2],
           "components":[{"type":"Rigidbody","useGravity":false},{"type":"BoxCollider","size":[2,2,2]}],
           "children":[{"name":"PeBaixo"},{"name":"PeAlto","active":false}]})");
  auto* hitch = object("Truck")->getComponent<NewBehaviourScript>();
  world.frames(5);
  EXPECT_TRUE(hitch->PodeEngatar);
  world.keyboard.hold(eng::KeyCode::T, true);
  world.frames(30);  // half a second
  world.keyboard.hold(eng::KeyCode::T, false);
  world.frames(2);
  auto* joint = object("Truck")->getComponent<eng::ConfigurableJoint>();
  ASSERT_NE(joint, nullptr);
  // The joint already exists after the short hold, anchored at the local position of
  // Pos_Articulado; coupling shows in connectedBody, not in the joint's presence.
  EXPECT_FALSE(joint->connectedBody);
  EXPECT_EQ(joint->anchor, eng::Vec3(0, 0.5f, -3));
  world.keyboard.hold(eng::KeyCode::T, true);
  // Forty frames are two thirds of a second, less than one on their own. Together with the earlier
  // thirty they make 70 frames, about 1.17 seconds.
  world.frames(40);
  world.keyboard.hold(eng::KeyCode::T, false);
  EXPECT_TRUE(hitch->coupled());
  EXPECT_EQ(joint->yMotion, 0);
  // The two leg objects swap: the scene starts with PeBaixo shown and PeAlto hidden, and coupling
  // reverses that.
  EXPECT_FALSE(object("Trailer/PeBaixo")->activeSelf());
  EXPECT_TRUE(object("Trailer/PeAlto")->activeSelf());
  world.keyboard.press(eng::KeyCode::Z);
  world.frames(2);
  world.keyboard.release(eng::KeyCode::Z);
  world.frames(1);
  // Uncoupling removes the joint component itself, so the pointer fetched earlier must not be used
  // from here on.
  EXPECT_EQ(object("Truck")->getComponent<eng::ConfigurableJoint>(), nullptr);
  EXPECT_TRUE(object("Trailer/PeBaixo")->activeSelf());
}

TEST_F(UtilitiesTest, EscapeQuitsOnlyWhenConfirmedAndLinksAreWebOnly) {
  load(R"({"name":"Quit","components":[{"type":"FecharJogo"}]},
          {"name":"Link","components":[{"type":"OpenUrl"}]})");
  world.frames(1);
  auto* quit = object("Quit")->getComponent<FecharJogo>();
  world.keyboard.press(eng::KeyCode::Escape);
  world.frames(1);
  world.keyboard.release(eng::KeyCode::Escape);
  EXPECT_TRUE(quit->askingToQuit());
  EXPECT_FALSE(eng::Application::isQuitting());
  world.frames(60 * 4);  // the question lapses
  EXPECT_FALSE(quit->askingToQuit());

  std::vector<std::string> opened;
  // The handler replaces the real opening of links and records them instead. It holds a reference
  // to the local vector and is kept outside this test, so it has to be cleared before the vector
  // goes away.
  eng::Application::setOpenUrlHandler([&](const std::string& u) { opened.push_back(u); });
  auto* link = object("Link")->getComponent<OpenUrl>();
  // Two web addresses that must pass, then a local file, a script and an address without a scheme,
  // which must not. The order matters, as the result is compared as a sequence.
  for (const char* url : {"https://example.org/bus", "http://example.org/line",
                          "file:///etc/passwd", "javascript:alert(1)", "example.org"}) {
    link->Url = url;
    link->Open();
  }
  eng::Application::setOpenUrlHandler(nullptr);
  EXPECT_EQ(opened,
            (std::vector<std::string>{"https://example.org/bus", "http://example.org/line"}));
}

}  // namespace
}  // namespace game::test
