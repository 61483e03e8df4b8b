#include "game/traffic/trx_path.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene_loader.h"
#include "game/traffic/trx_path_point.h"

namespace game {

void TRX_Path::awake() {
  UpdatePathPoints();
}

// A scene's objects are created parent first, so points below the path may not have been
// active yet when the path was created; collect again once the whole scene stands.
void TRX_Path::start() {
  UpdatePathPoints();
}

void TRX_Path::update() {
  if (UpdateRunTime) UpdatePathPoints();
}

void TRX_Path::visit(eng::FieldVisitor& v) {
  eng::field(v, "pathPoints", pathPoints);
  eng::field(v, "UpdateRunTime", UpdateRunTime);
  eng::field(v, "pathsDetect", pathsDetect);
  eng::field(v, "DrawDebugTexts", DrawDebugTexts);
}

void TRX_Path::operations(eng::OperationList& ops) {
  ops.add("UpdatePathPoints", this, &TRX_Path::UpdatePathPoints);
  ops.add("SpawnPoint", this, &TRX_Path::SpawnPoint);
  ops.add("SpawnTrafficLights", this, &TRX_Path::SpawnTrafficLights);
}

void TRX_Path::UpdatePathPoints() {
  scratch_.clear();
  // Depth first, parents before children, active objects only: the hierarchy order is the
  // driving order.
  gameObject()->getComponentsInChildren(scratch_, false);
  pathPoints.resize(scratch_.size());
  for (size_t i = 0; i < scratch_.size(); ++i) {
    TRX_PathPoint* p = scratch_[i];
    if (!p->enabled()) continue;
    pathPoints[i] = p;
    p->PathParent = this;
  }
  // Disabled point components are not points of the path either.
  pathPoints.erase(std::remove_if(pathPoints.begin(), pathPoints.end(),
                                  [](const eng::Handle<TRX_PathPoint>& h) { return !h; }),
                   pathPoints.end());
}

void TRX_Path::SpawnPoint() {
  eng::GameObject* point = eng::instantiate(kPointTemplate, gameObject());
  if (!point) return;
  UpdatePathPoints();
  eng::Log::info("Point Spawned! / " + point->name() + "/ parent = " + gameObject()->name() +
                 " / position 0 0 0");
}

void TRX_Path::SpawnTrafficLights() {
  eng::GameObject* light = eng::instantiate(kTrafficLightTemplate);
  if (!light) return;
  light->transform().setPosition(transform().position());
  eng::Log::info("Traffic Light Spawned! / " + light->name() +
                 "/ parent = " + gameObject()->name() + " / position 0 0 0");
}

TRX_PathPoint* TRX_Path::pointAt(int index) const {
  if (index < 0 || index >= pointCount()) return nullptr;
  return pathPoints[size_t(index)].get();
}

int TRX_Path::indexOf(const TRX_PathPoint* point) const {
  if (!point) return -1;
  for (size_t i = 0; i < pathPoints.size(); ++i)
    if (pathPoints[i].get() == point) return static_cast<int>(i);
  return -1;
}

bool TRX_Path::detects(const TRX_Path* other) const {
  if (!other) return false;
  for (const auto& p : pathsDetect)
    if (p.get() == other) return true;
  return false;
}

}  // namespace game
