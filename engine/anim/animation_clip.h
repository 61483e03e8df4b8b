#pragma once
// A keyframed transform clip: curves of local position, rotation (Euler angles, degrees) and
// scale components of the objects below the animated one, named by child path ("" is the
// animated object itself, "Door/Left" a grandchild). Doors, lifts, wipers and the parts of
// simple figures are animated this way.
//
// JSON form (assets/animations/*.json):
//   {"name": "PortaAbrir", "length": 1.2, "loop": false,
//    "curves": [{"path": "Door", "property": "localEulerAngles.y",
//                "keys": [[0, 0], [1.2, 95]]}]}
// Keys are [time s, value] (tangents chosen to pass smoothly through the keys) or
// [time, value, tangent]; "tangents": "linear" gives straight segments between keys.
#include <memory>
#include <string>
#include <vector>

#include "engine/math/key_curve.h"
#include "engine/math/types.h"

namespace eng {

class Transform;

enum class ClipChannel {
  PositionX,
  PositionY,
  PositionZ,
  EulerX,
  EulerY,
  EulerZ,
  ScaleX,
  ScaleY,
  ScaleZ
};

struct ClipCurve {
  std::string path;  // child path from the animated object; empty for itself
  ClipChannel channel = ClipChannel::PositionX;
  KeyCurve curve;
  bool linear = false;  // straight segments between keys instead of the Hermite curve
  float evaluate(float t) const;
};

// A keyed transform channel as model files store them: the translation, rotation (a
// quaternion, interpolated along the shorter arc) or scale of one object below the animated
// one, with linear, step or cubic-spline interpolation. Clips of models use these instead of
// per-axis curves. Before the first key and after the last the end values hold.
enum class TrackProperty { Translation, Rotation, Scale };
enum class TrackInterpolation { Linear, Step, CubicSpline };

struct ClipTrack {
  std::string path;  // child path from the animated object; empty for itself
  TrackProperty property = TrackProperty::Translation;
  TrackInterpolation interpolation = TrackInterpolation::Linear;
  std::vector<float> times;  // s, ascending
  // One value per key: xyz (translation, scale) or a unit quaternion as (x, y, z, w). Cubic
  // splines hold three per key: in-tangent, value, out-tangent (per second).
  std::vector<Vec4> values;
  Vec4 sample(float t) const;
};

class AnimationClip {
 public:
  static constexpr const char* kAssetKind = "AnimationClip";
  std::string name;
  float length = 1.0f;  // s
  bool loop = false;
  std::vector<ClipCurve> curves;
  std::vector<ClipTrack> tracks;

  // "localPosition.x", "localEulerAngles.y", "localRotation.z" (Euler too), "localScale.x" …
  static bool channelFromName(const std::string& property, ClipChannel& out);
  static const char* channelName(ClipChannel c);
  // Parses the JSON form; null with `error` set when it is malformed.
  static std::shared_ptr<AnimationClip> fromJson(const std::string& text, const std::string& name,
                                                 std::string& error);
};

}  // namespace eng
