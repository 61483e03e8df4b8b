#pragma once
// Draws a polyline as a flat ribbon: `positions` joined in order, as wide as `widthCurve`
// (over 0 … 1 of the line's length) times `widthMultiplier`, coloured from `startColor` to
// `endColor`. The ribbon faces the camera (alignment View) or lies across its object's Z axis
// (alignment TransformZ, the GPS route seen by the top-down minimap camera). Corners and ends
// may be rounded with extra vertices. Lines cast no shadows; they draw on their object's layer.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace eng {

enum class LineAlignment { View = 0, TransformZ = 1 };

class LineRenderer : public Component, public DrawSource {
  ENG_COMPONENT(LineRenderer, Component)

 public:
  std::vector<Vec3> positions;  // world points, or local ones without useWorldSpace
  bool useWorldSpace = true;
  bool loop = false;  // joins the last point back to the first
  KeyCurve widthCurve = KeyCurve::constant(0.0f, 1.0f, 1.0f);  // m, over 0 … 1 of the length
  float widthMultiplier = 1.0f;
  Color startColor = Color::white;
  Color endColor = Color::white;
  int numCornerVertices = 0;  // extra vertices rounding each corner
  int numCapVertices = 0;     // extra vertices rounding each end
  int alignment = static_cast<int>(LineAlignment::View);
  AssetRef<Material> material;  // unset: unlit vertex-coloured lines

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;

  void setPositions(const std::vector<Vec3>& points);
  int positionCount() const { return static_cast<int>(positions.size()); }
  // Grows with copies of the last point (or the origin) or drops points from the end.
  void setPositionCount(int count);
  void setPosition(int index, Vec3 point);
  Vec3 getPosition(int index) const;
  // Both ends of the width curve set to one constant width.
  void setWidth(float startWidth, float endWidth);

  // The ribbon of the current settings (tests, tools). `eye` is the viewer for View alignment.
  const Mesh& buildMesh(Vec3 eye);
  void collectDrawItems(std::vector<DrawItem>& out) override;

 private:
  void addSection(Vec3 left, Vec3 right, float u, Color c);
  void addCap(Vec3 centre, Vec3 side, Vec3 back, float halfWidth, float u, Color c);
  const Material* drawnMaterial() const;
  uint64_t inputKey(Vec3 eye) const;

  std::vector<Vec3> vertices_;
  std::vector<Vec2> uvs_;
  std::vector<Color> colors_;
  std::vector<Vec3> normals_;
  std::vector<uint32_t> indices_;
  std::vector<float> along_;  // cumulative length per point, m
  Vec3 facing_{0, 0, 1};
  bool sectionOpen_ = false;
  std::shared_ptr<Mesh> mesh_;
  uint64_t builtKey_ = 0;  // inputKey of the mesh drawn last
};

}  // namespace eng
