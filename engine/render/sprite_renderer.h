#pragma once
// Draws a sprite (a texture) as a quad in its object's xy-plane, readable from its -z side:
// pixelsPerUnit texture pixels make one metre; the pivot (fractions of the sprite) sits at the
// object's origin. Unlit, alpha-blended, tinted by `color`; hiding is disabling the component.
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/render/draw_source.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"

namespace eng {

class SpriteRenderer : public Component, public DrawSource {
  ENG_COMPONENT(SpriteRenderer, Component)

 public:
  AssetRef<Texture> sprite;
  Color color = Color::white;
  bool flipX = false;
  bool flipY = false;
  float pixelsPerUnit = 100.0f;
  Vec2 pivot{0.5f, 0.5f};
  AssetRef<Material> material;  // unset: "Sprites/Default"

  void visit(FieldVisitor& v) override;
  void onEnable() override;
  void onDisable() override;
  void setSprite(std::shared_ptr<Texture> t) { sprite.set(std::move(t)); }

  // Size of the drawn quad in local units (0 without a sprite).
  Vec2 size() const;
  // The quad of the current settings (tests, tools).
  const Mesh& mesh();
  void collectDrawItems(std::vector<DrawItem>& out) override;

 private:
  std::shared_ptr<Mesh> mesh_;
  std::shared_ptr<Material> own_;  // this renderer's copy, showing its sprite
  const Material* ownFrom_ = nullptr;
};

}  // namespace eng
