/*
 * Turns requests for shapes, colliders, terrain, cameras, interface pieces, lights and materials
 * into ordered JSON. Functions that take a SceneObject append components to it, and drawPrimitive
 * also sets its scale; the others return a value for the caller to attach or write out.
 * drawPrimitive and addSolid both work from unitSize, which keeps a collider as large as the shape
 * it covers. Nothing is remembered between calls, so their order only decides the order of
 * components on an object.
 */
#include "tools/towngen/component_schema.h"

#include "tools/towngen/json_format.h"

namespace towngen::schema {

namespace {

using Json = nlohmann::ordered_json;

// Built-in unit shapes of the engine: the box is 1 m, the sphere 1 m across, the cylinder
// 1 m across and 2 m tall.
Vec3d unitSize(Primitive p) {
  // These sizes must match the engine's meshes, because drawPrimitive divides by them: a wrong
  // entry would draw every shape of that kind at the wrong size.
  switch (p) {
    case Primitive::Box:
      return {1, 1, 1};
    case Primitive::Cylinder:
      return {1, 2, 1};
    case Primitive::Sphere:
      return {1, 1, 1};
  }
  // Reached only for a value outside the enumerators; it is then treated as a box, as in meshPath.
  return {1, 1, 1};
}

const char* meshPath(Primitive p) {
  switch (p) {
    case Primitive::Box:
      return "Primitives/Box";
    case Primitive::Cylinder:
      return "Primitives/Cylinder";
    case Primitive::Sphere:
      return "Primitives/Sphere";
  }
  return "Primitives/Box";
}

// Value of one hex digit in either case. Any other character counts as 0, so a mistyped digit
// changes the colour instead of stopping the run.
int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 0;
}

}  // namespace

// Each channel is read from two digits after the leading character, which is skipped unchecked.
// For "#3c4a3a" the pairs are 60, 74 and 58, giving [0.235, 0.29, 0.227, 1].
Json colour(const std::string& h) {
  Json c = Json::array();
  for (int i = 0; i < 3; ++i) {
    // The length test keeps the highest index, 6, inside the string. A shorter or empty string
    // gives 255 for each channel, which is white.
    int v = h.size() >= 7 ? hex(h[1 + 2 * i]) * 16 + hex(h[2 + 2 * i]) : 255;
    c.push_back(round3(v / 255.0));
  }
  c.push_back(1);
  return c;
}

void drawPrimitive(SceneObject& o, Primitive p, Vec3d size, const std::string& material,
                   bool castShadows) {
  Vec3d unit = unitSize(p);
  // Dividing by the unit shape turns metres into a scale: a cylinder 5 m tall gets a y scale of 5
  // / 2 = 2.5. Any scale the object had before is replaced.
  o.scale = {size.x / unit.x, size.y / unit.y, size.z / unit.z};
  o.components.push_back(Json{{"type", "MeshFilter"}, {"mesh", meshPath(p)}});
  Json r{{"type", "MeshRenderer"}, {"materials", Json::array({material})}};
  // Written only to switch shadows off; leaving the field out means the renderer casts them.
  if (!castShadows) r["castShadows"] = false;
  o.components.push_back(r);
}

// Relies on the scale that drawPrimitive sets, since the collider is sized in the object's own
// units. Cylinders and spheres get a box too.
void addSolid(SceneObject& o, Primitive p, const std::string& surface) {
  Json c{{"type", "BoxCollider"}};
  Vec3d unit = unitSize(p);
  // Only the cylinder differs from a 1 m cube. Its height of 2 times a y scale of 2.5 gives back
  // the 5 m that was drawn.
  if (unit.x != 1 || unit.y != 1 || unit.z != 1) c["size"] = Json::array({unit.x, unit.y, unit.z});
  if (!surface.empty()) c["sharedMaterial"] = surface;
  o.components.push_back(c);
}

void addTriggerBox(SceneObject& o, Vec3d size) {
  o.components.push_back(
      Json{{"type", "BoxCollider"},
           {"isTrigger", true},
           {"size", Json::array({round3(size.x), round3(size.y), round3(size.z)})}});
}

// Unlike addSolid, this always writes the size in metres, because the object has no scale to carry
// it.
void addSolidBox(SceneObject& o, Vec3d size, const std::string& surface) {
  Json c{{"type", "BoxCollider"},
         {"size", Json::array({round3(size.x), round3(size.y), round3(size.z)})}};
  if (!surface.empty()) c["sharedMaterial"] = surface;
  o.components.push_back(c);
}

// No "type" entry here: the result is the body of a whole file and not a component of an object.
Json surfaceFile(double dynamicFriction, double staticFriction, double bounciness) {
  return Json{{"dynamicFriction", round3(dynamicFriction)},
              {"staticFriction", round3(staticFriction)},
              {"bounciness", round3(bounciness)}};
}

Json terrainRenderer(Vec3d size, const std::string& heightmap,
                     const std::vector<std::string>& controlMaps,
                     const std::vector<TerrainLayer>& layers) {
  Json j{{"type", "TerrainRenderer"},
         {"size", Json::array({round3(size.x), round3(size.y), round3(size.z)})},
         {"heightmap", heightmap},
         {"alphamaps", controlMaps}};
  Json ls = Json::array();
  // Layers keep the caller's order, which ties them to the control images at four to an image;
  // five layers therefore need two images. One tile length serves both directions, so a repeat is
  // square.
  for (const TerrainLayer& l : layers)
    ls.push_back(Json{{"texture", l.texture},
                      {"tileSize", Json::array({round3(l.tile), round3(l.tile)})},
                      {"color", colour(l.tint)}});
  j["layers"] = ls;
  return j;
}

// Pass the same size and images as to terrainRenderer, or vehicles will drive on ground that
// differs from what is drawn. The collider holds no heights of its own, so both components go on
// one object.
void addTerrainPhysics(SceneObject& o, Vec3d size, const std::string& heightmap,
                       const std::vector<std::string>& controlMaps, const std::string& surface) {
  o.components.push_back(
      Json{{"type", "Terrain"},
           {"size", Json::array({round3(size.x), round3(size.y), round3(size.z)})},
           {"heightmap", heightmap},
           {"alphamaps", controlMaps}});
  Json c{{"type", "TerrainCollider"}};
  if (!surface.empty()) c["sharedMaterial"] = surface;
  o.components.push_back(c);
}

Json gps(const std::string& player, const std::string& icon) {
  return Json{{"type", "GPS"}, {"playerReal", player}, {"playerIcone", icon}};
}

Json routeDrawer(const std::string& material, double width) {
  return Json{
      {"type", "RouteDrawer"}, {"materialLinha", material}, {"larguraLinha", round3(width)}};
}

// A waypoint that leads nowhere gets an empty "neighbours" array, not a missing field.
Json pointEdit(int index, Vec3d position, const std::vector<std::string>& links) {
  return Json{
      {"type", "PointEdit"},
      {"neighbours", links},
      {"position", Json::array({round3(position.x), round3(position.y), round3(position.z)})},
      {"index", index}};
}

std::vector<Json> walker() {
  return {Json{{"type", "Rigidbody"}}, Json{{"type", "CapsuleCollider"}},
          Json{{"type", "KoRigidbodyController"}}};
}

std::vector<Json> walkerCamera() {
  return {Json{{"type", "Camera"}, {"fieldOfView", 65}, {"nearClipPlane", 0.05}},
          Json{{"type", "AudioListener"}}};
}

Json minimapCamera(const std::string& texture, double size, double farClip) {
  return Json{{"type", "Camera"},
              {"orthographic", true},
              {"orthographicSize", round3(size)},
              {"farClipPlane", round3(farClip)},
              {"clearFlags", 1},
              {"backgroundColor", colour("#3c4a3a")},
              {"targetTexture", texture}};
}

Json screenCanvas(int sortingOrder) {
  return Json{{"type", "Canvas"}, {"renderMode", 0}, {"sortingOrder", sortingOrder}};
}

// Both anchors are the same point, so sizeDelta is the rectangle's real size, and the pivot
// repeats that point so the offset runs from the matching corner. With anchor (1, 0), x = -40 and
// width 90, the right edge lies 40 px inside the parent's right edge and the left edge 130 px
// inside.
Json uiRect(double anchorX, double anchorY, double x, double y, double width, double height) {
  return Json{{"type", "RectTransform"},
              {"anchorMin", Json::array({anchorX, anchorY})},
              {"anchorMax", Json::array({anchorX, anchorY})},
              {"anchoredPosition", Json::array({round3(x), round3(y)})},
              {"sizeDelta", Json::array({round3(width), round3(height)})},
              {"pivot", Json::array({anchorX, anchorY})}};
}

Json uiImage(const std::string& c, const std::string& sprite) {
  Json j{{"type", "Image"}, {"color", colour(c)}};
  // Without a sprite the image is a plain rectangle of the colour; with one, the colour tints the
  // picture.
  if (!sprite.empty()) j["sprite"] = sprite;
  return j;
}

Json uiText(const std::string& text, int size, const std::string& c) {
  return Json{{"type", "Text"}, {"text", text},       {"fontSize", size},
              {"alignment", 4}, {"color", colour(c)}, {"wrap", false}};
}

// The anchors span the whole parent here, so a sizeDelta of 0 means exactly the parent's size,
// whereas in uiRect it would mean an empty rectangle.
Json uiStretch() {
  return Json{{"type", "RectTransform"},
              {"anchorMin", Json::array({0.0, 0.0})},
              {"anchorMax", Json::array({1.0, 1.0})},
              {"anchoredPosition", Json::array({0.0, 0.0})},
              {"sizeDelta", Json::array({0.0, 0.0})},
              {"pivot", Json::array({0.5, 0.5})}};
}

Json plainButton() {
  return Json{{"type", "Button"}};
}

Json uiButton(const std::string& target, const std::string& component, const std::string& operation,
              const std::string& argument) {
  // "onClick" is a list of calls, so the single call is wrapped in an explicit array.
  return Json{{"type", "Button"},
              {"onClick", Json::array({Json{{"target", target},
                                            {"component", component},
                                            {"operation", operation},
                                            {"arg", argument}}})}};
}

Json gpsButtons(const std::string& player, const std::string& gps) {
  return Json{{"type", "AtivarGPS"}, {"player", player}, {"gps", gps}};
}

Json duskSwitch(const std::vector<std::string>& lit, double switchOnAt) {
  return Json{{"type", "DuskSwitch"}, {"lit", lit}, {"switchOnAt", round3(switchOnAt)}};
}

Json pointLight(const std::string& c, double intensity, double range) {
  // Point is the light's default kind, so the kind is not written.
  return Json{{"type", "Light"},
              {"color", colour(c)},
              {"intensity", round3(intensity)},
              {"range", round3(range)}};
}

Json directionalLight(const std::string& c, double intensity, bool shadows) {
  Json j{{"type", "Light"}};
  j["lightType"] = 1;  // directional
  j["color"] = colour(c);
  j["intensity"] = round3(intensity);
  // The field is left out when shadows are off.
  if (shadows) j["shadows"] = 2;  // soft
  return j;
}

Json renderSettings(const std::string& fogColour, double fogStart, double fogEnd) {
  return Json{{"type", "SceneRenderSettings"},
              {"fog", true},
              {"fogMode", 0},  // linear, between the two distances
              {"fogColor", colour(fogColour)},
              {"fogStartDistance", round3(fogStart)},
              {"fogEndDistance", round3(fogEnd)},
              {"ambientMode", 1},  // gradient: sky above, ground below
              {"ambientSkyColor", colour("#8aa4c8")},
              {"ambientEquatorColor", colour("#6f7a80")},
              {"ambientGroundColor", colour("#4a4638")},
              // Daylight: lights that belong to the dark (street lamps) stay off.
              {"darkness", 0}};
}

// The JSON value starts out null and becomes an object at the first assignment. Fields keep the
// order in which they are set, so moving these lines changes the text of the files.
Json materialFile(const MaterialSpec& look) {
  Json j;
  j["color"] = colour(look.colour);
  // The repeat counts matter only with a texture and are left out when both are 1. A tileU of 2
  // with a tileV of 1 writes [2, 1].
  if (!look.texture.empty()) {
    j["mainTexture"] = look.texture;
    if (look.tileU != 1 || look.tileV != 1)
      j["mainTextureScale"] = Json::array({round3(look.tileU), round3(look.tileV)});
  }
  if (!look.emission.empty()) j["colors"] = Json{{"_EmissionColor", colour(look.emission)}};
  j["floats"] = Json{{"_Glossiness", round3(look.glossiness)}};
  return j;
}

}  // namespace towngen::schema
