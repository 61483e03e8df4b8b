// The bus service's objects at the stops (see header). The bus service's component and field
// names are written here, next to the only code that places them.
#include "tools/towngen/bus_service_builder.h"

#include "tools/towngen/component_schema.h"
#include "tools/towngen/object_factory.h"

namespace towngen {

using Json = nlohmann::ordered_json;

namespace {
constexpr const char* kShirts[] = {"ShirtGreen", "ShirtYellow", "ShirtRed", "ShirtWhite"};

// A standing person figure (walks when its animator's "Speed" rises), dressed by `look`.
SceneObject figure(std::string name, int look) {
  SceneObject f(std::move(name));
  f.model = "models/person.glb";
  f.components.push_back(Json{{"type", "Animator"}, {"controller", "animations/person"}});
  const std::string m = "models/person.glb#";
  Json materials = Json::array();
  for (const std::string& part :
       {std::string("Eyes"), std::string("Hair"), std::string(kShirts[look % 4]),
        std::string("Shoes"), std::string(look % 2 ? "SkinDark" : "Skin"),
        std::string(look % 2 ? "TrousersBeige" : "TrousersJeans")})
    materials.push_back(m + part);
  Json renderer = Json::object();
  renderer["type"] = "SkinnedMeshRenderer";
  renderer["materials"] = materials;
  f.nodes["Body"]["components"] = Json::array({renderer});
  return f;
}
}  // namespace

SceneObject BusServiceBuilder::build(const std::string& bus) const {
  SceneObject root("BusService");
  SceneObject& stops = root.add(SceneObject("Stops"));
  int index = 0;
  for (const StopPlace& s : ctx_.places.stops()) stops.add(stop(s, index++, bus));
  return root;
}

SceneObject BusServiceBuilder::stop(const StopPlace& s, int index, const std::string& bus) const {
  const Vec2 along = s.heading;
  const Vec2 right = along.rightOf();
  const double kerb = ctx_.town.kerbHeight;
  // Distance from the lane centre (the stop point) to the kerb, along `right`.
  const double toKerb = (s.kerbPoint - s.stopPoint).dot(right);
  const Vec2 busCentre = s.stopPoint - along * kDoorAhead;
  const std::string path = "BusService/Stops/" + s.id;

  SceneObject o = makeMarker(s.id, busCentre, Levels::kRoadTop + 0.5 * kStopHeight, along);
  o.layer = kTriggerLayer;
  schema::addTriggerBox(o, {kStopWidth, kStopHeight, kStopLength});
  o.components.push_back(Json{{"type", "DestroyPedParado"},
                              {"ToDentro", true},
                              {"PassageiroParado", "@" + path + "/Waiting"}});
  o.components.push_back(Json{
      {"type", "AtivarPassageiro"}, {"ToDentro", false}, {"Passageiro", "@" + path + "/Walker"}});
  // Points in the stop's frame (x right, z along), heights from the road top at the stop's
  // volume centre.
  auto local = [&](Vec2 p, double y) { return toLocal(busCentre, along, p, y - o.position.y); };
  const Vec2 door = s.stopPoint;  // the front door, on the lane centre's line across
  const Vec2 waitAt = door + right * (toKerb + 2.0) - along * 1.5;
  const Vec2 kerbEdge = door + right * (toKerb + 0.3);
  const Vec2 inside = door + right * (kBusHalfWidth - 0.5);  // 0.5 m in from the side

  SceneObject& waiting = o.add(figure("Waiting", index));
  waiting.position = local(waitAt, kerb);
  waiting.rotation = {0, -90, 0};  // facing the road
  SceneObject& route = o.add(SceneObject("Route"));
  const Vec2 points[] = {waitAt, kerbEdge, inside};
  for (int i = 0; i < 3; ++i) {
    SceneObject& p = route.add(SceneObject(std::to_string(i)));
    p.position = local(points[i], kerb);
  }
  // The seat volume on the kerb edge, across the walker's way.
  SceneObject& seat = o.add(SceneObject("Seat"));
  seat.layer = kTriggerLayer;
  seat.position = local(door + right * (toKerb + 0.8), kerb + 1.0);
  schema::addTriggerBox(seat, {1.0, 2.0, 1.2});
  seat.components.push_back(Json{{"type", "PassageiroSentado"},
                                 {"ToDentro", false},
                                 {"Passageiro", "@" + bus + "/SeatedPassengers/Seat" +
                                                    std::to_string(index % kSeatedFigures + 1)}});
  // The walker: starts where the standing figure stands, walks the chain until it reaches the
  // bus's door volume. A kinematic body, since it is moved by its transform and trigger pairs
  // need a body on one side.
  SceneObject walker("Walker");
  walker.tag = "Passageiro";
  walker.layer = kTriggerLayer;
  walker.active = false;
  walker.position = local(waitAt, kerb);
  walker.components.push_back(
      Json{{"type", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}});
  walker.components.push_back(Json{{"type", "BoxCollider"},
                                   {"isTrigger", true},
                                   {"center", Json::array({0, 0.9, 0})},
                                   {"size", Json::array({0.4, 1.7, 0.4})}});
  Json locais = Json::array();
  for (int i = 0; i < 3; ++i) locais.push_back("@" + path + "/Route/" + std::to_string(i));
  walker.components.push_back(
      Json{{"type", "Passageiro"}, {"locais", locais}, {"velocidade", kWalkSpeed}});
  walker.components.push_back(Json{{"type", "DestroyPed"}});
  walker.components.push_back(Json{{"type", "BoardingWait"}});
  walker.add(figure("Figure", index));
  o.add(std::move(walker));
  return o;
}

}  // namespace towngen
