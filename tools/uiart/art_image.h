#pragma once
// The pixels of the UI artwork: a shader gives the colour at each point of [-1, 1]² (y up),
// and writeImage samples it 4 × 4 times per pixel into a deterministic RGBA PNG.
#include <functional>
#include <string>

namespace uiart {

struct Rgba {
  float r, g, b, a;
};

inline constexpr float kPi = 3.14159265358979f;

// Coverage shader: returns the colour at a point in [-1, 1]^2 (y up), or alpha 0.
using Shader = std::function<Rgba(float x, float y)>;

bool writeImage(const std::string& path, int size, const Shader& shade);

}  // namespace uiart
