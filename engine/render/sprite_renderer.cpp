/*
 * Draws one texture as a four-vertex quad for the render module, which holds the component as a
 * draw source between onEnable and onDisable. When items are collected, mesh() refreshes a cached
 * quad if the settings changed, a private material copy takes the sprite's texture, and the item
 * points at both without owning them.
 */
#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/builtin_materials.h"
#include "engine/render/render_module.h"

namespace eng {

void SpriteRenderer::visit(FieldVisitor& v) {
  field(v, "sprite", sprite);
  field(v, "color", color);
  field(v, "flipX", flipX);
  field(v, "flipY", flipY);
  field(v, "pixelsPerUnit", pixelsPerUnit);
  field(v, "pivot", pivot);
  field(v, "material", material);
}

void SpriteRenderer::onEnable() {
  RenderModule::addDrawSource(this);
}
void SpriteRenderer::onDisable() {
  RenderModule::removeDrawSource(this);
}

Vec2 SpriteRenderer::size() const {
  const Texture* t = sprite.get();
  if (!t) return Vec2(0.0f);
  // The floor of 0.001 keeps a zero or negative setting from dividing by zero; 200 × 100 pixels at
  // 100 per unit give 2 × 1.
  const float ppu = std::max(pixelsPerUnit, 1e-3f);
  return {t->width() / ppu, t->height() / ppu};
}

const Mesh& SpriteRenderer::mesh() {
  if (!mesh_) mesh_ = std::make_shared<Mesh>("Sprite " + gameObject()->name());
  const Vec2 s = size();
  // For a 2 × 1 quad with pivot (0.5, 0.5), x runs from -1 to 1 and y from -0.5 to 0.5.
  const float x0 = -pivot.x * s.x, x1 = x0 + s.x, y0 = -pivot.y * s.y, y1 = y0 + s.y;
  const Vec3 v[4] = {{x0, y0, 0}, {x0, y1, 0}, {x1, y1, 0}, {x1, y0, 0}};
  const float u0 = flipX ? 1.0f : 0.0f, u1 = 1.0f - u0, w0 = flipY ? 1.0f : 0.0f, w1 = 1.0f - w0;
  const Vec2 uv[4] = {{u0, w0}, {u0, w1}, {u1, w1}, {u1, w0}};
  const Color c[4] = {color, color, color, color};
  const Vec3 n[4] = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
  // Clockwise seen from -z: bottom-left, top-left, top-right, bottom-right.
  const uint32_t tris[6] = {0, 1, 2, 0, 2, 3};
  // Two opposite corners fix the rectangle and the first uv shows both flips, so these few values
  // reveal any change. The count is tested first because a new mesh has no vertices to read.
  if (mesh_->vertexCount() != 4 || mesh_->vertices()[0] != v[0] || mesh_->vertices()[2] != v[2] ||
      mesh_->uv()[0] != uv[0] || mesh_->colors()[0] != color) {
    mesh_->setVertices(v);
    mesh_->setUv(uv);
    mesh_->setColors(c);
    mesh_->setNormals(n);
    mesh_->setTriangles(tris);
  }
  return *mesh_;
}

void SpriteRenderer::collectDrawItems(std::vector<DrawItem>& out) {
  if (!sprite || !isActiveAndEnabled()) return;
  RenderModule* m = RenderModule::current();
  if (!m || m->renderer().kind() == RendererKind::Null) return;
  // The sprite is this renderer's: its own copy of the material carries it.
  const Material* base = material ? material.get() : BuiltinMaterials::sprite().get();
  // Setting the texture on the base itself would change it for whoever else uses that material.
  if (!own_ || ownFrom_ != base) {
    own_ = std::make_shared<Material>(*base);
    ownFrom_ = base;
  }
  if (own_->mainTexture() != sprite.shared()) own_->setMainTexture(sprite.shared());
  DrawItem it;
  it.mesh = &mesh();
  it.material = own_.get();
  it.model = transform().localToWorldMatrix();
  it.layer = gameObject()->layer();
  it.castShadows = false;
  it.receiveShadows = false;
  out.push_back(it);
}

}  // namespace eng
