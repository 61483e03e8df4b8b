/*
 * Gives game code static access to world settings, casts and overlap tests, with no world object
 * to hold. The casts leave layer 2 out by default, while overlapSphere, overlapBox and checkSphere
 * take in all layers, so the two kinds can answer differently about the same place. Lists passed
 * in are emptied before they are filled.
 */
#pragma once
// Scene queries and world settings for game code, on the physics module's world. Without a
// physics module they log once and find nothing.
#include <cmath>
#include <vector>

#include "engine/physics/physics_types.h"
#include "engine/physics/raycast_hit.h"

namespace eng {

class Collider;

class Physics {
 public:
  static constexpr int kIgnoreRaycastLayer = 2;
  // All bits but bit 2, which is -5 as an int. The 2 is written out again here, so a change to
  // kIgnoreRaycastLayer has to be made in both places.
  static constexpr int kDefaultRaycastLayers = ~(1 << 2);
  static constexpr int kAllLayers = -1;

  static Vec3 gravity();
  static void setGravity(Vec3 g);
  static bool queriesHitTriggers();
  static void setQueriesHitTriggers(bool hit);
  static void ignoreLayerCollision(int layerA, int layerB, bool ignore = true);
  static bool getIgnoreLayerCollision(int layerA, int layerB);

  // The mask comes after the distance: an int put in the distance's place converts to float and
  // acts as a length.
  static bool raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = INFINITY,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // For callers that need only yes or no; the hit is still computed and then dropped, so this is
  // no cheaper.
  static bool raycast(Vec3 origin, Vec3 direction, float maxDistance = INFINITY,
                      int layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // A segment of zero length finds nothing, even inside a collider.
  static bool linecast(Vec3 start, Vec3 end, RaycastHit& hit, int layerMask = kDefaultRaycastLayers,
                       QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Every collider along the ray once, nearest first. Returns the count.
  static int raycastAll(Vec3 origin, Vec3 direction, std::vector<RaycastHit>& out,
                        float maxDistance = INFINITY, int layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Colliders the sphere starts in are not reported.
  static bool sphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                         float maxDistance = INFINITY, int layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  // Returns the number of entries in out, 0 without a module.
  static int overlapSphere(Vec3 center, float radius, std::vector<Collider*>& out,
                           int layerMask = kAllLayers,
                           QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static int overlapBox(Vec3 center, Vec3 halfExtents, Quat rotation, std::vector<Collider*>& out,
                        int layerMask = kAllLayers,
                        QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
  static bool checkSphere(Vec3 center, float radius, int layerMask = kAllLayers,
                          QueryTriggerInteraction q = QueryTriggerInteraction::UseGlobal);
};

}  // namespace eng
