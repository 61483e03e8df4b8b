/*
 * Builds transform clips from JSON text and computes the value of their keyed data at a given
 * time. The parser checks each curve, sorts its keys, picks tangents where none are given and
 * derives the clip length if it is absent; on a malformed field it checks, it sets the error text
 * and returns null. It fills only the per-axis curves, while whole-vector tracks have their own
 * sampler with linear, step and cubic-spline modes. Both samplers hold the end values outside the
 * key range and rely on ascending key times.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

namespace eng {

namespace {
using nlohmann::json;

struct ChannelName {
  const char* name;
  ClipChannel channel;
};
// The localRotation names share the Euler channels, so they take degrees, not quaternion parts.
// channelName returns the first match, so the localEulerAngles rows must stay ahead of them for it
// to report that spelling.
constexpr ChannelName kChannels[] = {
    {"localPosition.x", ClipChannel::PositionX}, {"localPosition.y", ClipChannel::PositionY},
    {"localPosition.z", ClipChannel::PositionZ}, {"localEulerAngles.x", ClipChannel::EulerX},
    {"localEulerAngles.y", ClipChannel::EulerY}, {"localEulerAngles.z", ClipChannel::EulerZ},
    {"localRotation.x", ClipChannel::EulerX},    {"localRotation.y", ClipChannel::EulerY},
    {"localRotation.z", ClipChannel::EulerZ},    {"localScale.x", ClipChannel::ScaleX},
    {"localScale.y", ClipChannel::ScaleY},       {"localScale.z", ClipChannel::ScaleZ},
};

// Tangents through the keys without overshoot: flat at the ends and at turning points, the
// average slope of the neighbours elsewhere.
void autoTangents(std::vector<Keyframe>& keys) {
  const size_t n = keys.size();
  for (size_t i = 0; i < n; ++i) {
    if (i == 0 || i + 1 == n) {
      keys[i].tangent = 0.0f;
      continue;
    }
    float dl = keys[i].value - keys[i - 1].value, dr = keys[i + 1].value - keys[i].value;
    float dt = keys[i + 1].time - keys[i - 1].time;
    // A product of zero or less means the value turns or is flat on one side, so the tangent is
    // flat. Keys (0, 0), (1, 2), (3, 4) give the middle one (2 + 2) / 3 = 1.33. The dt test avoids
    // dividing by zero when the neighbours share a time.
    keys[i].tangent = (dl * dr <= 0.0f || dt <= 0.0f) ? 0.0f : (dl + dr) / dt;
  }
}
}  // namespace

float ClipCurve::evaluate(float t) const {
  const auto& k = curve.keys;
  // Straight interpolation needs two keys; a shorter linear curve goes through KeyCurve like a
  // smooth one.
  if (!linear || k.size() < 2) return curve.evaluate(t);
  if (t <= k.front().time) return k.front().value;
  if (t >= k.back().time) return k.back().value;
  // With t strictly inside the key range, the first key later than t is neither the first key nor
  // past the end, so the key before it exists. Keys (0, 0) and (1.2, 95) at t = 0.6 give 47.5.
  auto it = std::upper_bound(k.begin(), k.end(), t,
                             [](float v, const Keyframe& key) { return v < key.time; });
  const Keyframe& b = *it;
  const Keyframe& a = *(it - 1);
  const float span = b.time - a.time;
  return span > 0.0f ? a.value + (b.value - a.value) * (t - a.time) / span : b.value;
}

Vec4 ClipTrack::sample(float t) const {
  const size_t n = times.size();
  const bool cubic = interpolation == TrackInterpolation::CubicSpline;
  // Missing or too few values give the neutral value of the property: scale one, identity rotation
  // or zero translation. Passing this test keeps the indexing below in bounds.
  if (n == 0 || values.size() < (cubic ? 3 * n : n))
    return property == TrackProperty::Scale
               ? Vec4(1.0f)
               : Vec4(0, 0, 0, property == TrackProperty::Rotation ? 1.0f : 0.0f);
  // Cubic keys are stored as triples, so the value of key k is the middle one: key 2 is at index
  // 7.
  auto value = [&](size_t k) { return cubic ? values[3 * k + 1] : values[k]; };
  if (n == 1 || t <= times.front()) return value(0);
  if (t >= times.back()) return value(n - 1);
  const size_t b =
      static_cast<size_t>(std::upper_bound(times.begin(), times.end(), t) - times.begin());
  const size_t a = b - 1;
  const float span = times[b] - times[a];
  if (interpolation == TrackInterpolation::Step || !(span > 0.0f)) return value(a);
  const float u = (t - times[a]) / span;
  Vec4 v;
  if (cubic) {
    // Hermite between the two keys; the tangents are per second, so scaled by the span.
    const float u2 = u * u, u3 = u2 * u;
    // The weights leave only the first value at u = 0 and only the second at u = 1. At u = 0.5 the
    // values weigh 0.5 each and the tangents 0.125 and -0.125 times the span. It uses the
    // out-tangent of key a and the in-tangent of key b.
    v = (2 * u3 - 3 * u2 + 1) * values[3 * a + 1] + (u3 - 2 * u2 + u) * span * values[3 * a + 2] +
        (-2 * u3 + 3 * u2) * values[3 * b + 1] + (u3 - u2) * span * values[3 * b];
    if (property != TrackProperty::Rotation) return v;
  } else if (property == TrackProperty::Rotation) {
    // A quaternion and its negative are the same rotation, so a negative dot product flips the
    // second key to keep to the shorter arc. Quat takes w first, while the stored values have it
    // last.
    const Vec4 qa = values[a], qb = values[b];
    const Quat q = glm::slerp(
        Quat(qa.w, qa.x, qa.y, qa.z),
        glm::dot(qa, qb) < 0.0f ? Quat(-qb.w, -qb.x, -qb.y, -qb.z) : Quat(qb.w, qb.x, qb.y, qb.z),
        u);
    return {q.x, q.y, q.z, q.w};
  } else {
    return glm::mix(values[a], values[b], u);
  }
  // Only cubic rotations get here. Blending the four components separately does not keep unit
  // length, so the result is normalised, with identity when it is too short to divide by.
  const float len = glm::length(v);
  return len > 1e-8f ? v / len : Vec4(0, 0, 0, 1);
}

bool AnimationClip::channelFromName(const std::string& property, ClipChannel& out) {
  for (const ChannelName& c : kChannels) {
    if (property == c.name) {
      out = c.channel;
      return true;
    }
  }
  return false;
}

const char* AnimationClip::channelName(ClipChannel ch) {
  for (const ChannelName& c : kChannels)
    if (c.channel == ch) return c.name;
  return "?";
}

std::shared_ptr<AnimationClip> AnimationClip::fromJson(const std::string& text,
                                                       const std::string& name,
                                                       std::string& error) {
  // The false argument turns off parse exceptions; bad text comes back as a discarded value,
  // tested next.
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "clip '" + name + "' is not a JSON object";
    return nullptr;
  }
  auto clip = std::make_shared<AnimationClip>();
  clip->name = j.value("name", name);
  if (j.contains("length")) {
    // Zero is refused too, since the animator divides by the length to get normalised time.
    if (!j["length"].is_number() || !(j["length"].get<float>() > 0.0f)) {
      error = "clip '" + name + "': length must be a positive number of seconds";
      return nullptr;
    }
    clip->length = j["length"].get<float>();
  }
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) {
      error = "clip '" + name + "': loop must be true or false";
      return nullptr;
    }
    clip->loop = j["loop"].get<bool>();
  }
  float lastKey = 0.0f;
  if (j.contains("curves")) {
    if (!j["curves"].is_array()) {
      error = "clip '" + name + "': curves must be an array";
      return nullptr;
    }
    for (size_t ci = 0; ci < j["curves"].size(); ++ci) {
      const json& c = j["curves"][ci];
      const std::string where = "clip '" + name + "' curve " + std::to_string(ci);
      if (!c.is_object() || !c.contains("property") || !c["property"].is_string()) {
        error = where + ": needs a \"property\" such as \"localEulerAngles.y\"";
        return nullptr;
      }
      ClipCurve cc;
      const std::string prop = c["property"].get<std::string>();
      if (!channelFromName(prop, cc.channel)) {
        error = where + ": unknown property \"" + prop + "\"";
        return nullptr;
      }
      if (c.contains("path")) {
        if (!c["path"].is_string()) {
          error = where + ": path must be a string";
          return nullptr;
        }
        cc.path = c["path"].get<std::string>();
      }
      const std::string tangents = c.value("tangents", std::string("auto"));
      // Any other text counts as auto. A linear curve with two or more keys ignores its tangents
      // when evaluated.
      cc.linear = tangents == "linear";
      bool explicitTangents = false;
      if (!c.contains("keys") || !c["keys"].is_array() || c["keys"].empty()) {
        error = where + ": needs \"keys\", an array of [time, value] or [time, value, tangent]";
        return nullptr;
      }
      for (const json& k : c["keys"]) {
        bool ok = k.is_array() && (k.size() == 2 || k.size() == 3);
        for (size_t e = 0; ok && e < k.size(); ++e)
          ok = k[e].is_number() && std::isfinite(k[e].get<float>());
        if (!ok) {
          error = where + ": a key is not [time, value] or [time, value, tangent]";
          return nullptr;
        }
        // One key with three numbers turns off automatic tangents for the whole curve, so its
        // two-number keys keep a flat tangent of 0.
        Keyframe key{k[0].get<float>(), k[1].get<float>(),
                     k.size() == 3 ? k[2].get<float>() : 0.0f};
        explicitTangents = explicitTangents || k.size() == 3;
        cc.curve.keys.push_back(key);
      }
      // Sorting must come first: both the automatic tangents and the last key time below depend on
      // the order.
      cc.curve.sortKeys();
      if (!explicitTangents) autoTangents(cc.curve.keys);
      lastKey = std::max(lastKey, cc.curve.keys.back().time);
      clip->curves.push_back(std::move(cc));
    }
  }
  // Without a length the clip ends at the latest key of all curves; if no key lies after time 0 it
  // lasts 1 s, so the length stays positive.
  if (!j.contains("length")) clip->length = lastKey > 0.0f ? lastKey : 1.0f;
  return clip;
}

}  // namespace eng
