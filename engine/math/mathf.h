#pragma once
// Scalar and vector helpers with the exact edge behaviour game code relies on.
// Angles are in degrees everywhere.
#include <limits>

#include "engine/math/types.h"

namespace eng::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Below this length a vector has no usable direction (normalizeSafe returns zero).
inline constexpr float kNormalizeEpsilon = 0.00001f;

// --- interpolation ---------------------------------------------------------------
// t is clamped to [0, 1].
float lerp(float a, float b, float t);
Vec2 lerp(Vec2 a, Vec2 b, float t);
Vec3 lerp(Vec3 a, Vec3 b, float t);
Vec4 lerp(Vec4 a, Vec4 b, float t);
float lerpUnclamped(float a, float b, float t);
Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t);
Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t);
Vec4 lerpUnclamped(Vec4 a, Vec4 b, float t);
// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
float inverseLerp(float a, float b, float value);

float clamp(float value, float min, float max);  // min wins if min > max
float clamp01(float value);

// Moves current towards target by at most maxDelta without passing it.
// A negative maxDelta moves away from target.
float moveTowards(float current, float target, float maxDelta);
Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta);

// Critically damped spring towards target reaching it in roughly smoothTime seconds.
// velocity is the caller's state (units per second) and must persist between calls.
// maxSpeed limits the speed (kInfinity for none). Never overshoots target; with
// deltaTime 0 the value and velocity are unchanged.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);
Vec3 smoothDamp(Vec3 current, Vec3 target, Vec3& velocity, float smoothTime, float maxSpeed,
                float deltaTime);

// --- angles ------------------------------------------------------------------------
// Shortest signed difference target - current, in (-180, 180].
float deltaAngle(float current, float target);
// t wrapped into [0, length); 0 when length <= 0.
float repeat(float t, float length);
// t bounced between 0 and length.
float pingPong(float t, float length);
// Interpolates along the shortest way round; t clamped.
float lerpAngle(float a, float b, float t);
// Like moveTowards but along the shortest way round; lands exactly on target.
float moveTowardsAngle(float current, float target, float maxDelta);
// Brings angle into range by one step of +-360 when beyond +-360, then clamps to [min, max].
float clampAngle(float angle, float min, float max);

// --- vectors -------------------------------------------------------------------------
// Unsigned angle in degrees in [0, 180]; 0 when |from|*|to| < 1e-15.
float angle(Vec3 from, Vec3 to);
// angle() with the sign of the rotation about axis (positive: from turns to `to` the way
// angleAxis(+deg, axis) turns).
float signedAngle(Vec3 from, Vec3 to, Vec3 axis);
// Unit vector, or zero when the length is <= kNormalizeEpsilon.
Vec3 normalizeSafe(Vec3 v);
float magnitude(Vec3 v);
float sqrMagnitude(Vec3 v);
// v without its component along normal; v itself when normal's squared length is below the
// smallest positive normal float (no direction to remove).
Vec3 projectOnPlane(Vec3 v, Vec3 planeNormal);
// Component of v along onNormal; zero under the same degenerate-normal rule.
Vec3 project(Vec3 v, Vec3 onNormal);

// --- rounding ------------------------------------------------------------------------
// Rounds to `decimals` decimal places with ties to even (2.5 -> 2, 0.125 -> 0.12).
// Works on the shortest decimal text of the value, so a value written as 1.005 rounds as
// the decimal 1.005 does (-> 1.00), not as its binary neighbour. A double that is exactly a
// float is read as that float's shortest text (0.1f stays "0.1"), since game values are
// floats. Non-finite values are returned unchanged. decimals < 0 rounds to tens, hundreds...
double roundTo(double value, int decimals);
// Nearest integer with ties to even; saturates at the int range, NaN gives 0.
int roundToInt(float value);
// 1 for value >= 0 (including +-0), otherwise -1.
float sign(float value);
// True when a and b are equal up to a small relative tolerance.
bool approximately(float a, float b);

}  // namespace eng::math
