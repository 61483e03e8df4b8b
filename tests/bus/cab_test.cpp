// The cab's lights and sounds on their keys, the destination sign's timing and steps, the
// line buttons' shared flag and the panel volumes.
#include <gtest/gtest.h>

#include "engine/input/key_code.h"
#include "game/bus/cab_controls.h"
#include "game/bus/route_sign.h"
#include "tests/bus/bus_fixture.h"

namespace game::test {
namespace {

using eng::KeyCode;

class Cab : public BusScene {
 protected:
  // Runs one frame with the key down and leaves the release for the next frame, so a test can look
  // at the state of the press frame itself.
  void tap(KeyCode key) {
    world.keyboard.press(key);
    world.frames(1);
    world.keyboard.release(key);
  }
  // The extra frame lets the release be seen, which a second tap of the same key needs to count as
  // a new press.
  void tapAndLetGo(KeyCode key) {
    tap(key);
    world.frames(1);
  }
};

TEST_F(Cab, IndicatorsBlinkInFramesAndSwitchEachOtherOff) {
  load(R"({"name":"Cab","components":[{"type":"Luzes","LuzPiscaEsq":"@L","LuzPiscaDir":"@R",
            "LuzFreio":"@Brake","LuzesNormais":"@Normal"}]},
          {"name":"L"},{"name":"R"},{"name":"Brake"},{"name":"Normal"})");
  world.frames(1);
  auto lit = [&](const char* p) { return object(p)->activeSelf(); };
  EXPECT_FALSE(lit("L") || lit("R") || lit("Brake") || lit("Normal")) << "all off at start";
  // Q: the left one counts from 1 in the press frame; dark to 25, lit 26..49, dark at 50.
  tap(KeyCode::Q);
  // The tap has already run frame 1, so the check at the head of each pass sees the state after
  // that many frames.
  std::vector<int> litCounts;
  for (int frame = 1; frame < 100; ++frame) {
    if (lit("L")) litCounts.push_back(frame);
    world.frames(1);
  }
  ASSERT_FALSE(litCounts.empty());
  EXPECT_EQ(litCounts.front(), 26);
  // Lit frames 26 to 49 make 24. The limit of 50 keeps the next cycle out and would give 25 if the
  // light were still on at 50.
  EXPECT_EQ(std::count_if(litCounts.begin(), litCounts.end(), [](int f) { return f <= 50; }), 24);
  // E: the left one stops, the right one starts a fresh cycle.
  tap(KeyCode::E);
  auto* luzes = component<Luzes>("Cab");
  EXPECT_FALSE(luzes->leftOn());
  EXPECT_TRUE(luzes->rightOn());
  EXPECT_FALSE(lit("L"));
  // After a hundred frames of the left indicator, a count of 1 shows that the right one does not
  // take over its place in the cycle.
  EXPECT_EQ(luzes->count(), 1);
  // E again: off, and its light hidden in the same frame.
  world.frames(30);
  // Thirty frames after a count of 1 the count is 31, inside the lit part, so the next press has a
  // visible light to hide.
  ASSERT_TRUE(lit("R"));
  tap(KeyCode::E);
  EXPECT_FALSE(lit("R"));
  // S held shows the brake light for exactly as long; L toggles the normal lights.
  world.keyboard.hold(KeyCode::S, true);
  world.frames(3);
  EXPECT_TRUE(lit("Brake"));
  world.keyboard.release(KeyCode::S);
  world.frames(1);
  EXPECT_FALSE(lit("Brake"));
  tap(KeyCode::L);
  world.frames(1);
  EXPECT_TRUE(lit("Normal"));
}

TEST_F(Cab, EachSoundPlaysOnceOnItsKeyEdge) {
  std::string sources, fields;
  const char* names[] = {"Buzina",        "PortaAbrindo",   "PortaFechando", "SomFreio",
                         "BagageiroAbre", "BagageiroFecha", "ElevadoAbre",   "ElevadoFecha",
                         "Botao1",        "Botao2",         "Botao3",        "Botao4"};
  // Each name yields a sound object and a field of the same name that refers to its AudioSource.
  // Both pieces start with a comma because they are appended, one after the type field and one
  // after the Cab object.
  for (const char* n : names) {
    sources +=
        std::string(R"(,{"name":")") + n +
        R"(","components":[{"type":"AudioSource","clip":"sounds/ui_click","playOnAwake":false}]})";
    fields += std::string(",\"") + n + "\":\"@" + n + "#AudioSource\"";
  }
  load(R"({"name":"Cab","components":[{"type":"Sons")" + fields + "}]}" + sources);
  world.frames(1);
  auto* sons = component<Sons>("Cab");
  struct Step {
    KeyCode key;
    int onDown, onUp;  // one-shots started by the press and by the release
  };
  // H sounds on both edges, 1 and 2 on the press, the others on the release; W has no sound and
  // shows that not every key counts.
  const Step steps[] = {{KeyCode::H, 1, 1},      {KeyCode::Alpha1, 1, 0}, {KeyCode::Alpha2, 1, 0},
                        {KeyCode::S, 0, 1},      {KeyCode::Alpha3, 0, 1}, {KeyCode::Alpha4, 0, 1},
                        {KeyCode::Alpha7, 0, 1}, {KeyCode::Alpha8, 0, 1}, {KeyCode::J, 0, 1},
                        {KeyCode::Q, 0, 1},      {KeyCode::E, 0, 1},      {KeyCode::W, 0, 0}};
  for (const Step& s : steps) {
    // The counter runs on through all steps, so each step compares the difference from its own
    // start.
    const int before = sons->played();
    world.keyboard.hold(s.key, true);
    // Two frames with the key down: a sound started again on every held frame would count twice.
    world.frames(2);
    EXPECT_EQ(sons->played() - before, s.onDown) << eng::keyCodeName(s.key) << " down";
    world.keyboard.release(s.key);
    world.frames(2);
    EXPECT_EQ(sons->played() - before, s.onDown + s.onUp) << eng::keyCodeName(s.key) << " up";
  }
}

TEST(DestinationSign, TimedSignChangesEveryIntervalAndSurvivesBadIntervals) {
  struct Case {
    double seconds;
    float interval;
    int count, index;
  };
  // The index is the number of whole intervals modulo the count: 7.0 / 2.33 is just over 3, and 3
  // modulo 3 gives 0; 1e6 / 2.33 is about 429184.5, and 429184 modulo 3 gives 1. An interval of
  // zero or less stays on 0, and a count of 0 gives -1.
  const Case cases[] = {{0, 2.33f, 3, 0},   {2.32, 2.33f, 3, 0}, {2.34, 2.33f, 3, 1},
                        {4.7, 2.33f, 3, 2}, {7.0, 2.33f, 3, 0},  {1e6, 2.33f, 3, 1},
                        {5, 0, 3, 0},       {5, -1, 3, 0},       {5, 2.33f, 0, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(TrocaItinerario::indexAt(c.seconds, c.interval, c.count), c.index)
        << c.seconds << " s / " << c.interval;
}

TEST_F(Cab, SteppedSignLineButtonsAndPanelVolumes) {
  load(R"({"name":"Sign","components":[{"type":"MeshFilter","mesh":"Primitives/Box"},
            {"type":"MeshRenderer","materials":["materials/BusPaint"]},
            {"type":"TrocaTexto","Texto":["materials/BusPaint","materials/BusGlass",
             "materials/BusInterior"]}]},
          {"name":"Empty","components":[{"type":"TrocaTexto"}]},
          {"name":"Panel"},{"name":"Buttons"},{"name":"Text"},
          {"name":"End","active":false},{"name":"Arrows","active":false},
          {"name":"Line1","components":[{"type":"BotaoLinha","ImagemFundo":"@Panel",
            "Botoes":"@Buttons","Texto1":"@Text","CuboFinalLinha":"@End",
            "SetasIndicandooLocal":"@Arrows"}]},
          {"name":"Line2","components":[{"type":"BotaoLinha"}]})");
  world.frames(1);
  auto* sign = component<TrocaTexto>("Sign");
  std::vector<int> shown;
  for (int i = 0; i < 4; ++i) {
    // Four presses of one key need the release frame between them, or the later ones would not be
    // new presses.
    tapAndLetGo(KeyCode::P);
    // The index is one past the material shown. After the four presses it reads 2, 3, 1, 2, so it
    // can equal the material count of 3 until the next press wraps it.
    shown.push_back(sign->indice() - 1);
  }
  EXPECT_EQ(shown, (std::vector<int>{1, 2, 0, 1}));
  EXPECT_EQ(component<TrocaTexto>("Empty")->indice(), 1) << "no materials: nothing to step";

  // The flag is static and outlives the scene, so it is set before use and put back at the end for
  // the tests that follow.
  BotaoLinha::gearBox = 0;
  component<BotaoLinha>("Line1")->press();
  EXPECT_EQ(BotaoLinha::gearBox, 1);
  // The three objects that must hide start active and the two that must show start inactive, so
  // each check needs a real change.
  EXPECT_FALSE(object("Panel")->activeSelf() || object("Buttons")->activeSelf() ||
               object("Text")->activeSelf());
  EXPECT_TRUE(object("End")->activeSelf() && object("Arrows")->activeSelf());
  // This button has none of its references set, so the press must also work without objects to
  // show or hide.
  component<BotaoLinha>("Line2")->press();
  EXPECT_EQ(BotaoLinha::gearBox, 0) << "a second button only clears the shared flag";
  BotaoLinha::gearBox = 0;
}

TEST_F(Cab, PanelVolumeShowsItsPanelWhileAPlayerIsInside) {
  // The volume reaches 2 m from the origin along each axis and both bodies start 30 m away;
  // without gravity they stay at its height.
  load(R"({"name":"Volume","components":[{"type":"BoxCollider","isTrigger":true,"size":[4,4,4]},
            {"type":"OffCanvas","Canvas1":"@Panel"}]},
          {"name":"Panel","active":false},
          {"name":"Bus","tag":"Player","position":[30,0,0],"components":[
            {"type":"Rigidbody","useGravity":false},{"type":"BoxCollider","size":[1,1,1]}]},
          {"name":"Walker","tag":"Player","position":[-30,0,0],"components":[
            {"type":"Rigidbody","useGravity":false},{"type":"BoxCollider","size":[1,1,1]}]})");
  world.frames(2);
  EXPECT_FALSE(object("Panel")->activeSelf());
  moveTo("Bus", 0, 0);
  EXPECT_TRUE(object("Panel")->activeSelf());
  // The walker enters and leaves while the bus has not been moved away, so the exit that hides the
  // panel is not that of the last player.
  moveTo("Walker", 0, 0.5f);
  moveTo("Walker", -30, 0);
  EXPECT_FALSE(object("Panel")->activeSelf()) << "the first exit hides it, another inside or not";
}

}  // namespace
}  // namespace game::test
