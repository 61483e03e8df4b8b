// Minimap route lines (see header).
#include "game/navigation/route_drawer.h"

#include "engine/core/game_object.h"
#include "engine/core/operations.h"
#include "engine/core/scene.h"
#include "engine/render/line_renderer.h"

namespace game {

using eng::field;

void RouteDrawer::visit(eng::FieldVisitor& v) {
  field(v, "materialLinha", materialLinha);
  field(v, "larguraLinha", larguraLinha);
}

void RouteDrawer::operations(eng::OperationList& ops) {
  ops.add("AtivarLinhas", this, &RouteDrawer::AtivarLinhas);
  ops.add("DesativarLinhas", this, &RouteDrawer::DesativarLinhas);
}

void RouteDrawer::awake() {
  ensureLines();
}

eng::LineRenderer* RouteDrawer::makeLine(const char* name) {
  // Children of the drawer's object, so they go when the GPS goes; their world rotation
  // (90, 0, 0) lays the ribbon's local XY plane flat, facing up.
  eng::GameObject* o = gameObject()->scene()->createObject(name, gameObject());
  o->setLayer(kMinimapLayer);
  o->transform().setEulerAngles({90, 0, 0});
  auto* line = o->addComponent<eng::LineRenderer>();
  // Width and material are taken when the line is made; changing the fields later does not alter
  // existing lines.
  line->widthCurve = eng::KeyCurve::constant(0.0f, 1.0f, larguraLinha);
  line->material = materialLinha;
  line->numCornerVertices = 4;
  line->numCapVertices = 4;
  // The ribbon faces along its object's z axis instead of turning to a camera, which is why the
  // rotation above matters.
  line->alignment = static_cast<int>(eng::LineAlignment::TransformZ);
  // Points are world positions, so the object's rotation tilts the ribbon without moving the
  // route.
  line->useWorldSpace = true;
  return line;
}

// Makes whichever line is missing. The public drawing methods call it first, so they work before
// awake() and after a line has been destroyed.
void RouteDrawer::ensureLines() {
  if (!line_) line_ = makeLine("LineRenderer");
  if (!line2_) {
    line2_ = makeLine("LineRenderer2");
    // LinhaPlayer() writes points 0 and 1, so both must exist beforehand.
    line2_->setPositionCount(2);
  }
}

void RouteDrawer::DesenharRota(const std::vector<eng::Vec3>& points) {
  ensureLines();
  // An empty list clears the route line; the GPS uses this for routes too short to draw.
  line_->setPositions(points);
}

void RouteDrawer::LinhaPlayer(eng::Vec3 from, eng::Vec3 to) {
  ensureLines();
  line2_->setPosition(0, from);
  line2_->setPosition(1, to);
}

void RouteDrawer::AtivarLinhas() {
  ensureLines();
  line_->gameObject()->setActive(true);
  line2_->gameObject()->setActive(true);
}

// Only hides the objects; the lines keep their points, and AtivarLinhas() shows them again.
void RouteDrawer::DesativarLinhas() {
  ensureLines();
  line_->gameObject()->setActive(false);
  line2_->gameObject()->setActive(false);
}

}  // namespace game
