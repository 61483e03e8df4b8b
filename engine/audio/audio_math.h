#pragma once
// The arithmetic AudioSystem uses to resolve a source into voice parameters. Pure functions,
// shared by every backend so that headless runs compute exactly what a device would be fed.
#include "engine/math/types.h"

namespace eng {

inline constexpr float kSpeedOfSound = 343.3f;  // m/s

// Where the listener is and which way it faces (unit forward and up vectors).
struct ListenerPose {
  Vec3 position{0};
  Vec3 forward{0, 0, 1};
  Vec3 up{0, 1, 0};
  Vec3 velocity{0};  // m/s
};

// Inverse-distance attenuation between the two distances: 1 up to minDistance, then
// minDistance / distance, held from maxDistance on. Distances in metres.
float distanceGain(float distance, float minDistance, float maxDistance);

// Doppler pitch factor for a source heard by the listener (the OpenAL 1.1 formula), with
// `level` scaling the effect (0 = none). Velocities in m/s.
float dopplerFactor(const ListenerPose& listener, Vec3 sourcePosition, Vec3 sourceVelocity,
                    float level);

// Unit direction of `point` seen from the listener, in listener space (x right, y up,
// z forward); zero when the point is on the listener.
Vec3 listenerSpaceDirection(const ListenerPose& listener, Vec3 point);

// EFX's low-pass is a high shelf at 5 kHz, described by the gain it leaves there. A low-pass
// of cutoff `cutoffHz` and quality `q` is approximated by the magnitude a two-pole low-pass
// with those settings has at 5 kHz (so a higher Q, i.e. a resonant peak near the cutoff,
// lets more of the top through). Result in [0.001, 1].
inline constexpr float kLowPassReferenceHz = 5000.0f;
float lowPassGainHf(float cutoffHz, float q);

}  // namespace eng
