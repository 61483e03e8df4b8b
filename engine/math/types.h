#pragma once
// Basic value types shared by the whole engine and the game: glm vectors and rotations,
// screen rectangles and RGBA colours.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace eng {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;  // constructor order is (w, x, y, z); default-constructed is NOT identity
using Mat4 = glm::mat4;

// Axis-aligned rectangle; x, y is the minimum corner, sizes in the same units (usually pixels).
struct Rect {
  float x = 0, y = 0, width = 0, height = 0;

  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Half-open: the minimum edges are inside, the maximum edges are not, so tiled rectangles
  // never both claim a point on their shared edge.
  bool contains(Vec2 point) const;
  bool operator==(const Rect&) const = default;
};

// Linear RGBA colour, each channel nominally in [0, 1].
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  static const Color white;
  static const Color black;
  static const Color red;
  static const Color green;
  static const Color blue;
  static const Color yellow;
  static const Color clear;  // transparent black
  static const Color gray;

  bool operator==(const Color&) const = default;
};

inline constexpr Color Color::white{1, 1, 1, 1};
inline constexpr Color Color::black{0, 0, 0, 1};
inline constexpr Color Color::red{1, 0, 0, 1};
inline constexpr Color Color::green{0, 1, 0, 1};
inline constexpr Color Color::blue{0, 0, 1, 1};
inline constexpr Color Color::yellow{1, 1, 0, 1};
inline constexpr Color Color::clear{0, 0, 0, 0};
inline constexpr Color Color::gray{0.5f, 0.5f, 0.5f, 1};

// Channel-wise interpolation; t is clamped to [0, 1].
Color lerp(Color a, Color b, float t);

}  // namespace eng
