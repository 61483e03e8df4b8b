// The vehicles and the person the model tool makes: the nodes the templates and the vehicle
// code address, lamps and glass as the bus has them, wheels that share one mesh and sit on
// the templates' wheel colliders, bodies inside the colliders, and a skeleton whose clips key
// every joint.
#include <gtest/gtest.h>

#include <fstream>
#include <glm/gtc/quaternion.hpp>
#include <set>

#include "tests/modelgen/glb_reader.h"
#include "tools/modelgen/catalogue.h"

namespace {

using json = nlohmann::json;
using modelgen_test::Glb;

const Glb& model(const std::string& path) {
  static const modelgen::Outputs out = [] {
    std::vector<std::string> problems;
    modelgen::Outputs o = modelgen::buildAll(problems);
    for (const std::string& p : problems) ADD_FAILURE() << p;
    return o;
  }();
  static std::map<std::string, Glb> cache;
  if (auto it = cache.find(path); it != cache.end()) return it->second;
  Glb g;
  std::string error;
  EXPECT_TRUE(readGlb(out.at(path), g, error)) << path << ": " << error;
  return cache[path] = std::move(g);
}

json readJson(const std::string& assetPath) {
  std::ifstream in(std::string(BUS_SOURCE_DIR) + "/assets/" + assetPath);
  return json::parse(in, nullptr, false);
}

const json* child(const json& object, const std::string& name) {
  if (!object.contains("children")) return nullptr;
  for (const json& c : object["children"])
    if (c.value("name", "") == name) return &c;
  return nullptr;
}

glm::vec3 vec3(const json& a) {
  return a.is_array() ? glm::vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>())
                      : glm::vec3(0);
}

// A node's translation in the game's axes (the files are mirrored in x).
glm::vec3 translation(const Glb& g, int node) {
  const glm::vec3 t = vec3(g.doc["nodes"][node].value("translation", json()));
  return {-t.x, t.y, t.z};
}

// Which mesh a node draws, or −1.
int meshOf(const Glb& g, int node) {
  return g.doc["nodes"][node].value("mesh", -1);
}

size_t triangles(const Glb& g, int mesh) {
  size_t n = 0;
  for (const json& p : g.doc["meshes"][mesh]["primitives"])
    n += g.doc["accessors"][p["indices"].get<int>()]["count"].get<size_t>() / 3;
  return n;
}

const char* const kCars[] = {"models/car_hatchback.glb", "models/car_saloon.glb",
                             "models/van.glb",           "models/test_car.glb",
                             "models/demo_car.glb",      "models/offroad_truck.glb"};

TEST(VehicleModels, HaveBodyGlassLampAndWheelNodes) {
  for (const char* file : kCars) {
    const Glb& car = model(file);
    for (const char* path :
         {"Body/Shell", "Body/Glass", "Body/Interior", "Lamps/Head/Off", "Lamps/Head/Low",
          "Lamps/Head/High", "Lamps/Brake/Off", "Lamps/Brake/On", "Lamps/Reverse/Off",
          "Lamps/Reverse/On", "Lamps/IndicatorLeft/Off", "Lamps/IndicatorLeft/On",
          "Lamps/IndicatorRight/Off", "Lamps/IndicatorRight/On"})
      EXPECT_GE(car.node(path), 0) << file << ": no node " << path;
    // Four wheel nodes drawing one mesh (so that the renderer can batch them); the left
    // ones turned round so that their rims face out.
    std::set<int> wheelMeshes;
    for (const char* w : {"FL", "FR", "RL", "RR"}) {
      const int n = car.node(std::string("Wheels/") + w + "/Wheel");
      ASSERT_GE(n, 0) << file << " " << w;
      wheelMeshes.insert(meshOf(car, n));
      const bool turned = car.doc["nodes"][n].contains("rotation");
      EXPECT_EQ(turned, w[1] == 'L') << file << " " << w;
    }
    EXPECT_EQ(wheelMeshes.size(), 1u) << file;
    EXPECT_GE(*wheelMeshes.begin(), 0) << file;

    // The shell's surfaces, in the order a material list names them, so that a template can
    // swap the paint for one of the variants the file carries.
    std::vector<std::string> shell;
    for (const auto& m : car.materials(car.node("Body/Shell"))) shell.push_back(m["name"]);
    std::vector<std::string> expected = {"Paint", "Plate", "Trim"};
    if (std::string(file) == "models/van.glb") expected.insert(expected.begin(), "GlassDark");
    EXPECT_EQ(shell, expected) << file;
    std::set<std::string> all;
    for (const json& m : car.doc["materials"]) all.insert(m["name"]);
    for (const char* paint : {"PaintSilver", "PaintBlack", "PaintWhite", "PaintRed"})
      EXPECT_TRUE(all.count(paint)) << file << " " << paint;
    for (const auto& m : car.materials(car.node("Body/Glass"))) {
      EXPECT_EQ(m.value("alphaMode", "OPAQUE"), "BLEND") << file;
      EXPECT_LT(m["pbrMetallicRoughness"]["baseColorFactor"][3].get<float>(), 0.7f) << file;
      EXPECT_TRUE(m.value("doubleSided", false)) << file;
    }
    struct Lamp {
      const char *lit, *unlit;
      bool front;
    };
    for (const Lamp& l : {Lamp{"Lamps/Head/Low", "Lamps/Head/Off", true},
                          Lamp{"Lamps/Brake/On", "Lamps/Brake/Off", false},
                          Lamp{"Lamps/IndicatorLeft/On", "Lamps/IndicatorLeft/Off", false}}) {
      for (const auto& m : car.materials(car.node(l.lit)))
        EXPECT_TRUE(m.contains("emissiveFactor")) << file << " " << l.lit << " does not glow";
      for (const auto& m : car.materials(car.node(l.unlit)))
        EXPECT_FALSE(m.contains("emissiveFactor")) << file << " " << l.unlit;
      glm::vec3 litLo, litHi, offLo, offHi;
      ASSERT_TRUE(car.meshBounds(car.node(l.lit), litLo, litHi));
      ASSERT_TRUE(car.meshBounds(car.node(l.unlit), offLo, offHi));
      if (l.front)
        EXPECT_LT(litHi.z, offHi.z) << file << " " << l.lit;
      else
        EXPECT_GT(litLo.z, offLo.z) << file << " " << l.lit;
    }
  }
  for (const char* file :
       {"models/test_car.glb", "models/demo_car.glb", "models/offroad_truck.glb"})
    EXPECT_GE(model(file).node("Body/SteeringColumn/SteeringWheel"), 0) << file;
}

TEST(VehicleModels, TruckAndTrailerCoupleAtOneHeight) {
  const Glb& truck = model("models/offroad_truck.glb");
  const Glb& trailer = model("models/truck_trailer.glb");
  const int hitch = truck.node("CouplingPoint"), eye = trailer.node("Coupling");
  ASSERT_GE(hitch, 0);
  ASSERT_GE(eye, 0);
  for (const char* path : {"Wheels/L/Wheel", "Wheels/R/Wheel", "Lamps/Brake/On", "Body/Shell"})
    EXPECT_GE(trailer.node(path), 0) << path;
  EXPECT_LT(trailer.node("Lamps/Head/Off"), 0);  // a trailer has no headlamps
  // Both origins stand on the ground, so the ball and the eye meet when coupled.
  EXPECT_NEAR(translation(truck, hitch).y, translation(trailer, eye).y, 0.05f);
  EXPECT_LT(translation(truck, hitch).z, -2.5f);  // behind the truck
  EXPECT_GT(translation(trailer, eye).z, 1.5f);   // ahead of the trailer's axle
}

TEST(VehicleModels, TrafficCarsStayLight) {
  // Traffic cars are many: what one car draws (the wheel mesh four times) stays modest.
  for (const char* file : {"models/car_hatchback.glb", "models/car_saloon.glb", "models/van.glb"}) {
    const Glb& car = model(file);
    size_t drawn = 0;
    for (size_t n = 0; n < car.doc["nodes"].size(); ++n)
      if (const int m = meshOf(car, int(n)); m >= 0) drawn += triangles(car, m);
    EXPECT_LT(drawn, 4500u) << file;
    EXPECT_GT(drawn, 1000u) << file << " is hardly a car";
  }
}

// Where a template puts its model, and its wheel colliders.
struct TemplateCase {
  const char* templ;
  const char* model;
};

TEST(VehicleTemplates, ModelsSitOnTheirWheelCollidersInsideTheirColliders) {
  for (const TemplateCase& c :
       {TemplateCase{"Templates/TrafficCar.json", "models/car_saloon.glb"},
        TemplateCase{"Templates/TrafficCarSmall.json", "models/car_hatchback.glb"},
        TemplateCase{"Templates/TrafficVan.json", "models/van.glb"},
        TemplateCase{"Templates/TestVehicle.json", "models/test_car.glb"}}) {
    SCOPED_TRACE(c.templ);
    const json t = readJson(c.templ);
    ASSERT_FALSE(t.is_discarded());
    const json* holder = child(t, "Model");
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->value("model", ""), c.model);
    const glm::vec3 offset = vec3((*holder)["position"]);
    const Glb& car = model(c.model);
    const json* colliders = child(t, "Wheels");
    ASSERT_TRUE(colliders);
    for (const char* w : {"FL", "FR", "RL", "RR"}) {
      const json* wc = child(*colliders, w);
      ASSERT_TRUE(wc) << w;
      const json& col = (*wc)["components"][0];
      const float radius = col.value("radius", 0.5f),
                  travel = col.value("suspensionDistance", 0.3f);
      const float target =
          col.value("suspensionSpring", json::object()).value("targetPosition", 0.5f);
      // The wheel at rest hangs below its collider by the unloaded part of the travel.
      const glm::vec3 rest = vec3((*wc)["position"]) - glm::vec3(0, travel * (1 - target), 0);
      const int node = car.node(std::string("Wheels/") + w);
      ASSERT_GE(node, 0) << w;
      const glm::vec3 at = offset + translation(car, node);
      EXPECT_NEAR(at.x, rest.x, 0.01f) << w;
      EXPECT_NEAR(at.z, rest.z, 0.01f) << w;
      EXPECT_NEAR(at.y, rest.y, 0.03f) << w;
      glm::vec3 lo, hi;
      ASSERT_TRUE(car.meshBounds(car.node(std::string("Wheels/") + w + "/Wheel"), lo, hi));
      EXPECT_NEAR(hi.y, radius, 0.02f) << w << ": the tyre is not the collider's size";
    }
    // The controller moves the model's wheel nodes.
    std::string wheelRefs;
    for (const json& comp : t["components"]) wheelRefs += comp.dump();
    EXPECT_EQ(wheelRefs.find("@WheelMeshes/"), std::string::npos);
    EXPECT_NE(wheelRefs.find("@Model/Wheels/FL"), std::string::npos);
    // The body lies inside the box collider (mirrors and bumpers a few centimetres out).
    glm::vec3 centre(0), size(0);
    for (const json& comp : t["components"])
      if (comp["type"] == "BoxCollider") {
        centre = vec3(comp["center"]);
        size = vec3(comp["size"]);
      }
    glm::vec3 lo, hi;
    ASSERT_TRUE(car.meshBounds(car.node("Body/Shell"), lo, hi));
    const glm::vec3 bodyLo = offset + glm::vec3(-hi.x, lo.y, lo.z);
    const glm::vec3 bodyHi = offset + glm::vec3(-lo.x, hi.y, hi.z);
    const glm::vec3 boxLo = centre - size * 0.5f, boxHi = centre + size * 0.5f;
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(bodyLo[k], boxLo[k] - 0.08f) << "axis " << k;
      EXPECT_LE(bodyHi[k], boxHi[k] + 0.08f) << "axis " << k;
      EXPECT_GT(bodyHi[k] - bodyLo[k], (boxHi[k] - boxLo[k]) * 0.8f) << "axis " << k;
    }
  }
}

TEST(VehicleTemplates, TheIntercityBusIsTheCityBusInItsOtherLivery) {
  json city = readJson("Templates/CityBus.json");
  json intercity = readJson("Templates/CityBusIntercity.json");
  ASSERT_FALSE(city.is_discarded());
  ASSERT_FALSE(intercity.is_discarded());
  EXPECT_EQ(intercity["model"], "models/citybus_intercity.glb");
  EXPECT_EQ(intercity["name"], "CityBusIntercity");
  // Everything else (physics, cameras, driver) is the city bus's.
  for (json* t : {&city, &intercity}) {
    t->erase("model");
    t->erase("name");
  }
  EXPECT_EQ(city, intercity) << "Templates/CityBusIntercity.json drifted from CityBus.json: copy "
                                "CityBus.json over it and set its name and model again";
}

TEST(PersonModel, HasANamedSkeletonAndClipsThatKeyEveryJoint) {
  const Glb& p = model("models/person.glb");
  const int body = p.node("Body");
  ASSERT_GE(body, 0);
  ASSERT_TRUE(p.doc["nodes"][body].contains("skin"));
  const json& skin = p.doc["skins"][p.doc["nodes"][body]["skin"].get<int>()];
  std::set<int> joints;
  for (const json& j : skin["joints"]) joints.insert(j.get<int>());
  EXPECT_LE(joints.size(), 64u);  // the engine's limit per skin
  for (const char* path :
       {"Hips", "Hips/Spine/Chest/Neck/Head", "Hips/Spine/Chest/ShoulderL/ElbowL/WristL",
        "Hips/Spine/Chest/ShoulderR/ElbowR/WristR", "Hips/HipL/KneeL/AnkleL",
        "Hips/HipR/KneeR/AnkleR"}) {
    const int n = p.node(path);
    ASSERT_GE(n, 0) << path;
    EXPECT_TRUE(joints.count(n)) << path << " is not a joint of the skin";
  }
  // The left arm is on the figure's left (−x in the game, +x in the file).
  EXPECT_LT(translation(p, p.node("Hips/Spine/Chest/ShoulderL")).x, 0.0f);
  std::set<std::string> names;
  for (const json& a : p.doc["animations"]) {
    const std::string name = a["name"];
    names.insert(name);
    std::set<int> rotated;
    for (const json& ch : a["channels"])
      if (ch["target"]["path"] == "rotation") rotated.insert(ch["target"]["node"].get<int>());
    EXPECT_EQ(rotated, joints) << "clip " << name << " leaves joints out";
  }
  EXPECT_EQ(names, (std::set<std::string>{"idle", "walk", "run", "sit"}));
  std::set<std::string> materials;
  for (const json& m : p.doc["materials"]) materials.insert(m["name"]);
  for (const char* m : {"Skin", "Shirt", "Trousers", "Shoes", "Hair", "ShirtRed", "ShirtUniform",
                        "TrousersJeans", "SkinDark", "HairBlond"})
    EXPECT_TRUE(materials.count(m)) << m;
}

}  // namespace
