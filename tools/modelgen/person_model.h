#pragma once
// The person: one skinned figure (head, torso, arms, legs) for passengers, walkers and the bus
// driver, 1.75 m tall, standing on its origin and facing +z.
//
// Nodes:
//   Body                   the skinned mesh (beside the skeleton, as glTF wants)
//   Hips                   the skeleton's root, 0.95 m up
//   Hips/Spine/Chest/Neck/Head
//   Hips/Spine/Chest/ShoulderL/ElbowL/WristL    the arm chains (R on the right, +x): the
//   Hips/Spine/Chest/ShoulderR/ElbowR/WristR    upper arm turns at the shoulder, the forearm
//                                              at the elbow, the hand at the wrist
//   Hips/HipL/KneeL/AnkleL, Hips/HipR/KneeR/AnkleR
// Clips (every clip keys every joint, so cross-fades never leave a joint behind):
//   "idle" 3 s, "walk" 1.1 s (1.3 m/s), "run" 0.7 s (3.4 m/s), "sit" 2 s: seated on a seat
//   whose top is 0.42 m above the feet, the hip joints 0.41 m behind them.
// Materials: the body's surfaces are, in order, Eyes, Hair, Shirt, Shoes, Skin, Trousers;
// the file also carries variants (Shirt*, Trousers*, Skin*, Hair*) that a renderer's
// material list can swap in.
#include "tools/modelgen/model.h"

namespace modelgen {

Model person();

}  // namespace modelgen
