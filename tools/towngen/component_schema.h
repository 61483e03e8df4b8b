#pragma once
// The one place that knows how the engine's scene files spell components, fields and
// material files. Everything else in the tool asks for "a box of this size with this
// material and a collider"; when an engine field is renamed, only this file changes.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tools/towngen/material_library.h"
#include "tools/towngen/scene_object.h"

namespace towngen::schema {

enum class Primitive { Box, Cylinder, Sphere };

// Makes `o` draw `p` filling `size` (m; the bounding box, cylinders standing along y), with
// the material at resource path `material`. The size goes into the object's scale, since the
// built-in primitives are unit shapes; so put children that must not stretch on a sibling.
void drawPrimitive(SceneObject& o, Primitive p, Vec3d size, const std::string& material,
                   bool castShadows = true);
// A static box collider filling what drawPrimitive drew (its bounding box), with the surface
// material at resource path `surface` (none when empty).
void addSolid(SceneObject& o, Primitive p, const std::string& surface = {});
// A trigger box of `size` (m) on an unscaled object, for volumes later systems switch on.
void addTriggerBox(SceneObject& o, Vec3d size);

// A static box collider of `size` (m) on an unscaled object, centred on it.
void addSolidBox(SceneObject& o, Vec3d size, const std::string& surface = {});

// One texture layer of a terrain: its texture, the metres one repeat covers, a tint.
struct TerrainLayer {
  std::string texture;
  double tile = 4;
  std::string tint = "#ffffff";
};
// A drawn terrain of `size` (m; x and z sides, y the height of a sample of 1) whose corner is
// at its object's position, from a height map image and RGBA control images (four layers each).
nlohmann::ordered_json terrainRenderer(Vec3d size, const std::string& heightmap,
                                       const std::vector<std::string>& controlMaps,
                                       const std::vector<TerrainLayer>& layers);
// The same terrain for physics: its data (heights and layer weights, from the same images)
// and a static height-field collider with the surface material at `surface`.
void addTerrainPhysics(SceneObject& o, Vec3d size, const std::string& heightmap,
                       const std::vector<std::string>& controlMaps, const std::string& surface);

nlohmann::ordered_json pointLight(const std::string& colour, double intensity, double range);
// Shows the objects `lit` (references) only while the scene's darkness is at least `switchOnAt`.
nlohmann::ordered_json duskSwitch(const std::vector<std::string>& lit, double switchOnAt);
nlohmann::ordered_json directionalLight(const std::string& colour, double intensity, bool shadows);
// Scene-wide render settings: sky-coloured ambient light and distance fog.
nlohmann::ordered_json renderSettings(const std::string& fogColour, double fogStart, double fogEnd);

// The minimap GPS following `player` with its icon at `icon` (both object references).
nlohmann::ordered_json gps(const std::string& player, const std::string& icon);
// Its route lines: material at resource path `material`, `width` m wide.
nlohmann::ordered_json routeDrawer(const std::string& material, double width);
// One waypoint of the GPS: its index, position and the waypoints it leads to (references).
nlohmann::ordered_json pointEdit(int index, Vec3d position, const std::vector<std::string>& links);

// A camera looking straight down with an orthographic view `size` m high, drawing every layer
// into the render texture at `texture`.
nlohmann::ordered_json minimapCamera(const std::string& texture, double size, double farClip);
// Interface pieces: a screen canvas, a rectangle anchored at `anchor` (0 … 1 of the parent),
// an image (a colour, or a texture at `sprite`), a text, and a button whose click calls
// `operation` of `component` on `target` with the object `argument`.
nlohmann::ordered_json screenCanvas(int sortingOrder);
// The first-person walker's components (body, capsule, controller; the controller sizes the
// first two) and its eye camera with a listener.
std::vector<nlohmann::ordered_json> walker();
std::vector<nlohmann::ordered_json> walkerCamera();
nlohmann::ordered_json uiRect(double anchorX, double anchorY, double x, double y, double width,
                              double height);
nlohmann::ordered_json uiImage(const std::string& colour, const std::string& sprite = {});
nlohmann::ordered_json uiText(const std::string& text, int size, const std::string& colour);
// A rectangle filling its parent (a group of widgets laid out against the screen's corners).
nlohmann::ordered_json uiStretch();
// A button whose click the scene controller wires at start.
nlohmann::ordered_json plainButton();
nlohmann::ordered_json uiButton(const std::string& target, const std::string& component,
                                const std::string& operation, const std::string& argument);
// Binds its buttons' destination clicks to guidance from `player` with the GPS at `gps`.
nlohmann::ordered_json gpsButtons(const std::string& player, const std::string& gps);

// Contents of a surface (physics) material file.
nlohmann::ordered_json surfaceFile(double dynamicFriction, double staticFriction,
                                   double bounciness);

// Contents of a material asset file.
nlohmann::ordered_json materialFile(const MaterialSpec& look);
// "#rrggbb" -> [r, g, b, 1] with channels 0 … 1 rounded to thousandths.
nlohmann::ordered_json colour(const std::string& hex);

}  // namespace towngen::schema
