#pragma once
// Shared by the scene-controller tests: the common test engine (tests/support) with input and
// physics, its keyboard, and small vehicles built from scene-file text (so the fields are set
// exactly as a level designer sets them).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_loader.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/scene/ko_scene_controller.h"
#include "game/vehicle/ko_vehicle_controller.h"
#include "tests/support/engine_world.h"

namespace game::test {

// One camera of a test vehicle: its style and local position (it looks along the vehicle).
struct CameraSpec {
  int style = 0;  // CameraTypeClass::RotType
  eng::Vec3 position{0, 3, -9};
};

// One vehicle of a test scene: a box body on four wheels, with door points.
struct VehicleSpec {
  std::string name = "Car";
  eng::Vec3 position{0, 0.6f, 0};
  std::vector<eng::Vec3> doors{{-1.6f, 0, 0.5f}};  // local door points
  std::string extra;  // further KoVehicleController fields, JSON members with a leading comma
  std::vector<CameraSpec> cameras;
  std::string cameraSettings;  // JSON members of _cameras.cameraSettings
  std::string children;        // further child objects, JSON objects with a leading comma
  bool kinematic = false;      // the body stays exactly where it is placed
};

class SceneFixture : public ::testing::Test {
 public:
  static constexpr float kFrame = 1.0f / 60.0f;

  static std::string vec(eng::Vec3 v) {
    return "[" + std::to_string(v.x) + "," + std::to_string(v.y) + "," + std::to_string(v.z) + "]";
  }
  static std::string vehicleJson(const VehicleSpec& s);

 protected:
  void SetUp() override { scene = engine.activeScene(); }

  // The scene controller object (first, so vehicles find it), a ground and the given objects.
  void load(const std::string& controllerFields, const std::vector<std::string>& objects) {
    std::string text =
        "{\"objects\":[{\"name\":\"MainControl\",\"components\":[{\"type\":\"KoSceneController\"" +
        controllerFields +
        "}]},"
        "{\"name\":\"Ground\",\"position\":[0,-0.5,0],\"components\":[{\"type\":\"BoxCollider\","
        "\"size\":[3000,1,3000]}]}";
    for (const std::string& o : objects) text += "," + o;
    text += "]}";
    const eng::SceneLoadResult r =
        eng::SceneLoader::loadString(*scene, text, "controller_test.json");
    ASSERT_TRUE(r.fileRead);
    ASSERT_EQ(r.errorCount, 0) << text;
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(kFrame);
  }
  // A key press: down for one frame, then released for one frame (a new press needs a frame
  // in which the key is up).
  void tap(eng::KeyCode k) {
    keyboard.press(k);
    engine.frame(kFrame);
    keyboard.release(k);
    engine.frame(kFrame);
  }

  KoSceneController* controller() const {
    eng::GameObject* o = scene->findByPath("MainControl");
    return o ? o->getComponent<KoSceneController>() : nullptr;
  }
  KoVehicleController* vehicle(const std::string& name) const {
    eng::GameObject* o = scene->findByPath(name);
    return o ? o->getComponent<KoVehicleController>() : nullptr;
  }
  eng::GameObject* object(const std::string& path) const { return scene->findByPath(path); }

  support::EngineWorld world{"ControllerTest",
                             support::WorldModules{.input = true, .audio = false}};
  support::ScriptedKeyboard& keyboard = world.keyboard;
  eng::Engine& engine = world.engine;
  eng::Scene* scene = nullptr;
};

// A vehicle object as scene-file text.
inline std::string SceneFixture::vehicleJson(const VehicleSpec& s) {
  const std::string& n = s.name;
  std::string doors, doorRefs, cams, camRefs;
  for (size_t i = 0; i < s.doors.size(); ++i) {
    const std::string id = std::to_string(i);
    doors += ",{\"name\":\"Door" + id + "\",\"position\":" + vec(s.doors[i]) + "}";
    doorRefs += std::string(i ? "," : "") + "\"@" + n + "/Door" + id + "\"";
  }
  for (size_t i = 0; i < s.cameras.size(); ++i) {
    const std::string id = std::to_string(i);
    cams += ",{\"name\":\"Cam" + id + "\",\"position\":" + vec(s.cameras[i].position) +
            ",\"components\":[{\"type\":\"Camera\"}]}";
    camRefs += std::string(i ? "," : "") + "{\"_camera\":\"@" + n + "/Cam" + id +
               "#Camera\",\"rotationType\":" + std::to_string(s.cameras[i].style) + "}";
  }
  auto wheel = [&](const std::string& w, eng::Vec3 local) {
    return "{\"name\":\"" + w + "\",\"position\":" + vec(local) +
           ",\"components\":[{\"type\":\"WheelCollider\",\"radius\":0.35}]}";
  };
  auto ref = [&](const std::string& w) { return "\"@" + n + "/" + w + "#WheelCollider\""; };
  const std::string body =
      s.kinematic ? "{\"type\":\"Rigidbody\",\"isKinematic\":true}" : "{\"type\":\"Rigidbody\"}";
  return "{\"name\":\"" + n + "\",\"position\":" + vec(s.position) + ",\"components\":[" + body +
         ",{\"type\":\"BoxCollider\",\"size\":[1.8,0.8,4]},"
         "{\"type\":\"KoVehicleController\",\"doorPosition\":[" +
         doorRefs + "],\"_cameras\":{\"cameraSettings\":{" + s.cameraSettings +
         "},\"vehicleCameras\":[" + camRefs +
         "]},\"_wheels\":{\"rightFrontWheel\":{\"wheelCollider\":" + ref("FR") +
         "},\"leftFrontWheel\":{\"wheelCollider\":" + ref("FL") +
         "},\"rightRearWheel\":{\"wheelCollider\":" + ref("RR") +
         "},\"leftRearWheel\":{\"wheelCollider\":" + ref("RL") + "}}" + s.extra +
         "}],\"children\":[" + wheel("FR", {0.8f, -0.2f, 1.3f}) + "," +
         wheel("FL", {-0.8f, -0.2f, 1.3f}) + "," + wheel("RR", {0.8f, -0.2f, -1.3f}) + "," +
         wheel("RL", {-0.8f, -0.2f, -1.3f}) + doors + cams + s.children + "]}";
}

}  // namespace game::test
