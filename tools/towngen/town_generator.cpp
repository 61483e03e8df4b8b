/*
 * Runs the whole pipeline from a description text to finished file contents held in memory. The
 * text is parsed, then the road network and the places are built from it, each stage stopping the
 * run on failure. The scene builders then work in a fixed order on one shared context, and some
 * also add shells to a shared town model. Once the error check passes, the scene objects are put
 * in order as JSON and the output is filled. Materials, surfaces, road textures and the model come
 * last, because they are collected from what the builders asked for.
 */
#include "tools/towngen/town_generator.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "tools/towngen/block_builder.h"
#include "tools/towngen/build_context.h"
#include "tools/towngen/bus_service_builder.h"
#include "tools/towngen/control_canvas.h"
#include "tools/towngen/day_night_builder.h"
#include "tools/towngen/economy_builder.h"
#include "tools/towngen/gps_builder.h"
#include "tools/towngen/graph_export.h"
#include "tools/towngen/json_format.h"
#include "tools/towngen/lamp_builder.h"
#include "tools/towngen/object_factory.h"
#include "tools/towngen/places_builder.h"
#include "tools/towngen/player_builder.h"
#include "tools/towngen/road_builder.h"
#include "tools/towngen/skyline_builder.h"
#include "tools/towngen/spawn_choice_builder.h"
#include "tools/towngen/texture_synth.h"
#include "tools/towngen/town_model.h"
#include "tools/towngen/traffic_builder.h"

namespace towngen {

namespace {

using Json = nlohmann::ordered_json;

SceneObject environment() {
  SceneObject env("Environment");
  env.components.push_back(schema::renderSettings("#c4cfd9", 150, 900));
  return env;
}

SceneObject sun() {
  SceneObject s("Sun");
  s.rotation = {50, 330, 0};  // afternoon sun from the south-west, 50 degrees up
  s.components.push_back(schema::directionalLight("#fff2dc", 1.1, true));
  s.components.push_back(DayNightBuilder::sunCycle());
  return s;
}

// The open land: a flat terrain (its corner at the object, 2 cm under the roads), drawn and
// collided from the same height and control maps, tagged "Grass". Its layers: 0 grass,
// 1 dry grass, 2 bare earth.
SceneObject ground(const BuildContext& ctx) {
  Vec2 lo, hi;
  // Starts from the extent of the road network and widens it by each footprint, so the terrain
  // reaches under everything recorded in the three lists.
  ctx.net.bounds(lo, hi);
  for (const std::vector<Footprint>* list : {&ctx.roadways, &ctx.walkways, &ctx.solids}) {
    for (const Footprint& f : *list) {
      Vec2 h = f.heading.normalized(), r = h.rightOf();
      // Half extents of the turned rectangle along the world axes. With heading (0.6, 0.8),
      // halfAlong 10 and halfAcross 2, ex is 0.6 * 10 + 0.8 * 2 = 7.6 and ez is 0.8 * 10 + 0.6 * 2
      // = 9.2. The absolute values make the result the same for a heading and its opposite.
      double ex = std::fabs(h.x) * f.halfAlong + std::fabs(r.x) * f.halfAcross;
      double ez = std::fabs(h.z) * f.halfAlong + std::fabs(r.z) * f.halfAcross;
      lo = {std::min(lo.x, f.centre.x - ex), std::min(lo.z, f.centre.z - ez)};
      hi = {std::max(hi.x, f.centre.x + ex), std::max(hi.z, f.centre.z + ez)};
    }
  }
  double m = ctx.town.ground.margin;
  lo = lo - Vec2{m, m};
  hi = hi + Vec2{m, m};
  double sx = hi.x - lo.x, sz = hi.z - lo.z;
  SceneObject terrain("Terrain");
  terrain.tag = "Grass";
  terrain.position = {lo.x, Levels::kGroundTop, lo.z};
  const std::string folder = TownMaterials::kTextureFolder;
  // The two terrain file names must match the keys that drawTextures() writes, or the scene would
  // point at images that are not produced.
  const std::string height = folder + "/" + ctx.town.name + "_terrain_height.png";
  const std::vector<std::string> control = {folder + "/" + ctx.town.name + "_terrain_control.png"};
  // The first two layers share one grass image and differ only in tint, so dry grass needs no
  // texture of its own.
  terrain.components.push_back(
      schema::terrainRenderer({sx, 1, sz}, height, control,
                              {{folder + "/grass.png", TextureSynth::kGrassTile, "#ffffff"},
                               {folder + "/grass.png", TextureSynth::kGrassTile, "#d8c27a"},
                               {folder + "/gravel.png", TextureSynth::kGravelTile, "#c9a77f"}}));
  // Takes the same size and maps as the renderer above, which keeps collision and drawing aligned.
  // Asking for the Grass surface also records it in the materials, so surfaceFiles() has to be
  // read after this function has run.
  schema::addTerrainPhysics(terrain, {sx, 1, sz}, height, control,
                            ctx.materials.surface(TownMaterials::Ground::Grass));
  return terrain;
}

SceneObject roadGraphMarkers(const RoadNetwork& net) {
  // The nodes as named markers, so that the graph file's node ids can be found in the scene.
  SceneObject g("RoadGraph");
  // A reference to the child held inside g: the markers must be added to that child, not to a
  // copy, to be part of the returned tree.
  SceneObject& nodes = g.add(SceneObject("Nodes"));
  for (const NetNode& n : net.nodes())
    nodes.add(makeMarker(n.id, n.position, Levels::kRoadTop, n.axis));
  return g;
}

// Fills the texture map by bare file name. It must run after the road builder, since
// roadTextures() holds just the lane layouts requested by then.
void drawTextures(const TownDescription& town, const TownMaterials& materials, GeneratedTown& out) {
  TextureSynth synth(town.seed);
  const int n = TownGenerator::kTextureSize;
  out.textures["asphalt.png"] = TextureSynth::encodePng(synth.asphalt(n));
  out.textures["pavement.png"] = TextureSynth::encodePng(synth.pavement(n));
  out.textures["grass.png"] = TextureSynth::encodePng(synth.grass(n));
  out.textures["gravel.png"] = TextureSynth::encodePng(synth.gravel(n));
  out.textures[town.name + "_terrain_height.png"] =
      TextureSynth::encodePng(TextureSynth::flatHeightmap(65));
  out.textures[town.name + "_terrain_control.png"] =
      TextureSynth::encodePng(synth.terrainControl(n));
  // One image per distinct lane layout, however many stretches of road use it.
  for (const auto& [file, r] : materials.roadTextures())
    out.textures[file] = TextureSynth::encodePng(
        synth.road(r.forward, r.backward, r.laneWidth, n, TownGenerator::kRoadTextureLength));
}

}  // namespace

// Every return of false comes before the first write to `out`, so a failed run leaves the caller's
// previous result as it was.
bool TownGenerator::generate(const std::string& descriptionText, GeneratedTown& out,
                             std::vector<std::string>& errors) {
  // The caller's list may already hold messages, so success is judged by growth, not by emptiness:
  // with 2 messages on entry and 1 added by a builder, 3 != 2 fails the run.
  size_t before = errors.size();
  TownDescription town;
  if (!parseTownDescription(descriptionText, town, errors)) return false;
  RoadNetwork net;
  if (!net.build(town, errors)) return false;
  TownPlaces places;
  if (!places.build(town, net, errors)) return false;

  TownMaterials materials(town.name);
  BuildContext ctx{town, net, places, materials, errors, {}, {}, {}};
  SceneObject roads = RoadBuilder(ctx).build();
  // Gathers the building shells and skyline blocks while the builders run; write() turns them into
  // one model file at the end, so it must follow the last builder that adds to it.
  TownModel townModel;
  PlacesBuilder placesBuilder(ctx, townModel);
  SceneObject terminal = placesBuilder.buildTerminal();
  SceneObject garage = placesBuilder.buildGarage();
  SceneObject lamps = LampBuilder(ctx).build();
  SceneObject blocks = BlockBuilder(ctx, townModel).build();
  SceneObject marks = placesBuilder.buildPlaces();
  SceneObject spawn = placesBuilder.buildBusSpawn();
  SceneObject traffic = TrafficBuilder(ctx).build();
  // Last: the skyline keeps clear of everything the town has placed.
  SceneObject skyline = SkylineBuilder(ctx, townModel).build();
  // This object only names the model file. Its path comes from the same pathFor() call as the key
  // in out.models, which ties the scene to the file.
  SceneObject shells("Buildings");
  shells.isStatic = true;
  shells.model = TownModel::pathFor(town.name);
  // From here to the bus service the objects are built for every town, but they enter the scene
  // only when the player has a vehicle template.
  GpsBuilder gpsBuilder(ctx);
  SceneObject gps = gpsBuilder.buildGps(town.player.name);
  SceneObject destinations = gpsBuilder.buildDestinations();
  SceneObject playerIcon = gpsBuilder.buildPlayerIcon();
  SceneObject minimap = gpsBuilder.buildMinimapCanvas(town.player.name);
  SpawnChoiceBuilder spawnChoiceBuilder(ctx);
  SceneObject spawnChoice = spawnChoiceBuilder.buildSpawnChoice(town.player.name);
  SceneObject teleporters = spawnChoiceBuilder.buildTeleporters();
  EconomyBuilder economyBuilder(ctx);
  SceneObject economy = economyBuilder.buildHolderAndDisplay();
  SceneObject economyPlaces = economyBuilder.buildPlaces();
  SceneObject busService = BusServiceBuilder(ctx).build(town.player.name);
  // Materials are shared by name, so two looks under one name could not both be kept. This is
  // reported as an internal error because the description's author cannot cause it directly.
  if (materials.library().conflict())
    errors.push_back("internal: one material name was given two looks");
  if (errors.size() != before) return false;

  Json objects = Json::array();
  for (const SceneObject& o : {environment(), sun()}) objects.push_back(o.toJson());
  objects.push_back(ground(ctx).toJson());
  // The order in this list sets the order in the scene file. It differs from the build order
  // above, which follows what the builders need from one another.
  for (const SceneObject* o :
       {&roads, &terminal, &garage, &blocks, &shells, &skyline, &lamps, &marks, &spawn, &traffic})
    objects.push_back(o->toJson());
  objects.push_back(roadGraphMarkers(net).toJson());
  if (!town.player.vehicleTemplate.empty())
    for (const SceneObject* o : {&gps, &destinations, &playerIcon, &minimap, &spawnChoice,
                                 &teleporters, &economy, &economyPlaces, &busService})
      objects.push_back(o->toJson());
  if (!town.player.vehicleTemplate.empty()) {
    // The scene controller starts the player in the vehicle named here, dropped onto the spawn.
    // The walker beside the bus takes over when the player gets out.
    PlayerBuilder playerBuilder(ctx);
    SceneObject control("MainControl");
    control.components.push_back(
        {{"type", "KoSceneController"},
         {"startingVehicleName", town.player.name},
         {"_StartingMode", 1},
         {"player", std::string("@") + PlayerBuilder::kWalker},
         {"enterOrExitVehicleText", "@" + ControlCanvas::promptPath(ControlCanvas::kSceneRoot)},
         {"controls", ControlCanvas::controlsRecord(ControlCanvas::kSceneRoot)}});
    control.add(ControlCanvas::build(ControlCanvas::kSceneRoot));
    objects.push_back(control.toJson());
    objects.push_back(playerBuilder.buildWalker().toJson());
    Json vehicle = Json::object();
    vehicle["template"] = town.player.vehicleTemplate;
    vehicle["name"] = town.player.name;
    // The vehicle takes the spawn's position and rotation, raised by the player's lift: a spawn at
    // y 0.1 with a lift of 0.5 starts at y 0.6.
    vehicle["position"] =
        Json::array({spawn.position.x, spawn.position.y + town.player.lift, spawn.position.z});
    vehicle["rotation"] = Json::array({spawn.rotation.x, spawn.rotation.y, spawn.rotation.z});
    objects.push_back(vehicle);
  }
  // The ordered JSON type writes keys in the order they are first assigned, so moving these
  // assignments changes the bytes of the file.
  Json scene;
  scene["name"] = town.name;
  scene["settings"] = Json{{"fixedTimestep", 0.02}, {"gravity", Json::array({0, -9.81, 0})}};
  // The render texture serves the minimap, so it is declared under the same condition that puts
  // the minimap canvas in the scene.
  if (!town.player.vehicleTemplate.empty())
    scene["renderTextures"] =
        Json{{GpsBuilder::kMinimapTexture, Json{{"width", GpsBuilder::kMinimapPixels},
                                                {"height", GpsBuilder::kMinimapPixels},
                                                {"depth", 24}}}};
  scene["objects"] = objects;

  out.name = town.name;
  out.sceneText = formatJson(scene);
  out.graphText = formatJson(exportGraph(town, net, places));
  out.templates["MainControl.json"] = ControlCanvas::controllerTemplate();
  out.materials = materials.library().files();
  // Read only now, after ground() and the builders have requested their surfaces; an earlier call
  // would miss the later ones.
  out.surfaces = materials.surfaceFiles();
  // Drops images left in a reused `out`, such as road layouts that this town does not have.
  out.textures.clear();
  drawTextures(town, materials, out);
  out.models.clear();
  out.models[TownModel::pathFor(town.name)] = townModel.write();
  return true;
}

}  // namespace towngen
