#pragma once
// Street furniture of the town, each model standing on its origin at ground level with its
// front (the side facing the road) along +z:
//
//   busShelter()   Shelter/{Roof, Fascia, BackGlass, SideGlass, MapPanel, Frame, Bench};
//                  empty nodes Seats/Seat0..2 (where a waiting passenger sits) and
//                  WaitingArea (the open floor in front of the bench, 1 m deep, kept free)
//   busStopSign()  Pole, Board (the stop's sign, both faces)
//   signalHead()   Housing, Visors and per lamp Red|Amber|Green/{Off, Lit}: the lit lens sits
//                  just in front of the unlit one, so showing Lit lights the lamp and hiding it
//                  leaves it dark; the origin is at the housing's back centre
//   streetLamp()   Pole, Arm, Head/{LensOff, LensLit} (LensLit just below LensOff, emissive),
//                  empty node LightPoint where the lamp's light goes; the arm reaches along +z
//   trafficCone()  Cone (orange with reflective white bands), Base
//   terminalCanopyBay(depth, height)  one 8 m bay of the terminal's platform canopy, along x:
//                  Canopy/{Roof, Fascia, Columns, BackGlass, Bench}; bays set side by side
//                  make the canopy (each carries its column at its −x end, the last one
//                  adds its own end column with `closingColumn`)
#include "tools/modelgen/model.h"

namespace modelgen {

Model busShelter();
Model busStopSign();
Model signalHead();
Model streetLamp(double poleHeight, double reach);
Model trafficCone();
Model terminalCanopyBay(double depth, double height, bool closingColumn);
constexpr double kCanopyBayLength = 8.0;  // m

}  // namespace modelgen
