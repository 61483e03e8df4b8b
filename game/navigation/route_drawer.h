#pragma once
// Draws the GPS route on the minimap: two flat ribbons on layer 8 (the layer the minimap camera
// renders), lying in the ground plane so the top-down camera sees them. "LineRenderer" carries
// the route through its waypoints; "LineRenderer2" runs from the player to the route's first
// waypoint.
#include <vector>

#include "engine/core/component.h"
#include "engine/math/types.h"
#include "engine/render/line_renderer.h"
#include "engine/render/material.h"

namespace game {

class RouteDrawer : public eng::Component {
  ENG_COMPONENT(RouteDrawer, eng::Component)

 public:
  static constexpr int kMinimapLayer = 8;

  eng::AssetRef<eng::Material> materialLinha;  // material of both lines
  float larguraLinha = 2;                      // line width, m

  void visit(eng::FieldVisitor& v) override;
  void operations(eng::OperationList& ops) override;
  void awake() override;

  // The route line gets exactly these points.
  void DesenharRota(const std::vector<eng::Vec3>& points);
  // The second line runs from `from` to `to`.
  void LinhaPlayer(eng::Vec3 from, eng::Vec3 to);
  void AtivarLinhas();
  void DesativarLinhas();

  eng::LineRenderer* routeLine() const { return line_.get(); }
  eng::LineRenderer* playerLine() const { return line2_.get(); }

 private:
  void ensureLines();
  eng::LineRenderer* makeLine(const char* name);

  eng::Handle<eng::LineRenderer> line_, line2_;
};

}  // namespace game
