#pragma once
// A traffic spawner on a path. Every 10 s it considers creating one AI vehicle: only when the
// player is within a randomly stretched distance band around it, only while the scene's
// budget (Options.MaxCars) allows, and only when no vehicle stands in its spawn box.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/scene_loader.h"

namespace eng {
class BoxCollider;
class GameObject;
}  // namespace eng

namespace game {

class Options;
class TRX_Path;

class SpawnCars : public eng::Component {
  ENG_COMPONENT(SpawnCars, eng::Component)

 public:
  static constexpr float kInterval = 10.0f;  // s between spawn attempts
  static constexpr float kBandFactors[6] = {0.5f, 0.8f, 1.0f, 1.3f, 1.5f, 1.8f};

  std::vector<eng::AssetRef<eng::Template>> Cars;  // AI vehicle templates
  eng::Handle<TRX_Path> Path;                      // given to every vehicle spawned here
  eng::Handle<Options> op;                         // the scene's budget
  eng::Handle<eng::BoxCollider> collider;          // the spawn box (a trigger)
  bool CarInPosition = false;                      // a traffic vehicle overlaps the box
  eng::Handle<eng::Component> renderer;            // not read
  std::string PlayerTag = "Player";
  float min_distance = 10;    // m, inner edge of the band
  float max_distance = 2000;  // m, outer edge of the band
  eng::Handle<eng::GameObject> playerT;

  void awake() override;
  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;

  // One spawn attempt. Returns the new vehicle, or null.
  void Spawn();
  eng::GameObject* trySpawn();

 private:
  bool warned_ = false;
  void warnOnce(const std::string& message);
};

}  // namespace game
