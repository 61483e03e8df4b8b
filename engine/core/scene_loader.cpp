/*
 * Turns scene and template JSON into live objects, and live objects back into JSON for dumps and
 * copies. Objects are built detached while references and event bindings are only recorded; once
 * the whole tree exists, a resolve pass turns the recorded paths into handles, and attaching to
 * the scene comes last. Scene loads go through a job that builds a few objects per step from a
 * queue, while instantiation builds one tree in a single call. A copy of a live object is written
 * to JSON with handle-based references and built again from it. The parsed JSON must outlive the
 * job, since queued children point into it.
 */
#include "engine/core/scene_loader.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_map>
#include <unordered_set>

#include "engine/core/engine.h"
#include "engine/core/event_signal.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/resources.h"
#include "engine/core/scene.h"
#include "engine/math/rotation.h"

namespace eng {

using json = nlohmann::json;

namespace {
// Kept in a function-local static, so it is constructed on first use, whenever setModelBuilder()
// is called. It starts empty, and an empty builder makes a "model" key an error rather than a
// call.
SceneLoader::ModelBuilder& modelBuilder() {
  static SceneLoader::ModelBuilder builder;
  return builder;
}
}  // namespace

// The parsed JSON is kept whole and applied again for every instance. `path` is the resource path,
// shown in the chain of a self-instancing report; `file` is the file it was read from, which
// identifies the template when nesting is checked and names it in errors.
struct Template::Data {
  std::string path;
  std::string file;
  json root;
};
const std::string& Template::path() const {
  return data_->path;
}

// Friend of GameObject: builds detached object trees.
class SceneBuilder {
 public:
  // A reference or binding read from a file, resolved once every object exists. `owner` and
  // `field` name where it lives: when a template instance overrides that field (or the array
  // that holds it) the entry is dropped, since the storage it points into is replaced.
  struct PendingRef {
    // Points straight at the handle inside the component. Components live on the heap, so adding
    // more to an object leaves this valid, but resizing an array that holds the handle does not;
    // forgetPending() has to run before that.
    HandleBase* handle;
    std::string path;
    // Tests whether the object found is of a kind the field can hold. resolve() asks it before
    // assigning, so a handle does not end up on an object of the wrong type.
    bool (*accepts)(const Object*);
    std::string typeName;
    GameObject* contextRoot;  // template root, or null for scene paths
    std::string objectPath;
    std::string field;
    const Component* owner;
  };
  struct PendingBinding {
    // Points into the signal's binding vector, so entries are recorded only once that vector is
    // complete.
    EventBinding* binding;
    GameObject* contextRoot;
    std::string objectPath;
    std::string field;
    const Component* owner;
  };

  // One load (a scene, or one instantiation) creates at most this many objects: templates that
  // instance each other many times over would otherwise grow without bound.
  static constexpr int kMaxObjectsPerLoad = 100000;
  // Faults beyond this many are counted but not logged one by one.
  static constexpr int kMaxLoggedErrors = 200;

  SceneBuilder(Scene& scene, std::string file) : scene_(scene), file_(std::move(file)) {}
  ~SceneBuilder() {
    // Only the surplus is reported: with 205 faults the first 200 were logged and this line says 5
    // more.
    if (errors_ > kMaxLoggedErrors)
      Log::error("Scene file \"" + file_ + "\": " + std::to_string(errors_ - kMaxLoggedErrors) +
                 " more faults not shown");
  }

  // Drops pending references and bindings of `owner` stored at `field` or inside it.
  void forgetPending(const Component* owner, const std::string& field) {
    // Matches the field itself or something nested in it, on a name boundary. With "Door.parts",
    // both "Door.parts[2]" and "Door.parts.left" are inside, while "Door.partsExtra" is not,
    // because the next character is neither '[' nor '.'.
    auto inside = [&](const std::string& f) {
      if (f.size() < field.size() || f.compare(0, field.size(), field) != 0) return false;
      return f.size() == field.size() || f[field.size()] == '[' || f[field.size()] == '.';
    };
    // The owner is compared as well, since two components of one type use the same field names.
    std::erase_if(refs_, [&](const PendingRef& r) { return r.owner == owner && inside(r.field); });
    std::erase_if(bindings_,
                  [&](const PendingBinding& p) { return p.owner == owner && inside(p.field); });
  }

  // Logs one fault with as much of its place as is known; empty parts are left out. Building goes
  // on after it, so one run can report many faults of a file.
  void error(const std::string& objectPath, const std::string& field, const std::string& what) {
    // The count goes up before the limit is tested, so errors_ holds the full number of faults,
    // and that number ends up in the load result.
    if (++errors_ > kMaxLoggedErrors) return;
    std::string msg = "Scene file \"" + file_ + "\"";
    if (!objectPath.empty()) msg += ": object \"" + objectPath + "\"";
    if (!field.empty()) msg += ": field \"" + field + "\"";
    msg += ": " + what;
    Log::error(msg);
  }

  // Builds one object (and its subtree) from JSON. `contextRoot` is the root against which
  // "@" paths resolve (null: scene roots).
  std::unique_ptr<GameObject> build(const json& j, GameObject* parent, GameObject* contextRoot,
                                    const std::string& parentPath, int depth);
  void applyObjectFields(const json& j, GameObject& o, GameObject* contextRoot,
                         const std::string& path, bool isTemplateInstance, int depth);
  void applyComponent(const json& j, GameObject& o, GameObject* contextRoot,
                      const std::string& path, size_t templateComponents,
                      std::vector<bool>& matched);
  void readFields(Component& c, const json& j, GameObject* contextRoot, const std::string& path);
  void resolve(const std::vector<std::unique_ptr<GameObject>>* sceneRoots);
  GameObject* resolvePath(const std::string& ref, GameObject* contextRoot,
                          const std::vector<std::unique_ptr<GameObject>>* sceneRoots,
                          std::string& componentType);

  // Only links the two objects and runs no callbacks, so it is meant for trees that are still
  // detached. Attaching the root to the scene is what brings such a tree to life.
  static void addChild(GameObject* parent, std::unique_ptr<GameObject> child) {
    child->parent_ = parent;
    parent->children_.push_back(std::move(child));
  }

  Scene& scene_;
  // The file named in messages. build() switches it to the template's file while the template's
  // own fields are applied, then puts it back.
  std::string file_;
  int errors_ = 0;
  // Counts file objects and template contents alike, and is what the limit per load is tested
  // against.
  int objects_ = 0;
  bool objectLimitReported_ = false;
  // Templates being expanded (outermost first), and those already reported as self-instancing.
  struct TemplateFrame {
    std::string path;
    std::string file;
  };
  // Doubles as a switch: while it is not empty, children are built at once even during a
  // background load.
  std::vector<TemplateFrame> templateStack_;
  std::unordered_set<std::string> cyclicTemplatesReported_;
  // Background loads build a scene file's objects a few at a time: the children written in the
  // file (not those a template brings) wait here instead of being built at once.
  struct DeferredChild {
    // Points into the parsed file, which must stay alive and unchanged until the queue is empty.
    const json* j;
    // Stays valid while queued: once build() has begun applying fields it returns the object, and
    // the caller keeps it in the tree. It is null for a root.
    GameObject* parent;
    GameObject* contextRoot;
    std::string parentPath;
    int depth;
  };
  std::deque<DeferredChild>* deferredChildren_ = nullptr;
  // Raw pointers into the objects being built. resolve() empties both lists, so nothing here is
  // used after the objects are handed over.
  std::vector<PendingRef> refs_;
  std::vector<PendingBinding> bindings_;
  // Clone mode: original object slot -> its copy.
  std::unordered_map<uint32_t, GameObject*> cloneMap_;
  // Original component slot to the slot of its object and the component's index on the copy. The
  // index leaves out components marked for destruction, because these are not copied.
  std::unordered_map<uint32_t, std::pair<uint32_t, size_t>> cloneComponentOwner_;
};

namespace {

const char* typeNameOf(const json& v) {
  switch (v.type()) {
    case json::value_t::null:
      return "null";
    case json::value_t::boolean:
      return "a boolean";
    case json::value_t::string:
      return "a string";
    case json::value_t::array:
      return "an array";
    case json::value_t::object:
      return "an object";
    case json::value_t::discarded:
      return "nothing";
    default:
      return "a number";
  }
}

// A JSON number as a float; NaN when it is beyond float's range (so that finiteness checks
// refuse it instead of the conversion being undefined).
float toFloat(const json& v) {
  // Read as double first, so that 1e300 can be compared before it is narrowed. The limit lies just
  // under the largest float, and a NaN fails the comparison and comes out as NaN too.
  double d = v.get<double>();
  return std::abs(d) <= 3.4e38 ? static_cast<float>(d) : std::numeric_limits<float>::quiet_NaN();
}

// Reads exactly n numbers, from an array of that length or from an object with the first n of x,
// y, z, w. On failure `out` may be partly written, so callers pass a scratch buffer and copy it on
// success. Numbers too large for a float arrive as NaN and count as read; finiteness is a separate
// check.
bool readFloats(const json& v, float* out, size_t n) {
  if (v.is_array()) {
    if (v.size() != n) return false;
    for (size_t i = 0; i < n; ++i) {
      if (!v[i].is_number()) return false;
      out[i] = toFloat(v[i]);
    }
    return true;
  }
  if (v.is_object()) {
    static const char* names[] = {"x", "y", "z", "w"};
    for (size_t i = 0; i < n; ++i) {
      auto it = v.find(names[i]);
      if (it == v.end() || !it->is_number()) return false;
      out[i] = toFloat(*it);
    }
    return true;
  }
  return false;
}

// Value of one hex digit in either case, or -1 for another character.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Accepts "#rrggbb", "#rrggbbaa", an array of three or four numbers, or an object with r, g, b and
// an optional a. Alpha is 1 when left out. `c` is written only on success, so a refused value
// leaves the default.
bool readColor(const json& v, Color& c) {
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    if (s.size() != 7 && s.size() != 9) return false;
    if (s[0] != '#') return false;
    float ch[4] = {1, 1, 1, 1};
    // Runs once per pair of digits. "#ff8000" has 7 characters, so i goes 0, 1, 2 and gives 1.0,
    // 0.502 and 0.0, with alpha left at 1; with 9 characters i reaches 3 and alpha is read as
    // well.
    for (size_t i = 0; i * 2 + 1 < s.size(); ++i) {
      int hi = hexDigit(s[1 + i * 2]), lo = hexDigit(s[2 + i * 2]);
      if (hi < 0 || lo < 0) return false;
      ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    c = Color{ch[0], ch[1], ch[2], ch[3]};
    return true;
  }
  float f[4] = {1, 1, 1, 1};
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    if (!readFloats(v, f, v.size())) return false;
    c = Color{f[0], f[1], f[2], v.size() == 4 ? f[3] : 1.0f};
    return true;
  }
  if (v.is_object()) {
    static const char* names[] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i) {
      auto it = v.find(names[i]);
      if (it != v.end()) {
        if (!it->is_number()) return false;
        f[i] = toFloat(*it);
      } else if (i < 3) {
        // Only the alpha key may be missing.
        return false;
      }
    }
    c = Color{f[0], f[1], f[2], f[3]};
    return true;
  }
  return false;
}

// Three numbers are Euler angles, four are a quaternion; other lengths are refused. `q` is written
// only on success.
bool readQuat(const json& v, Quat& q) {
  float f[4];
  if (v.is_array() && v.size() == 3 && readFloats(v, f, 3)) {
    q = math::fromEuler(Vec3(f[0], f[1], f[2]));
    return true;
  }
  if (v.is_array() && v.size() == 4 && readFloats(v, f, 4)) {
    // The file order is x, y, z, w, but the constructor takes w first.
    Quat r(f[3], f[0], f[1], f[2]);
    float len = glm::length(r);
    // A length near zero has no direction to normalise. The test is written as a negation so that
    // a NaN length is refused too.
    if (!(len > 1e-6f) || !std::isfinite(len)) return false;
    // Normalising lets a file hold rounded or scaled values: [0, 0, 0, 2] becomes the identity [0,
    // 0, 0, 1].
    q = r / len;
    return true;
  }
  return false;
}

bool allFinite(const float* f, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (!std::isfinite(f[i])) return false;
  return true;
}

// Positions in a file are at most this far from their parent (metres): beyond it float
// precision is gone and the physics cannot work.
constexpr float kMaxCoordinate = 1e6f;
// Inclusive upper limit. The error text for "scale" spells this number out, so the two must change
// together.
constexpr float kMaxScale = 1e5f;

// Tests each value against -limit..limit, both ends included. The negated comparison makes NaN
// fail.
bool withinMagnitude(const float* f, size_t n, float limit) {
  for (size_t i = 0; i < n; ++i)
    if (!(std::abs(f[i]) <= limit)) return false;
  return true;
}

// A scale must be above zero and at most kMaxScale on each axis; NaN fails both comparisons and is
// refused.
bool isPlausibleScale(const float* f) {
  for (int i = 0; i < 3; ++i)
    if (!(f[i] > 0.0f && f[i] <= kMaxScale)) return false;
  return true;
}

// Reads fields from JSON into a component's reflected fields.
class JsonReader : public FieldVisitor {
 public:
  // The first frame is the component's own JSON with the type name as its path, so fields are
  // reported as "Type.field". Pending entries are recorded under the same path, which is what lets
  // a later override find them.
  JsonReader(SceneBuilder& b, const Component& owner, const json& root, GameObject* contextRoot,
             std::string objectPath, std::string typeName)
      : b_(b), owner_(&owner), contextRoot_(contextRoot), objectPath_(std::move(objectPath)) {
    frames_.push_back({&root, typeName, {}, false, true});
  }

  // Call this once the component has visited its fields: unknown keys are those no visit asked
  // for, so an earlier call would report good ones.
  void finish() { checkUnknown(frames_.back()); }

  void visitBool(const char* name, bool& v) override {
    if (const json* j = take(name)) {
      // An integer is accepted as well: 0 is false and other values are true.
      if (j->is_boolean())
        v = j->get<bool>();
      else if (j->is_number_integer())
        v = j->get<int64_t>() != 0;
      else
        fail(name, *j, "a boolean");
    }
  }
  void visitInt(const char* name, int& v) override {
    // Fetched before the field is looked up, so that the range is used up even when the JSON lacks
    // the field. Otherwise it would apply to the next number visited.
    Limit limit = takeLimit();
    if (const json* j = take(name)) {
      int read = 0;
      if (!readInt(*j, read))
        fail(name, *j, "an integer");
      else if (!limit.admits(read))
        failRange(name, *j, limit);
      else
        v = read;
    }
  }
  // A value outside the enum is refused with a list of the valid ones, found by probing, as only a
  // yes/no test is available here.
  void visitEnum(const char* name, int& v, bool (*isValue)(int)) override {
    // The range is dropped, since isValue decides what is allowed.
    takeLimit();
    if (const json* j = take(name)) {
      int read = 0;
      if (!readInt(*j, read)) {
        fail(name, *j, "an integer");
      } else if (!isValue(read)) {
        std::string values;
        int listed = 0;
        // Probes -64 to 4095 and stops after 24 hits, which bounds both the work and the length of
        // the message. `listed` also decides whether a comma is needed.
        for (int i = -64; i < 4096 && listed < 24; ++i)
          if (isValue(i)) values += (listed++ ? ", " : "") + std::to_string(i);
        b_.error(objectPath_, fieldName(name),
                 "expected one of " + values + ", got " + std::to_string(read) +
                     "; the default is kept");
      } else {
        v = read;
      }
    }
  }
  void limitNext(double min, double max) override { limit_ = {true, min, max}; }
  void visitFloat(const char* name, float& v) override {
    Limit limit = takeLimit();
    if (const json* j = take(name)) {
      // Tested as a double, because converting a value beyond float's range first would lose the
      // evidence.
      if (!j->is_number() || !std::isfinite(j->get<double>()) ||
          std::abs(j->get<double>()) > 3.4e38)
        fail(name, *j, "a finite number");
      else if (!limit.admits(j->get<double>()))
        failRange(name, *j, limit);
      else
        v = j->get<float>();
    }
  }
  void visitDouble(const char* name, double& v) override {
    Limit limit = takeLimit();
    if (const json* j = take(name)) {
      if (!j->is_number() || !std::isfinite(j->get<double>()))
        fail(name, *j, "a finite number");
      else if (!limit.admits(j->get<double>()))
        failRange(name, *j, limit);
      else
        v = j->get<double>();
    }
  }
  void visitString(const char* name, std::string& v) override {
    if (const json* j = take(name)) {
      if (j->is_string())
        v = j->get<std::string>();
      else
        fail(name, *j, "a string");
    }
  }
  template <class V, size_t N>
  void readVec(const char* name, V& v) {
    // One range covers all N components of the vector.
    Limit limit = takeLimit();
    if (const json* j = take(name)) {
      float f[N];
      if (!readFloats(*j, f, N) || !allFinite(f, N)) {
        fail(name, *j, "an array of " + std::to_string(N) + " finite numbers");
        return;
      }
      // All components are checked before one is written, so a refused vector keeps its old value
      // whole instead of a mix of old and new.
      for (size_t i = 0; i < N; ++i) {
        if (!limit.admits(f[i])) {
          failRange(name, *j, limit);
          return;
        }
      }
      for (size_t i = 0; i < N; ++i) v[static_cast<int>(i)] = f[i];
    }
  }
  void visitVec2(const char* name, Vec2& v) override { readVec<Vec2, 2>(name, v); }
  void visitVec3(const char* name, Vec3& v) override { readVec<Vec3, 3>(name, v); }
  void visitVec4(const char* name, Vec4& v) override { readVec<Vec4, 4>(name, v); }
  void visitQuat(const char* name, Quat& v) override {
    if (const json* j = take(name)) {
      if (!readQuat(*j, v)) fail(name, *j, "Euler angles [x, y, z] or a quaternion [x, y, z, w]");
    }
  }
  void visitColor(const char* name, Color& v) override {
    if (const json* j = take(name)) {
      if (!readColor(*j, v)) fail(name, *j, "a colour [r, g, b(, a)] or \"#rrggbb(aa)\"");
    }
  }
  void visitRect(const char* name, Rect& v) override {
    if (const json* j = take(name)) {
      float f[4];
      if (readFloats(*j, f, 4) && allFinite(f, 4))
        v = Rect{f[0], f[1], f[2], f[3]};
      else
        fail(name, *j, "[x, y, width, height]");
    }
  }
  void visitCurve(const char* name, KeyCurve& v) override {
    const json* j = take(name);
    if (!j) return;
    if (!j->is_array()) {
      fail(name, *j, "an array of keys [time, value, tangent]");
      return;
    }
    // Filled on the side and moved in at the end: one bad key refuses the whole curve and the old
    // one stays untouched.
    KeyCurve curve;
    for (const json& k : *j) {
      float f[3] = {0, 0, 0};
      bool ok = false;
      if (k.is_array() && (k.size() == 2 || k.size() == 3)) {
        ok = readFloats(k, f, k.size()) && allFinite(f, k.size());
      } else if (k.is_object()) {
        auto t = k.find("time"), val = k.find("value"), tan = k.find("tangent");
        ok = t != k.end() && val != k.end() && t->is_number() && val->is_number();
        if (ok) {
          f[0] = toFloat(*t);
          f[1] = toFloat(*val);
          // The tangent is optional and stays 0 when it is missing or not a number.
          if (tan != k.end() && tan->is_number()) f[2] = toFloat(*tan);
          ok = allFinite(f, 3);
        }
      }
      if (!ok) {
        fail(name, k, "a key [time, value, tangent]");
        return;
      }
      curve.addKey(f[0], f[1], f[2]);
    }
    v = std::move(curve);
  }
  // A reference is only checked for its form here. The object it names may come later in the file,
  // so the path is queued and resolve() looks it up.
  void visitReference(const char* name, HandleBase& v, bool (*accepts)(const Object*),
                      const char* typeName) override {
    const json* j = take(name);
    if (!j) return;
    // An instance overriding a template's reference must remove the template's queued entry first,
    // or resolve() would assign both. This matters for null as well: the old entry would otherwise
    // fill the handle again.
    b_.forgetPending(owner_, fieldName(name));
    if (j->is_null()) {
      v.reset();
      return;
    }
    if (!j->is_string() || j->get<std::string>().empty() || j->get<std::string>()[0] != '@') {
      fail(name, *j, "a reference \"@path\" or \"@path#Type\"");
      return;
    }
    b_.refs_.push_back({&v, j->get<std::string>(), accepts, typeName, contextRoot_, objectPath_,
                        fieldName(name), owner_});
  }
  void visitAsset(const char* name, AssetRefBase& v, const char* kind) override {
    const json* j = take(name);
    if (!j) return;
    if (j->is_null()) {
      v.path.clear();
      v.data.reset();
      return;
    }
    if (!j->is_string()) {
      fail(name, *j, std::string("a resource path (") + kind + ")");
      return;
    }
    std::string path = j->get<std::string>();
    // Loaded before the field is touched, so that path and data change together and a failed load
    // keeps the old pair.
    auto data = Resources::load(kind, path);
    if (!data) {
      b_.error(objectPath_, fieldName(name),
               std::string("cannot load ") + kind + " \"" + path + "\"");
      return;
    }
    v.path = path;
    v.data = std::move(data);
  }
  // Replaces the whole list of bindings. A malformed entry is reported and skipped while the
  // others are kept; target and object argument stay as text until resolve().
  void visitEvent(const char* name, EventSignal& v) override {
    const json* j = take(name);
    if (!j) return;
    if (!j->is_array()) {
      fail(name, *j, "an array of bindings");
      return;
    }
    // The bindings read so far (from a template) are replaced: their pending entries go first.
    b_.forgetPending(owner_, fieldName(name));
    v.bindings().clear();
    v.bindings().reserve(j->size());
    for (const json& e : *j) {
      // end() stands for "not found" when the entry is not an object, so the test below covers
      // both cases.
      auto target = e.is_object() ? e.find("target") : e.end();
      auto comp = e.is_object() ? e.find("component") : e.end();
      auto op = e.is_object() ? e.find("operation") : e.end();
      if (!e.is_object() || target == e.end() || !target->is_string() || comp == e.end() ||
          !comp->is_string() || op == e.end() || !op->is_string()) {
        fail(name, e, "a binding {\"target\": \"@path\", \"component\": ..., \"operation\": ...}");
        continue;
      }
      EventBinding binding;
      binding.targetPath = target->get<std::string>();
      binding.component = comp->get<std::string>();
      binding.operation = op->get<std::string>();
      if (auto d = e.find("dynamic"); d != e.end() && d->is_boolean())
        binding.useEventValue = d->get<bool>();
      if (auto a = e.find("arg"); a != e.end()) {
        if (a->is_boolean())
          binding.argument = OperationArg::ofBool(a->get<bool>());
        else if (a->is_number_integer())
          binding.argument = OperationArg::ofInt(static_cast<int>(a->get<int64_t>()));
        else if (a->is_number())
          binding.argument = OperationArg::ofFloat(toFloat(*a));
        else if (a->is_string() && !a->get<std::string>().empty() &&
                 a->get<std::string>()[0] == '@') {
          // A string starting with '@' is an object argument. Its path waits in `s` until
          // resolve() replaces it with the object; other strings are passed on as plain text.
          binding.argument.kind = OperationArg::Kind::Object;
          binding.argument.s = a->get<std::string>();
        } else if (a->is_string())
          binding.argument = OperationArg::ofString(a->get<std::string>());
      }
      v.bindings().push_back(std::move(binding));
    }
    // A loop of its own, after the vector has its final size: taking addresses while entries are
    // still being added would tie them to the vector's growth.
    for (auto& binding : v.bindings())
      b_.bindings_.push_back({&binding, contextRoot_, objectPath_, fieldName(name), owner_});
  }
  bool beginRecord(const char* name) override {
    const json* j = take(name);
    if (!j) {
      // A frame is pushed even when the record is absent or malformed, because endRecord() pops
      // one in every case. With a null node the nested visits find nothing and the defaults stay.
      frames_.push_back({nullptr, fieldName(name), {}, false, false});
      return true;  // defaults stay; nested visits find nothing
    }
    if (!j->is_object()) {
      fail(name, *j, "an object");
      frames_.push_back({nullptr, fieldName(name), {}, false, false});
      return true;
    }
    frames_.push_back({j, fieldName(name), {}, false, true});
    return true;
  }
  void endRecord() override {
    checkUnknown(frames_.back());
    frames_.pop_back();
  }
  // Returns the element count the caller should use: the JSON array's size, or the current size
  // when the array is absent or refused, in which case the existing elements are visited with null
  // nodes and keep their values.
  size_t beginArray(const char* name, size_t currentSize) override {
    const json* j = take(name);
    if (!j) {
      frames_.push_back({nullptr, fieldName(name), {}, true, false});
      return currentSize;
    }
    if (!j->is_array()) {
      fail(name, *j, "an array");
      frames_.push_back({nullptr, fieldName(name), {}, true, false});
      return currentSize;
    }
    // Checked before the size is returned, so a huge array in a file does not make the component
    // allocate for it.
    if (j->size() > 100000) {
      fail(name, *j, "an array of at most 100000 elements");
      frames_.push_back({nullptr, fieldName(name), {}, true, false});
      return currentSize;
    }
    // The array is resized (and may move) after this: entries pointing into it are dropped.
    b_.forgetPending(owner_, fieldName(name));
    frames_.push_back({j, fieldName(name), {}, true, true});
    return j->size();
  }
  // The path gains the index, as in "Type.list[2]", which is the form forgetPending() looks for.
  void beginElement(size_t index) override {
    Frame& arr = frames_.back();
    const json* e = arr.node ? &(*arr.node)[index] : nullptr;
    frames_.push_back({e, arr.path + "[" + std::to_string(index) + "]", {}, false, e != nullptr});
    frames_.back().isElement = true;
  }
  void endElement() override { frames_.pop_back(); }
  void endArray() override { frames_.pop_back(); }

 private:
  struct Frame {
    // Null when the JSON has nothing for this level; visits then leave their fields alone.
    const json* node;
    std::string path;
    // Keys asked for so far. checkUnknown() reports the remaining ones.
    std::unordered_set<std::string> consumed;
    bool isArray;
    bool present;
    bool isElement = false;
    bool consumedAny = false;
  };

  // Full path of a field. An empty name means the current value itself, such as an array element,
  // and gives the frame's own path.
  std::string fieldName(const char* name) const {
    const Frame& f = frames_.back();
    if (!name || !*name) return f.path;
    return f.path.empty() ? std::string(name) : f.path + "." + name;
  }

  // The JSON value for a field, or null when absent (the default stays).
  const json* take(const char* name) {
    Frame& f = frames_.back();
    if (!f.node) return nullptr;
    if (!name || !*name) {
      // An array element or the record itself.
      f.consumedAny = true;
      return f.node;
    }
    if (!f.node->is_object()) return nullptr;
    auto it = f.node->find(name);
    if (it == f.node->end()) return nullptr;
    // Marked as known even if its value is later refused, so a field of the wrong type is not
    // reported as unknown too.
    f.consumed.insert(name);
    f.consumedAny = true;
    return &*it;
  }

  // Reports a value of the wrong type, naming the type found and not the value.
  void fail(const char* name, const json& got, const std::string& expected) {
    b_.error(objectPath_, fieldName(name),
             "expected " + expected + ", got " + typeNameOf(got) + "; the default is kept");
  }

  // The range the next field must lie in (see fieldInRange), consumed by that field.
  struct Limit {
    bool set = false;
    double min = 0, max = 0;
    // Both ends are included, and without a range every value passes. A NaN fails when a range is
    // set.
    bool admits(double x) const { return !set || (x >= min && x <= max); }
  };
  // Hands out the range and clears it in one step, so it applies to a single field.
  Limit takeLimit() { return std::exchange(limit_, Limit{}); }
  void failRange(const char* name, const json& got, const Limit& limit) {
    b_.error(objectPath_, fieldName(name),
             "expected " + (got.is_array() ? std::string("numbers") : std::string("a number")) +
                 " from " + numberText(limit.min) + " to " + numberText(limit.max) + ", got " +
                 got.dump() + "; the default is kept");
  }
  // Streams print 0.5 as "0.5", where std::to_string would give "0.500000".
  static std::string numberText(double x) {
    std::ostringstream out;
    out << x;
    return out.str();
  }
  // Accepts integers in the 32-bit range, floats with a whole value and booleans: 3.0 reads as 3,
  // true as 1, and 3.5 is refused. The finite and magnitude tests come before the cast to int64_t
  // because that cast is undefined for values out of range. `out` is written only on success.
  static bool readInt(const json& j, int& out) {
    if (j.is_number_integer() && j.get<int64_t>() >= INT32_MIN && j.get<int64_t>() <= INT32_MAX) {
      out = static_cast<int>(j.get<int64_t>());
    } else if (j.is_number_float() && std::isfinite(j.get<double>()) &&
               std::abs(j.get<double>()) < 2e9 &&
               j.get<double>() == static_cast<double>(static_cast<int64_t>(j.get<double>()))) {
      out = static_cast<int>(j.get<double>());
    } else if (j.is_boolean()) {
      out = j.get<bool>() ? 1 : 0;
    } else {
      return false;
    }
    return true;
  }

  void checkUnknown(const Frame& f) {
    if (!f.node || !f.node->is_object()) return;
    for (auto it = f.node->begin(); it != f.node->end(); ++it) {
      if (f.consumed.count(it.key())) continue;
      // "type" and "enabled" are read by applyComponent(), not by a visit, so they are allowed,
      // but only at the component's top level.
      if (frames_.size() == 1 && (it.key() == "type" || it.key() == "enabled")) continue;
      b_.error(objectPath_, f.path.empty() ? it.key() : f.path + "." + it.key(), "unknown field");
    }
  }

  SceneBuilder& b_;
  Limit limit_;
  const Component* owner_;
  GameObject* contextRoot_;
  std::string objectPath_;
  std::vector<Frame> frames_;
};

}  // namespace

// The component drives the reading: visit() names its fields and the reader looks each one up.
// Fields missing in the JSON are left as they are, so an override changes only what it mentions.
void SceneBuilder::readFields(Component& c, const json& j, GameObject* contextRoot,
                              const std::string& path) {
  JsonReader reader(*this, c, j, contextRoot, path, c.type().name);
  c.visit(reader);
  reader.finish();
}

// Adds one component or overrides one that the object already has. `matched` is shared by all
// entries of one "components" list, so two entries of the same type reach two different
// components.
void SceneBuilder::applyComponent(const json& j, GameObject& o, GameObject* contextRoot,
                                  const std::string& path, size_t templateComponents,
                                  std::vector<bool>& matched) {
  if (!j.is_object()) {
    error(path, "components", "expected an object with a \"type\"");
    return;
  }
  auto t = j.find("type");
  if (t == j.end() || !t->is_string()) {
    error(path, "components", "a component has no \"type\"");
    return;
  }
  std::string typeName = t->get<std::string>();
  const TypeInfo* type = ComponentRegistry::find(typeName);
  // A type may be known to the registry without a way to create it; such a type is refused too.
  if (!type || !type->create) {
    error(path, typeName, "unknown component type \"" + typeName + "\"");
    return;
  }
  // On a template instance, an entry overrides the template's first not yet overridden
  // component of that type; otherwise it adds a component.
  Component* c = nullptr;
  // With template components A, B, A, three entries of type A override the first, then the third,
  // and then add a new one. The bound is the count taken before the list was read, so components
  // added by this list are not matched.
  for (size_t i = 0; i < templateComponents && i < o.components_.size(); ++i) {
    if (!matched[i] && o.components_[i]->type().name == typeName) {
      matched[i] = true;
      c = o.components_[i].get();
      break;
    }
  }
  if (!c) {
    std::unique_ptr<Component> fresh(type->create());
    // Set before the fields are read, so the component knows its object from the start.
    fresh->gameObject_ = &o;
    c = fresh.get();
    o.components_.push_back(std::move(fresh));
  }
  // Writes the flag directly and runs no enable callback; the callbacks come when the tree is
  // attached.
  if (auto e = j.find("enabled"); e != j.end()) {
    if (e->is_boolean())
      c->enabled_ = e->get<bool>();
    else
      error(path, typeName + ".enabled", "expected a boolean");
  }
  readFields(*c, j, contextRoot, path);
}

// Applies one JSON object's keys onto an existing object. build() calls it once for a plain object
// and twice for a template instance: first the template's fields, then the instance's own on top.
// With `isTemplateInstance` set, entries in "components" may change components already there. A
// bad value is reported and its key skipped, the rest still applies.
void SceneBuilder::applyObjectFields(const json& j, GameObject& o, GameObject* contextRoot,
                                     const std::string& path, bool isTemplateInstance, int depth) {
  // The model's nodes come first, so that the object's own children, components and "nodes"
  // entries find them.
  bool modelBuilt = false;  // for the message about a missing node
  if (auto m = j.find("model"); m != j.end()) {
    // The nodes take the object's layer, so read it first (checked again below).
    if (auto l = j.find("layer");
        l != j.end() && l->is_number_integer() && l->get<int64_t>() >= 0 && l->get<int64_t>() <= 31)
      o.layer_ = static_cast<int>(l->get<int64_t>());
    std::string what;
    if (!m->is_string() || m->get<std::string>().empty())
      error(path, "model", "expected a model file path");
    else if (!modelBuilder())
      error(path, "model", "no model loader is installed");
    else if (!modelBuilder()(o, m->get<std::string>(), what))
      error(path, "model", what);
    else
      modelBuilt = true;
  }
  // The library keeps object keys sorted, so this order is alphabetical and not that of the file:
  // "children" and "components" come before "nodes". What must run first therefore cannot rely on
  // its place in the file and is handled above the loop.
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const json& v = it.value();
    // The name and the template were dealt with in build(), the model just above.
    if (key == "name" || key == "template" || key == "model") continue;
    if (key == "nodes") {
      if (!v.is_object()) {
        error(path, "nodes", "expected an object of node paths");
        continue;
      }
      for (auto n = v.begin(); n != v.end(); ++n) {
        // An empty key is refused before the search.
        GameObject* node = n.key().empty() ? nullptr : o.find(n.key());
        if (!node) {
          error(path, "nodes",
                "no node \"" + n.key() + "\"" +
                    (modelBuilt || !j.contains("model") ? "" : " (the model did not load)"));
          continue;
        }
        if (!n.value().is_object()) {
          error(path + "/" + n.key(), "nodes", "expected an object");
          continue;
        }
        // Components the node already has are changed, not doubled.
        applyObjectFields(n.value(), *node, contextRoot, path + "/" + n.key(), true, depth + 1);
      }
      continue;
    }
    if (key == "tag") {
      if (v.is_string())
        o.tag_ = v.get<std::string>();
      else
        error(path, "tag", "expected a string");
    } else if (key == "layer") {
      if (v.is_number_integer() && v.get<int64_t>() >= 0 && v.get<int64_t>() <= 31)
        o.layer_ = static_cast<int>(v.get<int64_t>());
      else
        error(path, "layer", "expected an integer 0..31");
    } else if (key == "active") {
      if (v.is_boolean())
        o.activeSelf_ = v.get<bool>();
      else
        error(path, "active", "expected a boolean");
    } else if (key == "static") {
      if (v.is_boolean())
        o.static_ = v.get<bool>();
      else
        error(path, "static", "expected a boolean");
    } else if (key == "keepAlive") {
      if (v.is_boolean())
        o.keepAlive_ = v.get<bool>();
      else
        error(path, "keepAlive", "expected a boolean");
    } else if (key == "position") {
      float f[3];
      if (readFloats(v, f, 3) && allFinite(f, 3) && withinMagnitude(f, 3, kMaxCoordinate))
        o.transform_.localPosition_ = Vec3(f[0], f[1], f[2]);
      else
        error(path, "position", "expected [x, y, z], each from -1000000 to 1000000");
    } else if (key == "rotation") {
      Quat q;
      if (readQuat(v, q))
        o.transform_.localRotation_ = q;
      else
        error(path, "rotation", "expected Euler angles [x, y, z] or a quaternion [x, y, z, w]");
    } else if (key == "scale") {
      // Zero, negative or huge scales give colliders that bodies fall through or that make
      // the physics diverge; they are refused.
      float f[3];
      // One number scales evenly: 2 gives (2, 2, 2).
      if (v.is_number()) f[0] = f[1] = f[2] = toFloat(v);
      if ((v.is_number() || readFloats(v, f, 3)) && allFinite(f, 3) && isPlausibleScale(f)) {
        o.transform_.localScale_ = Vec3(f[0], f[1], f[2]);
      } else {
        error(path, "scale",
              "expected [x, y, z] or a number, each above 0 and at most 100000; the default is "
              "kept");
      }
    } else if (key == "components") {
      if (!v.is_array()) {
        error(path, "components", "expected an array");
        continue;
      }
      // Taken before the loop, because applyComponent() may add to the list while it runs. Zero
      // makes every entry add a component.
      size_t templateComponents = isTemplateInstance ? o.components_.size() : 0;
      std::vector<bool> matched(templateComponents, false);
      for (const json& c : v) applyComponent(c, o, contextRoot, path, templateComponents, matched);
    } else if (key == "children") {
      if (!v.is_array()) {
        error(path, "children", "expected an array");
        continue;
      }
      // Only children written in the scene file are queued. Those of a template are built at once,
      // because the template's file name and stack entry are in force only during this call.
      if (deferredChildren_ && templateStack_.empty()) {
        for (const json& c : v)
          deferredChildren_->push_back({&c, &o, contextRoot, path, depth + 1});
        continue;
      }
      for (const json& c : v) {
        auto child = build(c, &o, contextRoot, path, depth + 1);
        if (child) addChild(&o, std::move(child));
      }
    } else {
      error(path, key, "unknown object field");
    }
  }
}

// Creates one detached object, or returns null if it has to be skipped. For a template instance
// the template's fields are applied first and the instance's after them, so the instance wins. The
// result has no parent yet: the caller links it, or attaches it to the scene.
std::unique_ptr<GameObject> SceneBuilder::build(const json& j, GameObject* parent,
                                                GameObject* contextRoot,
                                                const std::string& parentPath, int depth) {
  // Bounds the recursion here and in the functions that later walk the tree.
  if (depth > 128) {
    error(parentPath, "children", "objects are nested deeper than 128 levels; the rest is skipped");
    return nullptr;
  }
  if (!j.is_object()) {
    error(parentPath, "children", std::string("expected an object, got ") + typeNameOf(j));
    return nullptr;
  }
  std::string name = "GameObject";
  if (auto n = j.find("name"); n != j.end()) {
    if (n->is_string())
      name = n->get<std::string>();
    else
      error(parentPath, "name", "expected a string");
  }
  std::string path = parentPath.empty() ? name : parentPath + "/" + name;
  if (objects_ >= kMaxObjectsPerLoad) {
    // Reported once, as every further object would repeat the message.
    if (!objectLimitReported_) {
      objectLimitReported_ = true;
      error(path, "",
            "more than " + std::to_string(kMaxObjectsPerLoad) +
                " objects in one load; the rest is skipped");
    }
    return nullptr;
  }

  std::unique_ptr<GameObject> object;
  // The instance's own fields resolve against the surrounding context, while the template's fields
  // resolve against the new object. One and the same "@" path can thus mean different objects in
  // the two files.
  GameObject* fieldContext = contextRoot;
  if (auto t = j.find("template"); t != j.end()) {
    if (!t->is_string()) {
      error(path, "template", "expected a resource path");
      return nullptr;
    }
    const std::string& templatePath = t->get<std::string>();
    auto tmpl = Resources::load<Template>(templatePath);
    if (!tmpl) {
      error(path, "template", "cannot load template \"" + templatePath + "\"");
      return nullptr;
    }
    // Compared by file, so that two spellings of one template are the same template.
    const std::string& templateFile = tmpl->data().file;
    // Only templates now being expanded count. Using one template many times side by side is fine;
    // using it inside itself would not end.
    auto onStack = std::find_if(templateStack_.begin(), templateStack_.end(),
                                [&](const TemplateFrame& f) { return f.file == templateFile; });
    if (onStack != templateStack_.end()) {
      // Reported once per template: every further copy would repeat the same message.
      if (cyclicTemplatesReported_.insert(templateFile).second) {
        std::string chain;
        // Starts at the earlier use, so if A brings B and B brings A again the message reads "A ->
        // B -> A".
        for (auto f = onStack; f != templateStack_.end(); ++f) chain += f->path + " -> ";
        error(path, "template",
              "template \"" + templatePath + "\" instances itself (" + chain + templatePath +
                  "); the instance is skipped");
      }
      return nullptr;
    }
    // An instance without a name of its own keeps the template's (messages name it so too).
    if (j.find("name") == j.end()) {
      if (auto tn = tmpl->data().root.find("name");
          tn != tmpl->data().root.end() && tn->is_string()) {
        name = tn->get<std::string>();
        path = parentPath.empty() ? name : parentPath + "/" + name;
      }
    }
    // The template's own fields resolve against the instance root.
    ++objects_;
    object = scene_.newDetached(name);
    // The object can look upwards while its fields are read, but the parent does not list it as a
    // child yet.
    object->parent_ = parent;
    std::string savedFile = file_;
    file_ = tmpl->data().file;
    // Besides guarding against cycles, this entry makes applyObjectFields() build the template's
    // children now instead of queueing them.
    templateStack_.push_back({tmpl->path(), templateFile});
    // Not treated as an instance, so the template's components are added, not matched against
    // existing ones.
    applyObjectFields(tmpl->data().root, *object, object.get(), path, false, depth);
    // Both are undone before the instance's own fields are read: its errors then name the outer
    // file, and its extra children can be queued again.
    templateStack_.pop_back();
    file_ = savedFile;
  } else {
    ++objects_;
    object = scene_.newDetached(name);
    object->parent_ = parent;
    if (!contextRoot && !parent) fieldContext = nullptr;
  }
  applyObjectFields(j, *object, fieldContext, path, j.contains("template"), depth);
  object->parent_ = nullptr;  // set again by addChild / attach
  return object;
}

// Finds the object that a path starting with '@' names, and returns the part after '#' in
// `componentType` for the caller to look up. "@Bus/Wheels#Wheel" gives the object at "Bus/Wheels"
// and the type "Wheel". Returns null when no object matches; reporting that is left to the caller.
GameObject* SceneBuilder::resolvePath(const std::string& ref, GameObject* contextRoot,
                                      const std::vector<std::unique_ptr<GameObject>>* sceneRoots,
                                      std::string& componentType) {
  std::string body = ref.substr(1);
  size_t hash = body.find('#');
  componentType = hash == std::string::npos ? std::string() : body.substr(hash + 1);
  if (hash != std::string::npos) body = body.substr(0, hash);

  // Copy mode: "@#slot:generation" names a live object (or its copy).
  if (body.empty() && !componentType.empty()) {
    size_t colon = componentType.find(':');
    if (colon == std::string::npos) return nullptr;
    // strtoul stops at the colon, so "12:3" gives slot 12 and, read from behind the colon,
    // generation 3.
    uint32_t slot = static_cast<uint32_t>(std::strtoul(componentType.c_str(), nullptr, 10));
    uint32_t gen =
        static_cast<uint32_t>(std::strtoul(componentType.c_str() + colon + 1, nullptr, 10));
    componentType.clear();
    // The copy is tried first: references within the copied tree move to the copy, and those to
    // objects outside it keep their original target.
    if (auto it = cloneMap_.find(slot); it != cloneMap_.end()) return it->second;
    return dynamic_cast<GameObject*>(HandleTable::resolve(slot, gen));
  }

  // Inside a template or copy, paths start at its root. A leading '/' leaves that context and
  // starts at the scene's roots instead. "@." is the context root itself, and "@./Door" is the
  // same as "@Door".
  if (contextRoot && !(body.size() > 0 && body[0] == '/')) {
    if (body == "." || body.empty()) return contextRoot;
    if (body.rfind("./", 0) == 0) body = body.substr(2);
    return contextRoot->find(body);
  }
  while (!body.empty() && body[0] == '/') body.erase(0, 1);
  size_t slash = body.find('/');
  std::string first = body.substr(0, slash);
  // Roots may share a name, so a root without the rest of the path does not end the search; the
  // next one of that name is tried.
  auto searchList = [&](const std::vector<std::unique_ptr<GameObject>>& list) -> GameObject* {
    for (const auto& r : list) {
      if (r->name() != first) continue;
      if (slash == std::string::npos) return r.get();
      if (GameObject* o = r->find(body.substr(slash + 1))) return o;
    }
    return nullptr;
  };
  // The roots being loaded are not in the scene yet, so they are searched separately and before
  // it.
  if (sceneRoots)
    if (GameObject* o = searchList(*sceneRoots)) return o;
  return scene_.findByPath(body);
}

// Fills in the recorded references and bindings. Call it when all objects of the load exist and
// before they are attached, so that callbacks see complete fields. `sceneRoots` holds the roots
// still waiting to be attached, or null when there are none to search.
void SceneBuilder::resolve(const std::vector<std::unique_ptr<GameObject>>* sceneRoots) {
  for (const PendingRef& r : refs_) {
    std::string componentType;
    GameObject* target = nullptr;
    Object* result = nullptr;
    if (r.path.rfind("@#", 0) == 0) {
      // Live reference (clone): may name a component directly.
      size_t colon = r.path.find(':');
      uint32_t slot = static_cast<uint32_t>(std::strtoul(r.path.c_str() + 2, nullptr, 10));
      uint32_t gen =
          colon == std::string::npos
              ? 0
              : static_cast<uint32_t>(std::strtoul(r.path.c_str() + colon + 1, nullptr, 10));
      Object* live = HandleTable::resolve(slot, gen);
      // The slot may belong to a copied object, to a component of one, or to something outside the
      // copied tree. Only the last keeps pointing at the live original.
      if (auto it = cloneMap_.find(slot); it != cloneMap_.end()) {
        result = it->second;
      } else if (auto ct = cloneComponentOwner_.find(slot); ct != cloneComponentOwner_.end()) {
        // A component is found by position: if it maps to {7, 1}, the result is component 1 on the
        // copy of the object in slot 7. The count is checked before the index is used.
        auto owner = cloneMap_.find(ct->second.first);
        if (owner != cloneMap_.end() && ct->second.second < owner->second->componentCount())
          result = owner->second->componentAt(ct->second.second);
      } else {
        result = live;
      }
      // Nothing is logged here: a reference whose target is gone or does not fit leaves the copy's
      // handle as it was.
      if (result && r.accepts(result)) r.handle->assign(result);
      continue;
    }
    target = resolvePath(r.path, r.contextRoot, sceneRoots, componentType);
    if (!target) {
      error(r.objectPath, r.field, "reference \"" + r.path + "\" names no object");
      continue;
    }
    // Without a "#Type" part the reference means the object itself.
    if (componentType.empty()) {
      result = target;
    } else {
      const TypeInfo* type = ComponentRegistry::find(componentType);
      result = type ? target->getComponent(*type) : nullptr;
      if (!result) {
        error(
            r.objectPath, r.field,
            "reference \"" + r.path + "\": the object has no component \"" + componentType + "\"");
        continue;
      }
    }
    if (!r.accepts(result)) {
      error(r.objectPath, r.field, "reference \"" + r.path + "\" is not a " + r.typeName);
      continue;
    }
    r.handle->assign(result);
  }
  // A binding aims at an object and names its component separately, so a "#Type" part in the
  // target path is not used.
  for (const PendingBinding& p : bindings_) {
    std::string componentType;
    GameObject* target = nullptr;
    if (p.binding->targetPath.rfind("@#", 0) == 0) {
      uint32_t slot =
          static_cast<uint32_t>(std::strtoul(p.binding->targetPath.c_str() + 2, nullptr, 10));
      auto it = cloneMap_.find(slot);
      size_t colon = p.binding->targetPath.find(':');
      uint32_t gen = colon == std::string::npos
                         ? 0
                         : static_cast<uint32_t>(std::strtoul(
                               p.binding->targetPath.c_str() + colon + 1, nullptr, 10));
      target = it != cloneMap_.end() ? it->second
                                     : dynamic_cast<GameObject*>(HandleTable::resolve(slot, gen));
    } else if (!p.binding->targetPath.empty() && p.binding->targetPath[0] == '@') {
      target = resolvePath(p.binding->targetPath, p.contextRoot, sceneRoots, componentType);
    }
    if (!target) {
      error(p.objectPath, p.field,
            "binding target \"" + p.binding->targetPath + "\" names no object");
      continue;
    }
    // Set before the argument and component are checked, so a fault in these is reported while the
    // target remains bound.
    p.binding->target = target;
    if (p.binding->argument.kind == OperationArg::Kind::Object && !p.binding->argument.s.empty()) {
      std::string ct;
      GameObject* argObj = resolvePath(p.binding->argument.s, p.contextRoot, sceneRoots, ct);
      if (!argObj)
        error(p.objectPath, p.field,
              "binding argument \"" + p.binding->argument.s + "\" names no object");
      // Null if the search failed. The text is cleared either way, as it has served its purpose.
      p.binding->argument.object = argObj;
      p.binding->argument.s.clear();
    }
    // Checks only that the type is registered, not that the target has such a component.
    if (!ComponentRegistry::find(p.binding->component))
      error(p.objectPath, p.field,
            "binding names unknown component \"" + p.binding->component + "\"");
  }
  // The entries point into objects that are about to be handed over, so they must not outlive this
  // pass.
  refs_.clear();
  bindings_.clear();
}

// --- Writing (dumps and copies of live objects) ---
namespace {

// Writes a component's fields in the form JsonReader accepts, so a written object can be built
// again. The stack holds the JSON value now being filled; records, arrays and elements push theirs
// and pop it at the end. With `liveRefs` objects are named by handle, which suits copies made at
// once; without it by path, which is readable in a dump.
class JsonWriter : public FieldVisitor {
 public:
  explicit JsonWriter(json& out, bool liveRefs) : liveRefs_(liveRefs) { stack_.push_back(&out); }

  void put(const char* name, json v) {
    json& top = *stack_.back();
    // An empty name stands for the current value itself, as with the elements of a plain array.
    if (!name || !*name)
      top = std::move(v);
    else
      top[name] = std::move(v);
  }
  void visitBool(const char* n, bool& v) override { put(n, v); }
  void visitInt(const char* n, int& v) override { put(n, v); }
  void visitFloat(const char* n, float& v) override {
    // JSON has no NaN or infinity, and the reader refuses them, so such a value is written as 0.
    put(n, std::isfinite(v) ? json(v) : json(0.0));
  }
  void visitDouble(const char* n, double& v) override {
    put(n, std::isfinite(v) ? json(v) : json(0.0));
  }
  void visitString(const char* n, std::string& v) override { put(n, v); }
  void visitVec2(const char* n, Vec2& v) override { put(n, json::array({v.x, v.y})); }
  void visitVec3(const char* n, Vec3& v) override { put(n, json::array({v.x, v.y, v.z})); }
  void visitVec4(const char* n, Vec4& v) override { put(n, json::array({v.x, v.y, v.z, v.w})); }
  // Same x, y, z, w order as readQuat() expects.
  void visitQuat(const char* n, Quat& v) override { put(n, json::array({v.x, v.y, v.z, v.w})); }
  void visitColor(const char* n, Color& v) override { put(n, json::array({v.r, v.g, v.b, v.a})); }
  void visitRect(const char* n, Rect& v) override {
    put(n, json::array({v.x, v.y, v.width, v.height}));
  }
  void visitCurve(const char* n, KeyCurve& v) override {
    json a = json::array();
    for (const Keyframe& k : v.keys) a.push_back(json::array({k.time, k.value, k.tangent}));
    put(n, a);
  }
  // Gives "@#12:3" for slot 12, generation 3 in live mode, or "@path" and "@path#Type" otherwise.
  // The slot form also works for objects that share a name, where a path would be ambiguous.
  std::string refText(const Object* o) const {
    if (!o) return {};
    if (liveRefs_)
      return "@#" + std::to_string(o->handleSlot()) + ":" + std::to_string(o->handleGeneration());
    if (auto* go = dynamic_cast<const GameObject*>(o)) return "@" + go->path();
    if (auto* c = dynamic_cast<const Component*>(o))
      return "@" + c->gameObject()->path() + "#" + c->type().name;
    return {};
  }
  void visitReference(const char* n, HandleBase& v, bool (*)(const Object*), const char*) override {
    Object* o = v.object();
    put(n, o ? json(refText(o)) : json(nullptr));
  }
  void visitAsset(const char* n, AssetRefBase& v, const char*) override {
    // A path without loaded data is written as null, so reading it back clears the field.
    put(n, v.data ? json(v.path) : json(nullptr));
  }
  void visitEvent(const char* n, EventSignal& v) override {
    json a = json::array();
    for (EventBinding& b : v.bindings()) {
      json e;
      // If the target was not bound, its original path text is kept, so a dump does not lose it.
      e["target"] = b.target ? refText(b.target.get()) : b.targetPath;
      e["component"] = b.component;
      e["operation"] = b.operation;
      if (b.useEventValue) e["dynamic"] = true;
      switch (b.argument.kind) {
        case OperationArg::Kind::Bool:
          e["arg"] = b.argument.b;
          break;
        case OperationArg::Kind::Int:
          e["arg"] = b.argument.i;
          break;
        case OperationArg::Kind::Float:
          e["arg"] = b.argument.f;
          break;
        case OperationArg::Kind::String:
          e["arg"] = b.argument.s;
          break;
        case OperationArg::Kind::Object:
          // Left out when the object is gone, which reads back as a binding without an argument.
          if (b.argument.object) e["arg"] = refText(b.argument.object.get());
          break;
        case OperationArg::Kind::None:
          break;
      }
      a.push_back(e);
    }
    put(n, a);
  }
  bool beginRecord(const char* n) override {
    json& top = *stack_.back();
    json* rec = (!n || !*n) ? &top : &top[n];
    *rec = json::object();
    stack_.push_back(rec);
    return true;
  }
  void endRecord() override { stack_.pop_back(); }
  size_t beginArray(const char* n, size_t size) override {
    json& top = *stack_.back();
    json* arr = (!n || !*n) ? &top : &top[n];
    *arr = json::array();
    // Filled with nulls up front, so the array does not grow while beginElement() has pointers to
    // its elements on the stack.
    for (size_t i = 0; i < size; ++i) arr->push_back(nullptr);
    stack_.push_back(arr);
    return size;
  }
  void beginElement(size_t i) override { stack_.push_back(&(*stack_.back())[i]); }
  void endElement() override { stack_.pop_back(); }
  void endArray() override { stack_.pop_back(); }

 private:
  bool liveRefs_;
  std::vector<json*> stack_;
};

// Writes an object and its subtree. Tag, layer, active and static appear only when they differ
// from the defaults, while the pose is written in full. Objects and components marked for
// destruction are left out, and mapClone() must skip the same ones.
json writeObject(const GameObject& o, bool liveRefs) {
  json j;
  j["name"] = o.name();
  if (o.tag() != GameObject::kUntagged) j["tag"] = o.tag();
  if (o.layer() != 0) j["layer"] = o.layer();
  if (!o.activeSelf()) j["active"] = false;
  if (o.isStatic()) j["static"] = true;
  const Transform& t = o.transform();
  Vec3 p = t.localPosition();
  Quat q = t.localRotation();
  Vec3 s = t.localScale();
  j["position"] = json::array({p.x, p.y, p.z});
  j["rotation"] = json::array({q.x, q.y, q.z, q.w});
  j["scale"] = json::array({s.x, s.y, s.z});
  json comps = json::array();
  for (size_t i = 0; i < o.componentCount(); ++i) {
    Component* c = o.componentAt(i);
    if (c->isMarkedForDestroy()) continue;
    json cj = json::object();
    JsonWriter w(cj, liveRefs);
    c->visit(w);
    // Written after the fields, so the entry's type is set whatever visit() stored.
    cj["type"] = c->type().name;
    if (!c->enabled()) cj["enabled"] = false;
    comps.push_back(cj);
  }
  if (!comps.empty()) j["components"] = comps;
  json children = json::array();
  for (size_t i = 0; i < o.childCount(); ++i)
    if (!o.child(i)->isMarkedForDestroy()) children.push_back(writeObject(*o.child(i), liveRefs));
  if (!children.empty()) j["children"] = children;
  return j;
}

// Pairs each original object (and component) with its copy, walking both trees in step.
void mapClone(const GameObject& original, GameObject& copy,
              std::unordered_map<uint32_t, GameObject*>& objects,
              std::unordered_map<uint32_t, std::pair<uint32_t, size_t>>& components) {
  objects[original.handleSlot()] = &copy;
  // Counts only components that were written. With A, a B marked for destruction, and C, the
  // original indices are 0, 1, 2, but C is component 1 on the copy.
  size_t ci = 0;
  for (size_t i = 0; i < original.componentCount(); ++i) {
    if (original.componentAt(i)->isMarkedForDestroy()) continue;
    components[original.componentAt(i)->handleSlot()] = {original.handleSlot(), ci++};
  }
  size_t k = 0;
  for (size_t i = 0; i < original.childCount(); ++i) {
    if (original.child(i)->isMarkedForDestroy()) continue;
    // The copy may have fewer children, for instance when building stopped at the object or depth
    // limit, so the index is checked. `k` moves on regardless to keep the two lists in step.
    if (k < copy.childCount()) mapClone(*original.child(i), *copy.child(k), objects, components);
    ++k;
  }
}

std::string lineColumnOf(std::string_view text, size_t byte) {
  size_t line = 1, col = 1;
  for (size_t i = 0; i < byte && i < text.size(); ++i) {
    if (text[i] == '\n') {
      ++line;
      col = 1;
    } else {
      ++col;
    }
  }
  return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

// Parser exceptions end here and become a log message and a false result, so callers need no
// handler. A syntax error is logged with its place in the text.
bool parseJson(std::string_view text, const std::string& label, json& out) {
  try {
    out = json::parse(text.begin(), text.end());
    return true;
  } catch (const json::parse_error& e) {
    Log::error("Scene file \"" + label + "\": syntax error at " + lineColumnOf(text, e.byte) +
               "; nothing was loaded");
  } catch (const std::exception& e) {
    Log::error("Scene file \"" + label + "\": cannot be read: " + e.what());
  }
  return false;
}

bool readFile(const std::string& path, std::string& out) {
  // Binary mode keeps line endings as they are, so the offsets in syntax errors match the bytes of
  // the file.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// The parent decides the scene; without one it is the active scene, or null if there is no engine
// instance.
Scene* sceneFor(GameObject* parent) {
  if (parent) return parent->scene();
  return Engine::hasInstance() ? Engine::instance().activeScene() : nullptr;
}

}  // namespace

struct ParsedSceneFile {
  std::string label;
  // False if the file could not be opened or parsed. Building from it is still allowed and yields
  // an empty result.
  bool ok = false;
  json root;
};

// Reads and parses only and touches no scene, so it can be kept apart from the building. It does
// not return null: after a failure the result has `ok` false and the reason is in the log.
std::shared_ptr<ParsedSceneFile> SceneLoader::parseFile(const std::string& filePath) {
  auto parsed = std::make_shared<ParsedSceneFile>();
  parsed->label = filePath;
  std::string text;
  if (!readFile(filePath, text)) {
    Log::error("Scene file \"" + filePath + "\": cannot be opened");
    return parsed;
  }
  parsed->ok = parseJson(text, filePath, parsed->root);
  return parsed;
}

bool SceneLoader::parsedOk(const ParsedSceneFile& parsed) {
  return parsed.ok;
}

// Leaves the scene's path as it was, unlike loadFile(). The parsed text may be a local because
// build() finishes the job before it returns.
SceneLoadResult SceneLoader::loadString(Scene& scene, std::string_view text,
                                        const std::string& fileLabel) {
  ParsedSceneFile parsed;
  parsed.label = fileLabel;
  parsed.ok = parseJson(text, fileLabel, parsed.root);
  return build(scene, parsed);
}

SceneLoadResult SceneLoader::loadFile(Scene& scene, const std::string& filePath) {
  auto parsed = parseFile(filePath);
  // Set before building, so callbacks that run during the load see the new path, and set even if
  // the file could not be read.
  scene.setPath(filePath);
  return build(scene, *parsed);
}

// Everything a load in progress needs. It lives on the heap, so the builder can keep a pointer to
// the queue.
struct SceneBuildJob::State {
  State(Scene& scene, const ParsedSceneFile& parsed) : builder(scene, parsed.label) {}
  SceneBuilder builder;
  std::deque<SceneBuilder::DeferredChild> queue;
  // Roots built so far, owned here until finish() attaches them. If the job is dropped earlier,
  // they are destroyed without having joined the scene.
  std::vector<std::unique_ptr<GameObject>> roots;
  SceneLoadResult result;
  size_t total = 0;  // objects written in the file (template contents not counted)
  // Queue entries handled, whether or not an object came of them.
  size_t done = 0;
  bool built = false;
  bool finished = false;
};

namespace {
// What to do with a top-level section that an engine module registered: the resource kind it
// declares and the factory that makes one from its JSON text.
struct DeclarationSection {
  std::string kind;
  SceneLoader::DeclarationFactory make;
};
std::unordered_map<std::string, DeclarationSection>& declarationSections() {
  static std::unordered_map<std::string, DeclarationSection> sections;
  return sections;
}

void declareResources(SceneBuilder& b, const std::string& section, const json& entries) {
  // at() throws for an unregistered section, so the caller must have checked the name.
  const DeclarationSection& d = declarationSections().at(section);
  if (!entries.is_object()) {
    b.error("", section, "expected an object of resource paths");
    return;
  }
  for (auto it = entries.begin(); it != entries.end(); ++it) {
    // An existing resource of that kind and path is kept, so loading a scene again does not
    // replace what others may already be using.
    if (Resources::find(d.kind, it.key())) continue;
    std::string error;
    // The factory gets its entry as JSON text and reports a failure by returning null and filling
    // `error`.
    std::shared_ptr<void> resource = d.make(it.key(), it->dump(), error);
    if (!resource) {
      b.error("", section + "." + it.key(), error);
      continue;
    }
    Resources::add(d.kind, it.key(), std::move(resource));
  }
}

// Objects written in the file: each entry of "objects" and of every "children" list below it.
size_t countFileObjects(const json& objects) {
  size_t n = 0;
  // A list of its own instead of recursion. Two roots, one of them with three children, make 5.
  std::vector<std::pair<const json*, int>> stack;
  for (const json& j : objects) stack.push_back({&j, 0});
  while (!stack.empty()) {
    // Copied out before the entry is popped.
    auto [j, depth] = stack.back();
    stack.pop_back();
    // Malformed entries count too, since step() counts each queue entry it takes, even if no
    // object results.
    ++n;
    if (depth >= 128 || !j->is_object()) continue;  // the builder stops there too
    auto c = j->find("children");
    if (c == j->end() || !c->is_array()) continue;
    for (const json& child : *c) stack.push_back({&child, depth + 1});
  }
  return n;
}
}  // namespace

// Applies the settings, declares the resources and queues the root objects; the objects themselves
// are built by step(). The scene's settings thus change right here, before the load is finished.
SceneBuildJob::SceneBuildJob(Scene& scene, const ParsedSceneFile& parsed)
    : state_(std::make_unique<State>(scene, parsed)) {
  State& st = *state_;
  SceneBuilder& b = st.builder;
  b.deferredChildren_ = &st.queue;
  if (!parsed.ok) {
    // Nothing to build, so step() and finish() return at once or with an empty result, and
    // `fileRead` is not set.
    st.built = true;
    return;
  }
  const json& root = parsed.root;
  st.result.fileRead = true;
  const json* objects = nullptr;
  if (root.is_object()) {
    for (auto it = root.begin(); it != root.end(); ++it) {
      if (it.key() == "objects") {
        if (it->is_array())
          objects = &*it;
        else
          b.error("", "objects", "expected an array");
      } else if (it.key() == "name") {
        // The scene's name is its file name; this is informational.
      } else if (it.key() == "settings") {
        const json& s = *it;
        if (!s.is_object()) {
          b.error("", "settings", "expected an object");
          continue;
        }
        for (auto si = s.begin(); si != s.end(); ++si) {
          // A number from 0.0001 to 1 second. Anything else falls through to the last branch and
          // is reported as an invalid setting.
          if (si.key() == "fixedTimestep" && si->is_number() && si->get<double>() >= 0.0001 &&
              si->get<double>() <= 1.0) {
            scene.fixedTimestep = si->get<float>();
          } else if (si.key() == "worldBounds") {
            float lo[3], hi[3];
            auto mn = si->is_object() ? si->find("min") : si->end();
            auto mx = si->is_object() ? si->find("max") : si->end();
            // Min must be below max on every axis, so a flat or inverted box is refused, and the
            // scene's own bounds flag then stays as it was.
            if (mn != si->end() && mx != si->end() && readFloats(*mn, lo, 3) &&
                readFloats(*mx, hi, 3) && allFinite(lo, 3) && allFinite(hi, 3) &&
                withinMagnitude(lo, 3, kMaxCoordinate) && withinMagnitude(hi, 3, kMaxCoordinate) &&
                lo[0] < hi[0] && lo[1] < hi[1] && lo[2] < hi[2]) {
              scene.hasWorldBounds = true;
              scene.worldBounds =
                  Bounds::fromMinMax(Vec3(lo[0], lo[1], lo[2]), Vec3(hi[0], hi[1], hi[2]));
            } else {
              b.error("", "settings.worldBounds",
                      "expected {\"min\": [x, y, z], \"max\": [x, y, z]} with min below max, "
                      "within 1000000 m");
            }
          } else if (si.key() == "roadTag" && si->is_string()) {
            scene.roadTag = si->get<std::string>();
          } else if (si.key() == "gravity" && si->is_array() && si->size() == 3) {
            float f[3];
            if (readFloats(*si, f, 3) && allFinite(f, 3))
              scene.gravity = Vec3(f[0], f[1], f[2]);
            else
              b.error("", "settings.gravity", "expected [x, y, z]");
          } else {
            b.error("", "settings." + si.key(), "unknown or invalid setting");
          }
        }
      } else if (declarationSections().count(it.key())) {
        declareResources(b, it.key(), *it);
      } else {
        b.error("", it.key(), "unknown scene field");
      }
    }
  } else {
    b.error("", "", "the file is not a JSON object");
  }
  if (objects) {
    st.total = countFileObjects(*objects);
    // Roots have no parent, no context and no path prefix, so their "@" paths start at the scene's
    // roots.
    for (const json& j : *objects) st.queue.push_back({&j, nullptr, nullptr, "", 0});
  }
}

SceneBuildJob::~SceneBuildJob() = default;

// Builds queued objects until a limit is reached, and returns true once all are built and the
// references are resolved. Zero for either limit means that limit is off. Calls after completion
// do nothing and return true.
bool SceneBuildJob::step(int maxObjects, double maxSeconds) {
  State& st = *state_;
  if (st.built) return true;
  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  int count = 0;
  while (!st.queue.empty()) {
    // The limits are tested from the second object on, so each call makes progress even with a
    // tiny time budget. The time is checked between objects and can be exceeded by one slow
    // object.
    if (count > 0) {
      if (maxObjects > 0 && count >= maxObjects) break;
      if (maxSeconds > 0 &&
          std::chrono::duration<double>(Clock::now() - start).count() >= maxSeconds)
        break;
    }
    // Taken off the queue before building, because build() adds the object's own children to the
    // same queue. They go to the back, so a parent is in place before its children are built and
    // siblings keep their order.
    SceneBuilder::DeferredChild item = std::move(st.queue.front());
    st.queue.pop_front();
    auto o = st.builder.build(*item.j, item.parent, item.contextRoot, item.parentPath, item.depth);
    if (o) {
      if (item.parent)
        SceneBuilder::addChild(item.parent, std::move(o));
      else
        st.roots.push_back(std::move(o));
    }
    ++st.done;
    ++count;
  }
  if (!st.queue.empty()) return false;
  // Has to wait for the last object, since a reference may name one that is built later. The roots
  // are passed in because they are not in the scene yet.
  st.builder.resolve(&st.roots);
  st.built = true;
  return true;
}

bool SceneBuildJob::isBuilt() const {
  return state_->built;
}

float SceneBuildJob::fraction() const {
  const State& st = *state_;
  if (st.built || st.total == 0) return st.built ? 1.0f : 0.0f;
  // Clamped, because children written under a "nodes" entry are queued but are not part of the
  // total. With 30 of 40 handled the result is 0.75.
  return std::min(1.0f, static_cast<float>(st.done) / static_cast<float>(st.total));
}

// Completes the load and can be called at any point, even without a step() before it. A second
// call returns the stored result and attaches nothing again.
SceneLoadResult SceneBuildJob::finish() {
  State& st = *state_;
  if (st.finished) return st.result;
  // Builds what is still queued, with no limit on the number of objects.
  step(0);
  // Every creation and enable callback of the scene runs here, before any start callback.
  Scene& scene = st.builder.scene_;
  // Attached in file order, after all objects are built and references resolved, so a callback can
  // follow a reference to a root that comes later.
  for (auto& o : st.roots) scene.attach(std::move(o), nullptr);
  st.roots.clear();
  st.finished = true;
  // Includes faults that were counted but not logged.
  st.result.errorCount = st.builder.errors_;
  st.result.objectCount = st.builder.objects_;
  return st.result;
}

SceneLoadResult SceneLoader::build(Scene& scene, const ParsedSceneFile& parsed) {
  return SceneBuildJob(scene, parsed).finish();
}

// Checks only that the file can be read, is valid JSON and has an object at the top. The fields
// are checked each time the template is instanced. Returns null on failure, with the reason in the
// log.
std::shared_ptr<Template> SceneLoader::loadTemplate(const std::string& filePath,
                                                    const std::string& resourcePath) {
  std::string text;
  if (!readFile(filePath, text)) {
    Log::error("Template \"" + resourcePath + "\": file \"" + filePath + "\" cannot be opened");
    return nullptr;
  }
  auto data = std::make_shared<Template::Data>();
  if (!parseJson(text, filePath, data->root)) return nullptr;
  if (!data->root.is_object()) {
    Log::error("Template \"" + resourcePath + "\": the file is not a JSON object");
    return nullptr;
  }
  data->path = resourcePath;
  data->file = filePath;
  return std::make_shared<Template>(std::move(data));
}

// Replaces the previous builder; an empty one switches "model" keys off, so that they are reported
// as errors.
void SceneLoader::setModelBuilder(ModelBuilder builder) {
  modelBuilder() = std::move(builder);
}

// Must run before a scene using the section is loaded, or its key is reported as unknown.
// Registering a name again replaces the earlier entry.
void SceneLoader::registerDeclarationSection(const std::string& section, const std::string& kind,
                                             DeclarationFactory make) {
  declarationSections()[section] = {kind, std::move(make)};
}

void SceneLoader::registerResourceLoaders() {
  Resources::registerLoader(
      Template::kAssetKind,
      [](const std::string& path, std::string& error) -> std::shared_ptr<void> {
        std::string file = Resources::filePath(path, ".json");
        auto t = loadTemplate(file, path);
        // The exact cause was logged by loadTemplate(); this is the short text for whoever asked
        // for the resource.
        if (!t) error = "cannot read \"" + file + "\"";
        return t;
      });
}

// References are written as paths and the text is indented by two spaces, for people to read or
// compare.
std::string SceneLoader::dump(const GameObject& object) {
  return writeObject(object, false).dump(2);
}

namespace {
// Shared by every form of instantiate(). It builds the tree, resolves its references against the
// new root, sets the pose and attaches it. `cloneOf` is given for a copy of a live object and
// `source` for a template, so each is null in the other case.
GameObject* buildAndAttach(Scene& scene, const json& j, const std::string& label,
                           GameObject* parent, const Vec3* position, const Quat* rotation,
                           const GameObject* cloneOf, const Template* source) {
  SceneBuilder b(scene, label);
  // A template's own children may not instance it again.
  if (source) b.templateStack_.push_back({source->path(), source->data().file});
  // Build without a parent so that "@" paths start at the copy's own root.
  auto object = b.build(j, nullptr, nullptr, "", 0);
  if (!object) return nullptr;
  // Template paths resolve against the copy: rebuild the context for template-less objects.
  for (auto& r : b.refs_)
    if (!r.contextRoot) r.contextRoot = object.get();
  for (auto& p : b.bindings_)
    if (!p.contextRoot) p.contextRoot = object.get();
  // Must come before resolve(), which uses these maps to turn references to the original's parts
  // into references to the copy's.
  if (cloneOf) mapClone(*cloneOf, *object, b.cloneMap_, b.cloneComponentOwner_);
  b.resolve(nullptr);
  // Without a parent the local pose is the world pose, so setting it before attaching is enough.
  if (position) object->transform().setLocalPosition(*position);
  if (rotation) object->transform().setLocalRotation(*rotation);
  GameObject* raw = object.get();
  // Under a parent the pose is set again in world space, which needs the parent link. With an
  // unrotated, unscaled parent at (10, 0, 0), a given position of (12, 0, 0) ends up as the local
  // position (2, 0, 0).
  if (parent && (position || rotation)) {
    // Given poses are world poses: attach first without callbacks mattering for placement.
    Vec3 p = raw->transform().localPosition();
    Quat q = raw->transform().localRotation();
    raw = scene.attach(std::move(object), parent);
    raw->transform().setPosition(p);
    raw->transform().setRotation(q);
    return raw;
  }
  return scene.attach(std::move(object), parent);
}
}  // namespace

// Returns null when there is no scene to put the instance in. The pose is the one the template
// file gives.
GameObject* instantiate(const Template& t, GameObject* parent) {
  Scene* scene = sceneFor(parent);
  if (!scene) return nullptr;
  return buildAndAttach(*scene, t.data().root, t.data().file, parent, nullptr, nullptr, nullptr,
                        &t);
}

GameObject* instantiate(const Template& t, const Vec3& position, const Quat& rotation,
                        GameObject* parent) {
  Scene* scene = sceneFor(parent);
  if (!scene) return nullptr;
  return buildAndAttach(*scene, t.data().root, t.data().file, parent, &position, &rotation, nullptr,
                        &t);
}

// Copies a live object with its subtree. Without a parent the copy becomes a root, in the active
// scene if there is one and otherwise in the original's scene; it does not join the original's
// parent.
GameObject* instantiate(GameObject* original, GameObject* parent) {
  if (!original) return nullptr;
  Scene* scene = sceneFor(parent ? parent : nullptr);
  if (!scene) scene = original->scene();
  if (!scene) return nullptr;
  // Live references let the copy find its counterparts by slot, whatever the objects are called.
  json j = writeObject(*original, true);
  return buildAndAttach(*scene, j, "copy of " + original->path(), parent, nullptr, nullptr,
                        original, nullptr);
}

// The pose is in world space. Unlike the form without a pose, a copy without a parent goes to the
// original's scene, not the active one.
GameObject* instantiate(GameObject* original, const Vec3& position, const Quat& rotation,
                        GameObject* parent) {
  if (!original) return nullptr;
  Scene* scene = parent ? parent->scene() : original->scene();
  if (!scene) return nullptr;
  json j = writeObject(*original, true);
  return buildAndAttach(*scene, j, "copy of " + original->path(), parent, &position, &rotation,
                        original, nullptr);
}

// Returns null if the template cannot be loaded. Otherwise it goes through the form that takes a
// loaded template.
GameObject* instantiate(const std::string& templatePath, GameObject* parent) {
  auto t = Resources::load<Template>(templatePath);
  if (!t) return nullptr;
  return instantiate(*t, parent);
}

}  // namespace eng
