#pragma once
// Rotations as unit quaternions. Left-handed, y up, z forward, x right; all angles in
// degrees. A positive angle about an axis turns the next axis in the order z -> x -> y -> z
// into the following one, e.g. +90 about y turns forward (0,0,1) into right (1,0,0).
#include "engine/math/types.h"

namespace eng::math {

Quat identity();

// Euler angles (x = pitch, y = yaw, z = roll) applied z first, then x, then y:
// fromEuler(e) == angleAxis(e.y, up) * angleAxis(e.x, right) * angleAxis(e.z, forward).
Quat fromEuler(Vec3 degrees);
// Inverse of fromEuler with every component in [0, 360). At the poles (x = 90 or 270) the
// y and z turns act about the same axis; the whole turn is then reported in y and z is 0.
Vec3 toEuler(Quat rotation);

// Rotation by degrees about axis (any length); identity for a zero axis.
Quat angleAxis(float degrees, Vec3 axis);
// Rotation that turns +z into forward and +y as close to up as possible. Identity for a
// zero forward; when up is parallel to forward the rotation is the shortest turn from +z.
Quat lookRotation(Vec3 forward, Vec3 up = Vec3(0, 1, 0));

// Spherical interpolation along the shortest arc; t clamped to [0, 1].
Quat slerp(Quat a, Quat b, float t);
Quat slerpUnclamped(Quat a, Quat b, float t);
// Normalised linear interpolation along the shortest arc; t clamped to [0, 1].
Quat nlerp(Quat a, Quat b, float t);
// Angle in degrees of the rotation that turns a into b, in [0, 180].
float angleBetween(Quat a, Quat b);
// Shortest rotation turning direction from into direction to; identity if either is zero.
Quat fromToRotation(Vec3 from, Vec3 to);
// Turns from towards to by at most maxDegrees, landing exactly on to.
Quat rotateTowards(Quat from, Quat to, float maxDegrees);

Vec3 forward(Quat rotation);  // rotation * (0, 0, 1)
Vec3 right(Quat rotation);    // rotation * (1, 0, 0)
Vec3 up(Quat rotation);       // rotation * (0, 1, 0)
Quat inverse(Quat rotation);

}  // namespace eng::math
