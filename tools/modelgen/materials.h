#pragma once
// Shorthands for the materials the vehicle and town models share.
#include "tools/modelgen/image.h"
#include "tools/modelgen/model.h"

namespace modelgen {

MaterialDef paint(Vec4 colour, const std::string& image = {});
MaterialDef plastic(Vec4 colour, double roughness = 0.8);
MaterialDef metal(Vec4 colour, double roughness = 0.35);
MaterialDef glass(Vec4 tint);
// A lamp lens; `glow` is its emission (zero for an unlit lens).
MaterialDef lens(Vec4 colour, Vec3 glow = Vec3(0));
// A display colour ("#rrggbb", or an image colour) as the linear factor glTF expects.
Vec4 rgba(const char* hexColour, double alpha = 1.0);
Vec4 linear(const Rgba& displayColour, double alpha = 1.0);

}  // namespace modelgen
