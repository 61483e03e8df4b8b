#pragma once
// The 12 m city bus: body, doors, lamps, mirrors, destination sign and the cab, laid out on
// the physics of Templates/CityBus (docs/citybus.md): body 2.55 m wide and 12 m long about
// the object's origin, axles at z = +3.2 and −2.8, wheel centres about 0.62 m up.
//
// Nodes (paths the template addresses):
//   Body/PanelLeft, PanelRight, PanelFront, PanelRear, Roof   the dentable body panels
//   Body/Glass, Body/Windscreen                               transparent glazing
//   Body/FrontDoor/{LeafFront,LeafRear}, Body/MiddleDoor/…    door leaves, origin at the
//                                                             leaf's centre on the body line
//   Body/FrontBumper, RearBumper, MirrorLeft, MirrorRight, DestinationSign, Underbody
//   Lamps/<group>/<state>   Head/{Off,Low,High}, Brake/{Off,On}, Reverse/{Off,On},
//                           IndicatorLeft/{Off,On}, IndicatorRight/{Off,On}; every lit mesh
//                           sits just behind its unlit lens, so with both shown it is dark
//   Cab/Floor, Ceiling, DriverSeat, PassengerSeats, Handrails, Dashboard,
//   Cab/SteeringColumn/SteeringWheel   (the wheel turns about its local y)
//   Cab/Dashboard/Instruments/{SpeedNeedle,RpmNeedle,FuelNeedle}  (turn about local z)
#include "tools/modelgen/model.h"
#include "tools/modelgen/vehicle_textures.h"

namespace modelgen {

Model cityBus(const Livery& livery);
// One road wheel of the bus, rolling about x, its outer face towards +x: a single front
// tyre or the twin rear tyres.
Model busWheel(bool twin);

}  // namespace modelgen
