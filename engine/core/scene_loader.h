#pragma once
// Scene and template files (JSON). An object lists name, tag, layer, active flag, transform,
// components (type plus the fields that differ from their defaults) and children:
//
//   {"name": "Bus", "tag": "Player", "position": [0, 1, 0], "rotation": [0, 90, 0],
//    "components": [{"type": "KoVehicleController", "maxVelocityKMh": 90,
//                    "_wheels": {"rightFrontWheel": {"wheelCollider":
//                    "@Bus/Wheels/FR#WheelCollider"}}}],
//    "children": [{"template": "Templates/Point", "name": "Door"}]}
//
// References: "@Root/Child" (an object), "@Root/Child#Type" (a component on it); inside a
// template, paths start at the template's root ("@." is the root itself, "@Wheels/FR").
// Resources are plain paths ("Templates/Point", "sounds/horn.wav"). A fault is reported as one
// message naming the file, the object path and the field; the rest of the scene still loads.
//
// Models: an object (or a template's root) may name a model file; its node tree is built as
// children of the object before the object's own fields apply, and "nodes" then adds to nodes
// by their path below the object (any object field: components, children, tag, active ...; a
// component entry of a type the node already has changes that component):
//
//   {"name": "Bus", "model": "models/citybus.glb",
//    "nodes": {"Body/WheelFR": {"components": [{"type": "WheelCollider", "radius": 0.5}]}}}
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math/types.h"

namespace eng {

class Scene;
class GameObject;

// A template file, parsed once and shared ("Templates/Point").
class Template {
 public:
  static constexpr const char* kAssetKind = "Template";
  struct Data;
  explicit Template(std::shared_ptr<Data> data) : data_(std::move(data)) {}
  const std::string& path() const;
  const Data& data() const { return *data_; }

 private:
  std::shared_ptr<Data> data_;
};

struct SceneLoadResult {
  bool fileRead = false;  // false: missing file or a JSON syntax error (nothing was built)
  int errorCount = 0;     // faults reported (each one logged)
  int objectCount = 0;
};

// A scene file read and parsed (possibly on a worker thread), not yet built.
struct ParsedSceneFile;

// Builds a parsed scene file into a scene that is not active yet, a few objects per call, so
// that a background load spreads the work over frames and can tell how far it has got. Objects
// are built in file order, parents before their children; a template instance is built whole.
// No callback runs until finish(), which attaches every object at once: creation and enable
// callbacks of the whole scene still precede every start callback. Destroying an unfinished
// job drops what it built without any callback (a cancelled load). Main thread only.
class SceneBuildJob {
 public:
  // `parsed` must outlive the job.
  SceneBuildJob(Scene& scene, const ParsedSceneFile& parsed);
  ~SceneBuildJob();
  SceneBuildJob(const SceneBuildJob&) = delete;
  SceneBuildJob& operator=(const SceneBuildJob&) = delete;

  // Builds objects until `maxObjects` (> 0) are built or `maxSeconds` (> 0) have passed, at
  // least one; 0 means no limit. True once every object is built and references resolved.
  bool step(int maxObjects, double maxSeconds = 0);
  bool isBuilt() const;
  // The share of the file's objects built so far, 0 ... 1.
  float fraction() const;
  // Builds what is left, then attaches everything to the scene.
  SceneLoadResult finish();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

class SceneLoader {
 public:
  // Reads and parses; safe on any thread. Never null; check `parsedOk`.
  static std::shared_ptr<ParsedSceneFile> parseFile(const std::string& filePath);
  static bool parsedOk(const ParsedSceneFile& parsed);
  // Builds a parsed file into `scene` (main thread).
  static SceneLoadResult build(Scene& scene, const ParsedSceneFile& parsed);
  // Builds the objects of a scene file into `scene`; their creation and enable callbacks run
  // before this returns (start callbacks run at the next start pass).
  static SceneLoadResult loadFile(Scene& scene, const std::string& filePath);
  static SceneLoadResult loadString(Scene& scene, std::string_view text,
                                    const std::string& fileLabel);
  // Parses a template file (cached through Resources under kind "Template").
  static std::shared_ptr<Template> loadTemplate(const std::string& filePath,
                                                const std::string& resourcePath);
  // A debug dump of an object tree and its fields, as JSON text.
  static std::string dump(const GameObject& object);
  // Registers the "Template" resource loader.
  static void registerResourceLoaders();

  // Scene files may declare resources inline, in a top-level section of their own:
  //   "renderTextures": {"RenderTextures/Minimap": {"width": 256, "height": 256, "depth": 24}}
  // `make` builds one from the JSON text of its entry (null with `error` set when malformed).
  // Declarations are made before the file's objects are built, so fields may name them; a
  // path already known keeps its resource (a scene loaded again shares it).
  using DeclarationFactory = std::function<std::shared_ptr<void>(
      const std::string& path, const std::string& jsonText, std::string& error)>;
  static void registerDeclarationSection(const std::string& section, const std::string& kind,
                                         DeclarationFactory make);

  // Builds the node tree of a model file as children of `root` (the model module installs
  // it). False with `error` set when the model cannot be used; nothing is built then.
  using ModelBuilder =
      std::function<bool(GameObject& root, const std::string& modelPath, std::string& error)>;
  static void setModelBuilder(ModelBuilder builder);
};

// Instantiation: the copy's creation and enable callbacks run before the call returns. An
// inactive template gives an inactive copy. A copy keeps the template's name.
GameObject* instantiate(const Template& t, GameObject* parent = nullptr);
GameObject* instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);
// Copies a live object tree (fields included). References into the copied tree point at the
// copy; references outside it stay as they are.
GameObject* instantiate(GameObject* original, GameObject* parent = nullptr);
GameObject* instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                        GameObject* parent = nullptr);
// Loads "Templates/Name" through Resources and instantiates it; null (and a message) if missing.
GameObject* instantiate(const std::string& templatePath, GameObject* parent = nullptr);

}  // namespace eng
