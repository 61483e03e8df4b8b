// The economy's objects in the town (see header). The economy's component and field names
// are written here, next to the only code that places them.
#include "tools/towngen/economy_builder.h"

#include <cmath>

#include "tools/towngen/component_schema.h"
#include "tools/towngen/object_factory.h"

namespace towngen {

using Json = nlohmann::ordered_json;

namespace {
// Height from which the markers and volumes below are raised.
constexpr double kRoadTop = 0.0;

// A trigger box standing on the road. Its object sits at the centre of the box, so it is lifted by
// half the height: a box 4 m high is placed at 2 m. Parts added to it count their heights from
// there and not from the road.
SceneObject volume(const std::string& name, Vec2 at, Vec2 heading, Vec3d size, int layer) {
  SceneObject v = makeMarker(name, at, kRoadTop + 0.5 * size.y, heading);
  v.layer = layer;
  schema::addTriggerBox(v, size);
  return v;
}
}  // namespace

// The object names in this tree are used as paths elsewhere: the money display refers to its own
// text and the speed cameras refer to the fine notice. Renaming an object means changing those
// strings too.
SceneObject EconomyBuilder::buildHolderAndDisplay() const {
  SceneObject root("Economy");
  root.tag = "DATA";
  root.components.push_back(Json{{"type", "DataGame"}});
  root.components.push_back(Json{{"type", "DATA"}});
  root.components.push_back(Json{{"type", "AplicarOficina"}, {"veiculo", ctx_.town.player.name}});
  // The liveries of the garage's buses, in its order (tools/scenes/economy_scenes.py).
  root.components.push_back(
      Json{{"type", "OnibusEscolhido"},
           {"veiculo", ctx_.town.player.name},
           {"modelos", Json::array({"models/citybus.glb", "models/citybus_intercity.glb"})}});
  SceneObject& hud = root.add(SceneObject("EconomyHUD"));
  hud.components.push_back(schema::uiRect(0, 0, 0, 0, 0, 0));
  // Order 4, lower than the 6 of the touch controls' canvas.
  hud.components.push_back(schema::screenCanvas(4));
  SceneObject& panel = hud.add(SceneObject("MoneyPanel"));
  panel.components.push_back(schema::uiRect(0.5, 1, 0, -16, 260, 44));
  panel.components.push_back(schema::uiImage("#10161fcc"));
  SceneObject& money = panel.add(SceneObject("Money"));
  money.components.push_back(schema::uiRect(0.5, 0.5, 0, 0, 240, 40));
  // Empty at first; the Dinheiro component on the same object is given this text as its MoneyUI.
  money.components.push_back(schema::uiText("", 26, "#7ee081"));
  money.components.push_back(
      Json{{"type", "Dinheiro"}, {"MoneyUI", "@Economy/EconomyHUD/MoneyPanel/Money#Text"}});
  SceneObject notice("FineNotice");
  // Hidden until a speed camera shows it; each camera holds a reference to this object.
  notice.active = false;
  // The money panel reaches from 16 to 60 px below the top edge, so 72 leaves a gap of 12 px under
  // it.
  notice.components.push_back(schema::uiRect(0.5, 1, 0, -72, 560, 70));
  notice.components.push_back(schema::uiImage("#b3261ee6"));
  SceneObject& text = notice.add(SceneObject("Text"));
  text.components.push_back(schema::uiRect(0.5, 0.5, 0, 0, 500, 64));
  text.components.push_back(
      schema::uiText("MULTADO! Excesso de velocidade: -R$ 2.500", 24, "#ffffff"));
  hud.add(std::move(notice));
  return root;
}

// Places a camera `along` metres from the terminal's spawn point in the direction of its heading.
// `reverse` turns the volume round to face the opposite way without moving it.
SceneObject EconomyBuilder::speedCamera(const std::string& name, double along, double limit,
                                        bool reverse) const {
  const TerminalPlace& t = ctx_.places.terminal();
  const Vec2 at = t.spawn + t.heading * along;
  const Vec2 facing = reverse ? t.heading * -1.0 : t.heading;
  SceneObject cam = volume(name, at, facing, {kVolumeWidth, 4, 2}, kTollLayer);
  cam.components.push_back(Json{{"type", "Radar2"},
                                {"Tag", "Player"},
                                {"Limite", limit},
                                {"Multaa", "@Economy/EconomyHUD/FineNotice"}});
  // A grey pole with the camera box and a limit sign on the volume's centre line, which is the
  // bus bay's line: beyond the bay, the right-hand pavement of the terminal's street. The
  // camera box leans over the road (local +x points across the street, to the left).
  const double verge = 0;
  // Turning the volume round also swaps its local left and right, so the sign flips to keep the
  // box leaning to the same side of the street in both cases.
  const double lean = reverse ? -0.6 : 0.6;
  cam.add(makePart("Pole", schema::Primitive::Cylinder, {verge, 1.0, 0}, {0.15, 5.0, 0.15},
                   ctx_.materials.metal(), false));
  cam.add(makePart("Camera", schema::Primitive::Box, {verge + lean, 3.4, 0}, {0.5, 0.4, 0.6},
                   ctx_.materials.facade("speedcamera", "#23282f"), false));
  cam.add(makePart("Sign", schema::Primitive::Cylinder, {verge, 2.6, -0.1}, {0.7, 0.7, 0.05},
                   ctx_.materials.facade("limitsign", "#d8d8d8"), false));
  return cam;
}

// The plaza's marker sits on the road, not at half height as the trigger volumes do, so heights of
// its parts count from the road surface. Its +z runs along the terminal's heading: entry trigger,
// arm, then exit trigger. The references spell out the full path, so they hold only while the
// plaza is a child of "EconomyPlaces".
SceneObject EconomyBuilder::tollPlaza(double along) const {
  const TerminalPlace& t = ctx_.places.terminal();
  const Vec2 at = t.spawn + t.heading * along;
  SceneObject plaza = makeMarker("Pedagio", at, kRoadTop, t.heading);
  plaza.components.push_back(Json{{"type", "MepPedagio"},
                                  {"objBloqueio", "@EconomyPlaces/Pedagio/Bloqueio"},
                                  {"objetoPraRotacionar", "@EconomyPlaces/Pedagio/Cancela"}});
  // The arm's pivot, 1 m outside the edge of the volume. The booth is 2 m wide and centred 1 m
  // further out, so its inner face lines up with the pivot.
  const double side = 0.5 * kVolumeWidth + 1.0;
  plaza.add(makePart("Cabine", schema::Primitive::Box, {side + 1.0, 1.4, 0}, {2.0, 2.8, 3.0},
                     ctx_.materials.facade("tollbooth", "#e6e1d3"), false));
  plaza.add(makePart("Cobertura", schema::Primitive::Box, {0, 5.6, 0}, {kVolumeWidth + 4, 0.3, 8},
                     ctx_.materials.facade("tollroof", "#2c5aa0"), false));
  // The arm turns about its local X axis at the pivot: it is drawn by a child pointing across.
  SceneObject arm("Cancela");
  arm.position = {side, 1.1, 0};
  // Shifted by half its length so that one end is at the pivot. With a volume 12 m wide the pivot
  // is at x = 7 and the bar reaches to -5; centred on the pivot instead, it would swing about its
  // middle.
  arm.add(makePart("Braco", schema::Primitive::Box, {-0.5 * kVolumeWidth, 0, 0},
                   {kVolumeWidth, 0.12, 0.12}, ctx_.materials.facade("tollarm", "#d23a2a"), false));
  plaza.add(std::move(arm));
  SceneObject block("Bloqueio");
  // The lamp is a child of this object, so it stays dark until the toll component switches the
  // block on.
  block.active = false;
  block.add(makePart("Lampada", schema::Primitive::Sphere, {side, 3.2, 0}, {0.4, 0.4, 0.4},
                     ctx_.materials.facade("tolllamp", "#ff3b2f"), false));
  plaza.add(std::move(block));
  // Built at a dummy place, because volume works in town coordinates while this box belongs to the
  // plaza. The position and rotation set next replace it with local ones.
  SceneObject in = volume("Entrada", {0, 0}, {0, 1}, {kVolumeWidth, 4, 2}, kTollLayer);
  // 2 is half the box's height, which puts its floor on the road. It is 2 m deep, so it covers z
  // from -5 to -3, ahead of the arm at 0.
  in.position = {0, 2, -4};
  in.rotation = {0, 0, 0};
  in.components.push_back(
      Json{{"type", "MepPedagioEntrada"}, {"scriptPedagio", "@EconomyPlaces/Pedagio#MepPedagio"}});
  plaza.add(std::move(in));
  SceneObject out = volume("Saida", {0, 0}, {0, 1}, {kVolumeWidth, 4, 2}, kTollLayer);
  // Covers z from 7 to 9, so a vehicle has passed the arm by several metres before it touches the
  // exit.
  out.position = {0, 2, 8};
  out.rotation = {0, 0, 0};
  out.components.push_back(
      Json{{"type", "MepPedagioSaida"}, {"scriptPedagio", "@EconomyPlaces/Pedagio#MepPedagio"}});
  plaza.add(std::move(out));
  return plaza;
}

SceneObject EconomyBuilder::fuelStation(double along) const {
  const TerminalPlace& t = ctx_.places.terminal();
  const Vec2 at = t.spawn + t.heading * along;
  // The trigger is 8 m long in the driving direction, against 2 m for a camera.
  SceneObject pump = volume("Posto", at, t.heading, {kVolumeWidth, 4, 8}, kTollLayer);
  pump.components.push_back(
      Json{{"type", "GasStation"}, {"fuel", 20}, {"precoPorLitro", kFuelPricePerLitre}});
  const double side = 0;  // on the right-hand pavement (the bay's line), as the cameras
  // Measured from the centre of the volume, 2 m up: -1.0 puts the middle of the pump 1 m above the
  // road, and its height of 1.8 leaves the foot at 0.1 m.
  pump.add(makePart("Bomba", schema::Primitive::Box, {side, -1.0, 0}, {0.8, 1.8, 0.6},
                    ctx_.materials.facade("fuelpump", "#2f7d3a"), false));
  pump.add(makePart("Placa", schema::Primitive::Box, {side, 1.6, 0}, {0.2, 1.2, 2.4},
                    ctx_.materials.facade("fuelsign", "#f2c230"), false));
  return pump;
}

// Laid out like the toll plaza, with the local +z axis pointing into the garage. It reads the
// garage's place, so it is called only when there is one.
SceneObject EconomyBuilder::garageGate() const {
  const GaragePlace& g = ctx_.places.garage();
  SceneObject gate = makeMarker("PortaoGaragem", g.gate, kRoadTop, g.inward);
  gate.components.push_back(Json{{"type", "Garagem"},
                                 {"objBloqueio", "@EconomyPlaces/PortaoGaragem/Bloqueio"},
                                 {"objetoPraRotacionar", "@EconomyPlaces/PortaoGaragem/Cancela"}});
  const double half = 0.5 * g.gateWidth;
  SceneObject arm("Cancela");
  // The bar hangs from this pivot by one end and stops 0.2 m short of the opening on both sides.
  // For a gate 6 m wide the pivot is at 2.8 and the bar, 5.6 m long, ends at -2.8.
  arm.position = {half - 0.2, 1.1, -0.6};
  arm.add(makePart("Braco", schema::Primitive::Box, {-half + 0.2, 0, 0},
                   {g.gateWidth - 0.4, 0.12, 0.12}, ctx_.materials.facade("tollarm", "#d23a2a"),
                   false));
  gate.add(std::move(arm));
  SceneObject block("Bloqueio");
  block.active = false;
  block.add(makePart("Lampada", schema::Primitive::Sphere, {half + 0.3, 3.0, -0.6},
                     {0.35, 0.35, 0.35}, ctx_.materials.facade("tolllamp", "#ff3b2f"), false));
  gate.add(std::move(block));
  SceneObject open("Abre");
  open.layer = kTollLayer;
  // On the outer side, covering z from -10 to -6; the closing trigger lies just as far inside.
  open.position = {0, 2, -8};
  // 2 m wider than the gate, so a vehicle that approaches off centre still touches it.
  schema::addTriggerBox(open, {g.gateWidth + 2, 4, 4});
  open.components.push_back(
      Json{{"type", "GaragemAbre"}, {"scriptPedagio", "@EconomyPlaces/PortaoGaragem#Garagem"}});
  gate.add(std::move(open));
  SceneObject close("Fecha");
  close.layer = kTollLayer;
  close.position = {0, 2, 8};
  schema::addTriggerBox(close, {g.gateWidth + 2, 4, 4});
  close.components.push_back(
      Json{{"type", "GaragemFecha"}, {"scriptPedagio", "@EconomyPlaces/PortaoGaragem#Garagem"}});
  gate.add(std::move(close));
  return gate;
}

// The name of this root begins every "@EconomyPlaces/..." reference in the toll plaza and the
// gate. The cameras also point into the tree from buildHolderAndDisplay, so a scene needs both.
SceneObject EconomyBuilder::buildPlaces() const {
  SceneObject root("EconomyPlaces");
  root.add(speedCamera("Radar60", kCamera60, 60, false));
  root.add(speedCamera("Radar80", kCamera80, 80, true));
  root.add(fuelStation(kFuel));
  root.add(tollPlaza(kToll));
  // A trip payment at every stop: the sums of the lines' short trips, in turn.
  static constexpr int kTrips[] = {430, 720, 780, 630};
  SceneObject& trips = root.add(SceneObject("Viagens"));
  int i = 0;
  for (const StopPlace& stop : ctx_.places.stops()) {
    SceneObject p =
        volume("Viagem_" + stop.id, stop.stopPoint, stop.heading, {4, 4, 14}, kTollLayer);
    // The counter steps once per stop and wraps after four: the fifth stop pays 430 again. The
    // amounts therefore depend on the order of the stops.
    p.components.push_back(Json{
        {"type", "PontoViagem"}, {"valor", kTrips[i++ % 4]}, {"Tag", "Player"}, {"intervalo", 60}});
    trips.add(std::move(p));
  }
  // A town may have no garage; the gate is then left out, and its place is never read.
  if (ctx_.places.garage().present) root.add(garageGate());
  return root;
}

}  // namespace towngen
