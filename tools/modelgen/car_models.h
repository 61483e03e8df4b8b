#pragma once
// Road vehicles other than the city bus: the traffic cars (hatchback, saloon, van), the test
// car, the demo car, the offroad truck and its trailer. Each model's origin lies on the ground
// midway between its axles, front along +z; templates place it under the physics (see
// docs/models.md for the node paths and the templates that use them).
//
// Nodes of a car (paths the templates address):
//   Body/Shell           painted body with bumpers, grille, mirrors and plates (dentable)
//   Body/Glass           transparent windows
//   Body/Interior        seats, dashboard and lining, seen through the glass
//   Body/SteeringColumn/SteeringWheel   cars a player drives; the wheel turns about its y
//   Lamps/<group>/<state> Head/{Off,Low,High}, Brake/{Off,On}, Reverse/{Off,On},
//                         IndicatorLeft/{Off,On}, IndicatorRight/{Off,On}; lit meshes are
//                         emissive and sit just behind their unlit lens, as on the bus
//   Wheels/FL, FR, RL, RR the wheel centres (the wheel colliders move these); each holds a
//                         `Wheel` node drawing the one wheel mesh of the model, turned on the
//                         left side so that the rim faces out
// The truck adds Body/Bed, Body/RollBar, Body/BullBar, Body/SpareWheel and `CouplingPoint`
// (the tow hitch's ball); the trailer has Wheels/L, Wheels/R and `Coupling` (the drawbar's
// eye, which sits on the truck's coupling point).
#include "tools/modelgen/model.h"

namespace modelgen {

Model hatchback();  // the small traffic car (Templates/TrafficCarSmall)
Model saloon();     // the traffic car (Templates/TrafficCar)
Model van();        // the panel van (Templates/TrafficVan)
Model testCar();    // the crossover of Templates/TestVehicle
Model demoCar();    // the small coupé of the demo screens
Model offroadTruck();
Model truckTrailer();

}  // namespace modelgen
