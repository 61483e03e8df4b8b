#include "tools/modelgen/person_model.h"

#include <cmath>
#include <functional>
#include <map>
#include <numbers>

#include "tools/modelgen/materials.h"

namespace modelgen {

namespace {

constexpr double kPi = std::numbers::pi;

// The skeleton in its bind pose (standing, arms hanging a little away from the body): each
// joint's parent and position in the figure's own axes. Joints carry no rotation in the bind
// pose, so a joint's inverse bind matrix is a translation.
struct JointDef {
  const char* name;
  const char* parent;
  Vec3 at;
};

const JointDef kJoints[] = {
    {"Hips", nullptr, {0, 0.95, 0}},
    {"Spine", "Hips", {0, 1.04, 0}},
    {"Chest", "Spine", {0, 1.22, 0}},
    {"Neck", "Chest", {0, 1.47, 0}},
    {"Head", "Neck", {0, 1.56, 0}},
    {"ShoulderL", "Chest", {-0.19, 1.43, 0}},
    {"ElbowL", "ShoulderL", {-0.225, 1.14, -0.01}},
    {"WristL", "ElbowL", {-0.245, 0.88, 0.0}},
    {"ShoulderR", "Chest", {0.19, 1.43, 0}},
    {"ElbowR", "ShoulderR", {0.225, 1.14, -0.01}},
    {"WristR", "ElbowR", {0.245, 0.88, 0.0}},
    {"HipL", "Hips", {-0.1, 0.91, 0}},
    {"KneeL", "HipL", {-0.1, 0.5, 0.01}},
    {"AnkleL", "KneeL", {-0.1, 0.08, -0.01}},
    {"HipR", "Hips", {0.1, 0.91, 0}},
    {"KneeR", "HipR", {0.1, 0.5, 0.01}},
    {"AnkleR", "KneeR", {0.1, 0.08, -0.01}},
};
constexpr int kJointCount = sizeof(kJoints) / sizeof(kJoints[0]);

int jointIndex(const std::string& name) {
  for (int i = 0; i < kJointCount; ++i)
    if (name == kJoints[i].name) return i;
  return -1;
}

Vec3 jointAt(const char* name) {
  return kJoints[jointIndex(name)].at;
}

// Builds the skinned mesh: every part is bound wholly to one joint (the joints are covered by
// rounded ends, so nothing tears when a limb bends).
class SkinnedBuilder {
 public:
  // Adds `part` bound to `joint`.
  void add(const MeshData& part, const char* joint) {
    const uint16_t j = static_cast<uint16_t>(jointIndex(joint));
    for (const auto& [material, s] : part.surfaces) {
      Surface& dst = surfaces_[material];
      const uint32_t base = static_cast<uint32_t>(dst.vertices.size());
      dst.vertices.insert(dst.vertices.end(), s.vertices.begin(), s.vertices.end());
      for (uint32_t i : s.indices) dst.indices.push_back(base + i);
      joints_[material].insert(joints_[material].end(), s.vertices.size(), j);
    }
  }
  Mesh take(const std::string& name) {
    Mesh m;
    m.name = name;
    m.skinned = true;
    for (auto& [material, s] : surfaces_) {
      for (uint16_t j : joints_[material]) {
        m.skinWeights.joints.push_back({j, 0, 0, 0});
        m.skinWeights.weights.push_back({1, 0, 0, 0});
      }
      m.data.surfaces[material] = std::move(s);
    }
    return m;
  }

 private:
  std::map<std::string, Surface> surfaces_;
  std::map<std::string, std::vector<uint16_t>> joints_;
};

// A capsule from `a` to `b`, radius `ra` at a and `rb` at b, with rounded ends.
MeshData limb(const std::string& material, Vec3 a, Vec3 b, double ra, double rb, int segments = 8) {
  MeshBuilder m;
  m.material(material);
  const Vec3 d = b - a;
  const double len = glm::length(d);
  std::vector<Vec2> profile;
  for (int k = 0; k <= 3; ++k) {  // the end at a
    const double t = kPi / 2 * k / 3;
    profile.push_back({ra * std::sin(t), -ra * std::cos(t)});
  }
  for (int k = 1; k <= 3; ++k) {  // the end at b
    const double t = kPi / 2 * k / 3;
    profile.push_back({rb * std::cos(t), len + rb * std::sin(t)});
  }
  m.lathe(a, glm::normalize(d), profile, segments, true);
  return m.take();
}

MeshData ellipsoid(const std::string& material, Vec3 centre, Vec3 radii, int segments = 12,
                   int rings = 8) {
  MeshBuilder m;
  m.material(material);
  std::vector<Vec2> profile;
  for (int k = 0; k <= rings; ++k) {
    const double t = kPi * k / rings;
    profile.push_back({std::sin(t), -std::cos(t)});
  }
  m.lathe(Vec3(0), Vec3(0, 1, 0), profile, segments, true);
  MeshData d = m.take();
  MeshBuilder out;
  out.append(d, glm::translate(glm::dmat4(1), centre) * glm::scale(glm::dmat4(1), radii));
  // A non-uniform scale bends the normals: recompute them for the ellipsoid.
  MeshData e = out.take();
  for (auto& [name, s] : e.surfaces)
    for (Vertex& v : s.vertices) v.normal = glm::normalize((v.position - centre) / (radii * radii));
  return e;
}

MeshData rounded(const std::string& material, Vec3 centre, Vec3 size, double r) {
  MeshBuilder m;
  m.material(material);
  m.roundedBox(centre, size, r, 1);
  return m.take();
}

void buildBody(SkinnedBuilder& s) {
  // Head, hair, eyes.
  const Vec3 head = jointAt("Head") + Vec3(0, 0.1, 0.01);
  s.add(ellipsoid("Skin", head, {0.085, 0.11, 0.095}), "Head");
  s.add(ellipsoid("Hair", head + Vec3(0, 0.03, -0.012), {0.09, 0.09, 0.097}, 12, 6), "Head");
  for (double sx : {-1.0, 1.0})
    s.add(ellipsoid("Eyes", head + Vec3(sx * 0.032, 0.01, 0.083), {0.012, 0.01, 0.008}, 6, 4),
          "Head");
  s.add(ellipsoid("Skin", head + Vec3(0, -0.015, 0.094), {0.014, 0.022, 0.014}, 6, 4),
        "Head");  // nose
  s.add(limb("Skin", jointAt("Neck") + Vec3(0, -0.04, 0), jointAt("Head") + Vec3(0, 0.03, 0), 0.048,
             0.045),
        "Neck");
  // Torso: chest, waist and pelvis, each on its joint.
  s.add(rounded("Shirt", {0, 1.33, 0}, {0.38, 0.28, 0.22}, 0.08), "Chest");
  s.add(rounded("Shirt", {0, 1.14, 0}, {0.33, 0.2, 0.19}, 0.07), "Spine");
  s.add(rounded("Trousers", {0, 0.96, 0}, {0.34, 0.16, 0.2}, 0.07), "Hips");
  // Arms: sleeve to the elbow, bare forearm, hand.
  for (const char* side : {"L", "R"}) {
    const std::string sh = std::string("Shoulder") + side, el = std::string("Elbow") + side,
                      wr = std::string("Wrist") + side;
    const Vec3 a = jointAt(sh.c_str()), b = jointAt(el.c_str()), c = jointAt(wr.c_str());
    s.add(limb("Shirt", a, b, 0.058, 0.048), sh.c_str());
    s.add(limb("Skin", b, c, 0.042, 0.034), el.c_str());
    const Vec3 down = glm::normalize(c - b);
    s.add(rounded("Skin", c + down * 0.07, {0.035, 0.12, 0.085}, 0.016), wr.c_str());
  }
  // Legs: trousers to the ankle, shoes.
  for (const char* side : {"L", "R"}) {
    const std::string hp = std::string("Hip") + side, kn = std::string("Knee") + side,
                      an = std::string("Ankle") + side;
    const Vec3 a = jointAt(hp.c_str()), b = jointAt(kn.c_str()), c = jointAt(an.c_str());
    s.add(limb("Trousers", a, b, 0.078, 0.058), hp.c_str());
    s.add(limb("Trousers", b, c + Vec3(0, 0.02, 0), 0.056, 0.045), kn.c_str());
    s.add(rounded("Shoes", c + Vec3(0, -0.045, 0.05), {0.1, 0.08, 0.26}, 0.035), an.c_str());
  }
}

// A pose: a rotation per joint (Euler degrees about x, then y, then z) and where the hips are.
struct Pose {
  std::map<std::string, Vec3> euler;
  Vec3 hips = jointAt("Hips");
};

Quat fromEuler(Vec3 d) {
  const Vec3 r = glm::radians(d);
  return glm::angleAxis(r.y, Vec3(0, 1, 0)) * glm::angleAxis(r.x, Vec3(1, 0, 0)) *
         glm::angleAxis(r.z, Vec3(0, 0, 1));
}

// Samples `pose` at `keys` + 1 evenly spaced times over `length` seconds (a looping clip ends
// on its first pose) into tracks for every joint and the hips' position.
Clip sampleClip(const std::string& name, double length, int keys,
                const std::function<Pose(double phase)>& pose, const std::vector<int>& nodeOf) {
  Clip c;
  c.name = name;
  std::vector<Channel> rot(kJointCount);
  Channel hips;
  hips.node = nodeOf[0];
  hips.path = Channel::Path::Translation;
  for (int j = 0; j < kJointCount; ++j) {
    rot[j].node = nodeOf[j];
    rot[j].path = Channel::Path::Rotation;
  }
  for (int k = 0; k <= keys; ++k) {
    const double phase = double(k % keys) / keys;
    const Pose p = pose(phase);
    const double t = length * k / keys;
    for (int j = 0; j < kJointCount; ++j) {
      auto it = p.euler.find(kJoints[j].name);
      const Quat q = it == p.euler.end() ? Quat(1, 0, 0, 0) : fromEuler(it->second);
      rot[j].times.push_back(t);
      rot[j].values.push_back({q.x, q.y, q.z, q.w});
    }
    // Translations are the node's local translation: the hips are a root.
    hips.times.push_back(t);
    hips.values.push_back({p.hips.x, p.hips.y, p.hips.z, 0});
  }
  c.channels.push_back(std::move(hips));
  for (Channel& ch : rot) c.channels.push_back(std::move(ch));
  return c;
}

double wave(double phase, double offset = 0) {
  return std::cos(2 * kPi * (phase + offset));
}
// A hump rising from 0 at `from` to 1 and back to 0 at `to` (phases, wrapping).
double hump(double phase, double from, double to) {
  double p = phase - from;
  p -= std::floor(p);
  const double span = to - from - std::floor(to - from);
  return p < span ? std::sin(kPi * p / span) : 0.0;
}

// Rotations about x: positive swings a hanging limb backwards (its lower end towards −z).
Pose gait(double phase, double hipSwing, double kneeSwing, double kneeStance, double armSwing,
          double elbowBend, double bob, double lean) {
  Pose p;
  for (int side = 0; side < 2; ++side) {
    const char* s = side == 0 ? "L" : "R";
    const double ph = phase + 0.5 * side;  // the left foot strikes at phase 0
    const double hip = -hipSwing * wave(ph);
    const double knee = kneeStance * hump(ph, 0.02, 0.3) + kneeSwing * hump(ph, 0.5, 0.98) + 3;
    p.euler[std::string("Hip") + s] = {hip, 0, 0};
    p.euler[std::string("Knee") + s] = {knee, 0, 0};
    p.euler[std::string("Ankle") + s] = {-(hip + knee) * 0.6, 0, 0};
    // The arm swings against its own side's leg.
    p.euler[std::string("Shoulder") + s] = {armSwing * wave(ph), 0, side == 0 ? -3.0 : 3.0};
    p.euler[std::string("Elbow") + s] = {-elbowBend - 10 * std::max(0.0, -wave(ph)), 0, 0};
  }
  p.euler["Hips"] = {0, 4 * wave(phase), 0};
  p.euler["Spine"] = {lean, 0, 0};
  p.euler["Chest"] = {0, -6 * wave(phase), 0};
  p.euler["Head"] = {-lean * 0.6, 2 * wave(phase), 0};
  p.hips.y += -bob * std::cos(4 * kPi * phase);
  return p;
}

Pose idle(double phase) {
  Pose p;
  const double breath = std::sin(2 * kPi * phase);
  p.euler["Chest"] = {-1.2 * breath, 0, 0};
  p.euler["Head"] = {1.5 * breath, 6 * std::sin(2 * kPi * phase + 0.7), 0};
  for (int side = 0; side < 2; ++side) {
    const char* s = side == 0 ? "L" : "R";
    const double sx = side == 0 ? -1 : 1;
    p.euler[std::string("Shoulder") + s] = {1.5 * breath, 0, sx * 2};
    p.euler[std::string("Elbow") + s] = {-8, 0, 0};
    p.euler[std::string("Knee") + s] = {2, 0, 0};
  }
  // Weight a little on the left leg.
  p.euler["Hips"] = {0, 0, 1.5};
  p.hips.x -= 0.01;
  p.hips.y -= 0.004 * (1 + breath);
  return p;
}

// Seated: thighs level and forward, shins straight down to the feet on the floor, hands on
// the thighs. The hips sit behind and above the feet by the thigh and shin lengths.
Pose sit(double phase) {
  Pose p;
  const double thigh = jointAt("HipL").y - jointAt("KneeL").y;
  const double hipDrop = jointAt("Hips").y - jointAt("HipL").y;
  const double shin = jointAt("KneeL").y - jointAt("AnkleL").y;
  p.hips = {0, jointAt("AnkleL").y + shin + hipDrop, -thigh};
  const double breath = std::sin(2 * kPi * phase);
  p.euler["Spine"] = {-4, 0, 0};
  p.euler["Chest"] = {-1 * breath, 0, 0};
  p.euler["Head"] = {6 + 1 * breath, 4 * std::sin(2 * kPi * phase + 1.0), 0};
  for (int side = 0; side < 2; ++side) {
    const char* s = side == 0 ? "L" : "R";
    const double sx = side == 0 ? -1 : 1;
    p.euler[std::string("Hip") + s] = {-90, 0, sx * -3};
    p.euler[std::string("Knee") + s] = {90, 0, 0};
    p.euler[std::string("Ankle") + s] = {0, 0, 0};
    p.euler[std::string("Shoulder") + s] = {-12, 0, sx * 4};
    p.euler[std::string("Elbow") + s] = {-42, 0, 0};
    p.euler[std::string("Wrist") + s] = {10, 0, 0};
  }
  return p;
}

void defineMaterials(Model& m) {
  m.setMaterial("Skin", plastic(rgba("#e0b090"), 0.75));
  m.setMaterial("Hair", plastic(rgba("#3a2a1e"), 0.85));
  m.setMaterial("Eyes", plastic(rgba("#1c1a18"), 0.3));
  m.setMaterial("Shirt", plastic(rgba("#3d6fb0"), 0.9));
  m.setMaterial("Trousers", plastic(rgba("#2c2f36"), 0.9));
  m.setMaterial("Shoes", plastic(rgba("#1e1a17"), 0.6));
  // Variants for a renderer's material list (the same order of surfaces as above).
  m.setMaterial("ShirtRed", plastic(rgba("#b0363a"), 0.9));
  m.setMaterial("ShirtGreen", plastic(rgba("#4a8a4f"), 0.9));
  m.setMaterial("ShirtWhite", plastic(rgba("#e6e6e0"), 0.9));
  m.setMaterial("ShirtYellow", plastic(rgba("#d9b030"), 0.9));
  m.setMaterial("ShirtUniform", plastic(rgba("#9fb9d6"), 0.85));  // the bus driver's
  m.setMaterial("TrousersJeans", plastic(rgba("#3b5478"), 0.9));
  m.setMaterial("TrousersBeige", plastic(rgba("#b9a27a"), 0.9));
  m.setMaterial("SkinMedium", plastic(rgba("#b98560"), 0.75));
  m.setMaterial("SkinDark", plastic(rgba("#6e4a33"), 0.75));
  m.setMaterial("HairBlond", plastic(rgba("#c8a45e"), 0.85));
  m.setMaterial("HairGrey", plastic(rgba("#9a9a98"), 0.85));
}

}  // namespace

Model person() {
  Model m("Person");
  defineMaterials(m);
  SkinnedBuilder body;
  buildBody(body);
  const int mesh = m.addMesh(body.take("Body"));
  const int bodyNode = m.node("Body");
  m.nodeAt(bodyNode).mesh = mesh;

  std::vector<int> nodeOf(kJointCount, -1);
  Skin skin;
  skin.name = "Person";
  for (int j = 0; j < kJointCount; ++j) {
    const JointDef& d = kJoints[j];
    const int parent = d.parent ? nodeOf[jointIndex(d.parent)] : -1;
    const Vec3 local = d.parent ? d.at - jointAt(d.parent) : d.at;
    nodeOf[j] = m.node(d.name, parent, local);
    skin.joints.push_back(nodeOf[j]);
    skin.inverseBind.push_back(glm::translate(glm::dmat4(1), -d.at));
  }
  m.nodeAt(bodyNode).skin = m.addSkin(std::move(skin));

  m.addClip(sampleClip("idle", 3.0, 12, idle, nodeOf));
  m.addClip(sampleClip(
      "walk", 1.1, 16, [](double p) { return gait(p, 24, 58, 12, 18, 14, 0.022, 3); }, nodeOf));
  m.addClip(sampleClip(
      "run", 0.7, 16, [](double p) { return gait(p, 38, 100, 25, 30, 85, 0.04, 12); }, nodeOf));
  m.addClip(sampleClip("sit", 2.0, 8, sit, nodeOf));
  return m;
}

}  // namespace modelgen
