/*
 * Turns positions, velocities and filter settings into plain gains, pitch factors and directions.
 * The functions keep no state and guard their divisions, so zero distances or a degenerate pose
 * still give usable values.
 */
#include "engine/audio/audio_math.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace eng {

float distanceGain(float distance, float minDistance, float maxDistance) {
  // The floor keeps the division finite when minDistance is 0. With distances 2 and 10, a source 5
  // m away gets 2 / 5 = 0.4, and one at 50 m is held at 2 / 10 = 0.2.
  const float minD = std::max(minDistance, 0.01f);
  const float maxD = std::max(maxDistance, minD);
  const float d = std::clamp(distance, minD, maxD);
  return minD / d;
}

float dopplerFactor(const ListenerPose& listener, Vec3 sourcePosition, Vec3 sourceVelocity,
                    float level) {
  if (level <= 0) return 1.0f;
  const Vec3 toListener = listener.position - sourcePosition;
  const float distance = glm::length(toListener);
  if (distance < 1e-4f) return 1.0f;
  const Vec3 dir = toListener / distance;
  // Velocities along the line from source to listener (positive: moving towards the
  // listener); clamped so the factor stays finite.
  const float limit = kSpeedOfSound / level;
  const float vls = std::min(glm::dot(listener.velocity, dir), limit);
  const float vss = std::min(glm::dot(sourceVelocity, dir), limit);
  // A source closing at 34.33 m/s on a still listener gives 343.3 / 308.97, about 1.11. A listener
  // moving away lowers the numerator and so the pitch.
  const float numerator = kSpeedOfSound - level * vls;
  const float denominator = std::max(kSpeedOfSound - level * vss, 1e-3f);
  return std::clamp(numerator / denominator, 0.05f, 20.0f);
}

Vec3 listenerSpaceDirection(const ListenerPose& listener, Vec3 point) {
  const Vec3 d = point - listener.position;
  const float distance = glm::length(d);
  if (distance < 1e-4f) return Vec3(0);
  // A degenerate pose (zero or parallel vectors) falls back to the default axes.
  Vec3 forward = listener.forward;
  if (glm::length(forward) < 1e-6f) forward = Vec3(0, 0, 1);
  forward = glm::normalize(forward);
  Vec3 right = glm::cross(listener.up, forward);
  if (glm::length(right) < 1e-6f) right = glm::cross(Vec3(0, 1, 0), forward);
  if (glm::length(right) < 1e-6f) right = Vec3(1, 0, 0);
  right = glm::normalize(right);
  // Up is rebuilt from the other two axes, so the three stay perpendicular even when listener.up
  // is tilted.
  const Vec3 up = glm::cross(forward, right);
  return Vec3(glm::dot(d, right), glm::dot(d, up), glm::dot(d, forward)) / distance;
}

float lowPassGainHf(float cutoffHz, float q) {
  const float fc = std::max(cutoffHz, 10.0f);
  const float qq = std::clamp(q, 0.1f, 10.0f);
  const float r = kLowPassReferenceHz / fc;
  const float a = 1.0f - r * r;
  const float b = r / qq;
  // With q = 1, a cutoff of 5000 gives r = 1 and magnitude 1; a cutoff of 2500 gives r = 2 and 1 /
  // sqrt(9 + 4), about 0.28.
  const float magnitude = 1.0f / std::sqrt(a * a + b * b);
  return std::clamp(magnitude, 0.001f, 1.0f);
}

}  // namespace eng
