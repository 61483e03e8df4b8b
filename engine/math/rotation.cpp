/*
 * Builds quaternions from Euler angles, axis and angle, or directions, reads them back as Euler
 * angles, and blends or compares them. The functions share no state. Most computed quaternions end
 * in normalizedOrIdentity, which keeps rounding drift out of the result and turns degenerate input
 * into identity.
 */
#include "engine/math/rotation.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace eng::math {

namespace {

constexpr double kPiD = 3.14159265358979323846;

// Wraps degrees into [0, 360) after conversion to float (a tiny negative value would
// otherwise become exactly 360.0f).
float wrap360(double degrees) {
  // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270 on the next line.
  double r = std::fmod(degrees, 360.0);
  if (r < 0.0) r += 360.0;
  auto f = float(r);
  if (f >= 360.0f) f = 0.0f;
  return f;
}

Quat normalizedOrIdentity(Quat q) {
  float len = std::sqrt(glm::dot(q, q));
  // The negated test also catches a NaN length, which len <= 0 would let through.
  if (!(len > 0.0f) || !std::isfinite(len)) return identity();
  return q / len;
}

}  // namespace

Quat identity() {
  return Quat(1, 0, 0, 0);
}

Quat angleAxis(float degrees, Vec3 axis) {
  float len = magnitude(axis);
  if (!(len > 0.0f)) return identity();
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat fromEuler(Vec3 degrees) {
  return angleAxis(degrees.y, Vec3(0, 1, 0)) * angleAxis(degrees.x, Vec3(1, 0, 0)) *
         angleAxis(degrees.z, Vec3(0, 0, 1));
}

Vec3 toEuler(Quat rotation) {
  Quat q = normalizedOrIdentity(rotation);
  double w = q.w, x = q.x, y = q.y, z = q.z;
  // Entries of R = Ry * Rx * Rz (row, column):
  //   r12 = -sin(x), r02 = sin(y)cos(x), r22 = cos(y)cos(x),
  //   r10 = cos(x)sin(z), r11 = cos(x)cos(z).
  double r12 = 2.0 * (y * z - w * x);
  double r02 = 2.0 * (x * z + w * y);
  double r22 = 1.0 - 2.0 * (x * x + y * y);
  double r10 = 2.0 * (x * y + w * z);
  double r11 = 1.0 - 2.0 * (x * x + z * z);
  // A non-negative root keeps pitch within [-90, 90] before wrapping, so an x of -30 is reported
  // as 330.
  double cosX = std::sqrt(r02 * r02 + r22 * r22);
  double pitch = std::atan2(-r12, cosX);
  double yaw, roll;
  if (cosX > 1e-6) {
    yaw = std::atan2(r02, r22);
    roll = std::atan2(r10, r11);
  } else {
    // Gimbal lock: only y +- z is defined. Report it all as yaw.
    double r00 = 1.0 - 2.0 * (y * y + z * z);
    double r01 = 2.0 * (x * y - w * z);
    // With x at 90, r01 and r00 are the sine and cosine of y - z, so (90, 50, 20) reads back as
    // (90, 30, 0). With x at 270 they give y + z, with r01 negated.
    yaw = r12 < 0.0 ? std::atan2(r01, r00) : std::atan2(-r01, r00);
    roll = 0.0;
  }
  constexpr double toDeg = 180.0 / kPiD;
  return {wrap360(pitch * toDeg), wrap360(yaw * toDeg), wrap360(roll * toDeg)};
}

Quat fromToRotation(Vec3 from, Vec3 to) {
  Vec3 a = normalizeSafe(from), b = normalizeSafe(to);
  if (a == Vec3(0.0f) || b == Vec3(0.0f)) return identity();
  float d = glm::dot(a, b);
  if (d < -0.999999f) {
    // Opposite directions: half a turn about any axis perpendicular to a.
    Vec3 axis = glm::cross(Vec3(1, 0, 0), a);
    // When a lies along x the first cross product vanishes, so y serves instead.
    if (sqrMagnitude(axis) < 1e-6f) axis = glm::cross(Vec3(0, 1, 0), a);
    return angleAxis(180.0f, axis);
  }
  Vec3 c = glm::cross(a, b);
  // (1 + cos, sin * axis) points the same way as (cos half, sin half * axis), so normalising
  // halves the angle without trigonometry. At 90 degrees, (1, axis) becomes 0.707 in both parts.
  return normalizedOrIdentity(Quat(1.0f + d, c.x, c.y, c.z));
}

Quat lookRotation(Vec3 forwardDir, Vec3 upDir) {
  Vec3 f = normalizeSafe(forwardDir);
  if (f == Vec3(0.0f)) return identity();
  Vec3 r = glm::cross(upDir, f);
  float rLen = magnitude(r);
  // upDir is zero or parallel to f, so it cannot fix the roll.
  if (rLen <= 1e-6f) return fromToRotation(Vec3(0, 0, 1), f);
  r /= rLen;
  Vec3 u = glm::cross(f, r);
  glm::mat3 basis(r, u, f);  // columns: images of x, y, z
  return normalizedOrIdentity(glm::quat_cast(basis));
}

Quat slerpUnclamped(Quat a, Quat b, float t) {
  float cosTheta = glm::dot(a, b);
  if (cosTheta < 0.0f) {  // q and -q are the same rotation; take the short way
    b = -b;
    cosTheta = -cosTheta;
  }
  // Near-equal inputs make sinTheta almost 0 and the division below inaccurate; a straight blend
  // is close enough there.
  if (cosTheta > 0.9995f) return normalizedOrIdentity(a + (b - a) * t);
  float theta = std::acos(std::min(cosTheta, 1.0f));
  float sinTheta = std::sin(theta);
  Quat result =
      a * (std::sin((1.0f - t) * theta) / sinTheta) + b * (std::sin(t * theta) / sinTheta);
  return normalizedOrIdentity(result);
}

Quat slerp(Quat a, Quat b, float t) {
  return slerpUnclamped(a, b, clamp01(t));
}

Quat nlerp(Quat a, Quat b, float t) {
  t = clamp01(t);
  if (glm::dot(a, b) < 0.0f) b = -b;
  return normalizedOrIdentity(a + (b - a) * t);
}

float angleBetween(Quat a, Quat b) {
  Quat na = normalizedOrIdentity(a), nb = normalizedOrIdentity(b);
  // The absolute value treats q and -q as one rotation, which keeps the result at or below 180.
  double d = std::fabs(double(na.w) * nb.w + double(na.x) * nb.x + double(na.y) * nb.y +
                       double(na.z) * nb.z);
  if (d >= 1.0) return 0.0f;
  return float(2.0 * std::acos(d) * 180.0 / kPiD);
}

Quat rotateTowards(Quat from, Quat to, float maxDegrees) {
  float total = angleBetween(from, to);
  if (total == 0.0f) return to;
  // With 90 degrees to go and maxDegrees 30, t is 1/3. A negative maxDegrees gives a negative t
  // and turns away from to.
  return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / total));
}

Vec3 forward(Quat rotation) {
  return rotation * Vec3(0, 0, 1);
}
Vec3 right(Quat rotation) {
  return rotation * Vec3(1, 0, 0);
}
Vec3 up(Quat rotation) {
  return rotation * Vec3(0, 1, 0);
}
Quat inverse(Quat rotation) {
  return glm::inverse(rotation);
}

}  // namespace eng::math
