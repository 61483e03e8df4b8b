#pragma once
// Facade textures of the town's buildings: one image per facade kind, one bay of wall wide
// (it repeats across a wall), with rows for the different storeys stacked from the top. The
// wall is drawn near white so that each building's material tints it with its own colour;
// glass, frames and doors are drawn darker and keep their look under the tint.
#include "tools/modelgen/image.h"

namespace modelgen {

enum class FacadeKind {
  Shops,   // town centre: stone walls, tall windows, shop fronts with a sign band
  Houses,  // neighbourhood: plaster walls, shuttered windows, wooden doors
};

// Rows of a facade texture, as texture v (0 at the image's top, as glTF has it).
struct FacadeRows {
  static constexpr int kWidth = 128;   // px, one bay
  static constexpr int kHeight = 512;  // px
  // An upper storey's bay with its window (also the ground floor of backs and sides).
  static constexpr double kUpperTop = 0.0, kUpperBottom = 128.0 / kHeight;
  // A street-level bay: a shop window, or a house's ground-floor window.
  static constexpr double kStreetTop = 128.0 / kHeight, kStreetBottom = 288.0 / kHeight;
  // A street-level bay with the entrance door.
  static constexpr double kDoorTop = 288.0 / kHeight, kDoorBottom = 448.0 / kHeight;
  // Plain wall with a string course, for parapets and the band above the top storey.
  static constexpr double kPlainTop = 448.0 / kHeight, kPlainBottom = 1.0;
};

Image facadeTexture(FacadeKind kind);
// One bay of one storey of a distant office block (it repeats both ways over a wall).
Image skylineTexture();

}  // namespace modelgen
