/*
 * Builds a mesh of textured glyph quads from a string and offers it to the renderer as a draw
 * source while the component is enabled. Collecting draw items asks for the mesh, which is rebuilt
 * when a setting, the font or the atlas revision differs from what it was built from. A rebuild
 * lays the text out in pixels, bakes the glyphs, then converts to local units around the anchor.
 * The mesh, material and scratch arrays are kept between rebuilds.
 */
#include "engine/ui/text_mesh.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/render/render_module.h"
#include "engine/render/shader.h"

namespace eng {

void TextMesh::visit(FieldVisitor& v) {
  field(v, "text", text);
  field(v, "fontSize", fontSize);
  field(v, "characterSize", characterSize);
  field(v, "anchor", anchor);
  field(v, "alignment", alignment);
  field(v, "lineSpacing", lineSpacing);
  field(v, "color", color);
  field(v, "font", font);
}

void TextMesh::onEnable() {
  RenderModule::addDrawSource(this);
}
void TextMesh::onDisable() {
  RenderModule::removeDrawSource(this);
}

Font* TextMesh::resolvedFont() const {
  if (font) return font.get();
  static std::shared_ptr<Font> fallback = Font::defaultFont();
  return fallback.get();
}

void TextMesh::rebuild(Font& f) {
  const int px = std::clamp(fontSize, 1, 255);
  TextSettings s;
  s.fontSize = static_cast<float>(px);
  s.lineSpacing = lineSpacing;
  s.wrap = false;
  // Lines align against each other inside the text's own box.
  const TextAlignment al = static_cast<TextAlignment>(std::clamp(alignment, 0, 2));
  s.alignment = al == TextAlignment::Left     ? TextAnchor::UpperLeft
                : al == TextAlignment::Center ? TextAnchor::UpperCenter
                                              : TextAnchor::UpperRight;
  // The box is as wide as the widest line, so centre and right alignment shift the shorter lines
  // against it.
  const Vec2 box = TextLayout::measure(f, text, s.fontSize);
  TextLayout::layout(f, text, box, s, layout_);
  // Baking a glyph may change the atlas, so the quads below read their uvs after this pass.
  for (const LaidGlyph& g : layout_.glyphs) f.glyph(g.codepoint, px);  // bake before reading uvs

  // The anchor point of the box goes to the origin; pixels to metres, y up.
  const int a = std::clamp(anchor, 0, 8);
  // Column and row of the anchor pick 0, half or the full box: anchor 4 gives half the width and
  // half the height.
  const float ax = (a % 3) * 0.5f * box.x, ay = (a / 3) * 0.5f * box.y;
  // Character size 0.1 gives 0.01 per pixel, so a 32-pixel em is 0.32 units high.
  const float k = characterSize * 0.1f;  // metres per pixel of the em
  vertices_.clear();
  uvs_.clear();
  colors_.clear();
  indices_.clear();
  for (const LaidGlyph& g : layout_.glyphs) {
    const FontGlyph& fg = f.glyph(g.codepoint, px);
    // A glyph without a bitmap has nothing to draw; its advance is already in the next pen
    // position.
    if (fg.size.x <= 0 || fg.size.y <= 0) continue;
    const float x0 = g.pen.x + fg.offset.x - ax, y0 = g.pen.y + fg.offset.y - ay;
    const float x1 = x0 + fg.size.x, y1 = y0 + fg.size.y;
    const uint32_t b = static_cast<uint32_t>(vertices_.size());
    // Top-left, top-right, bottom-right, bottom-left; the atlas has v up.
    vertices_.push_back({x0 * k, -y0 * k, 0});
    vertices_.push_back({x1 * k, -y0 * k, 0});
    vertices_.push_back({x1 * k, -y1 * k, 0});
    vertices_.push_back({x0 * k, -y1 * k, 0});
    uvs_.push_back({fg.uv.x, fg.uv.yMax()});
    uvs_.push_back({fg.uv.xMax(), fg.uv.yMax()});
    uvs_.push_back({fg.uv.xMax(), fg.uv.y});
    uvs_.push_back({fg.uv.x, fg.uv.y});
    for (int i = 0; i < 4; ++i) colors_.push_back(color);
    // Two triangles share the diagonal from top-left to bottom-right, offset by the quad's first
    // vertex b.
    const uint32_t quad[6] = {b, b + 1, b + 2, b, b + 2, b + 3};
    indices_.insert(indices_.end(), quad, quad + 6);
  }
  normals_.assign(vertices_.size(), Vec3(0, 0, -1));
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>("Text " + gameObject()->name());
    mesh_->markDynamic();
  }
  // Indices are emptied before the vertices change, so old ones never point past a shorter vertex
  // list.
  mesh_->setTriangles({});
  mesh_->setVertices(vertices_);
  mesh_->setNormals(normals_);
  mesh_->setUv(uvs_);
  mesh_->setColors(colors_);
  mesh_->setTriangles(indices_);
  if (!material_) material_ = std::make_shared<Material>(Shader::find("UI/Default"), "Text Mesh");
  material_->setMainTexture(f.atlas());

  builtText_ = text;
  builtFontSize_ = fontSize;
  builtCharacterSize_ = characterSize;
  builtLineSpacing_ = lineSpacing;
  builtAnchor_ = anchor;
  builtAlignment_ = alignment;
  builtColor_ = color;
  builtFont_ = &f;
  // Read after the glyph calls above, so baking done by this rebuild does not itself count as a
  // change.
  builtAtlasRevision_ = f.atlas()->revision();
}

const Mesh& TextMesh::mesh() {
  Font* f = resolvedFont();
  if (f) {
    // The revision is compared too, because the uvs in the mesh hold for one state of the atlas.
    const bool same = builtText_ == text && builtFontSize_ == fontSize &&
                      builtCharacterSize_ == characterSize && builtLineSpacing_ == lineSpacing &&
                      builtAnchor_ == anchor && builtAlignment_ == alignment &&
                      builtColor_ == color && builtFont_ == f &&
                      builtAtlasRevision_ == f->atlas()->revision();
    if (!same || !mesh_) rebuild(*f);
  } else if (!mesh_) {
    // Without a font an empty mesh still gives the caller a valid reference.
    mesh_ = std::make_shared<Mesh>("Text " + gameObject()->name());
  }
  return *mesh_;
}

void TextMesh::collectDrawItems(std::vector<DrawItem>& out) {
  if (text.empty() || !isActiveAndEnabled()) return;
  RenderModule* m = RenderModule::current();
  // Leaves before mesh() so that no layout is done when nothing will be drawn.
  if (!m || m->renderer().kind() == RendererKind::Null) return;
  const Mesh& mesh = this->mesh();
  // Text made of spaces yields no vertices, and a mesh made without a font has no material.
  if (mesh.vertexCount() == 0 || !material_) return;
  DrawItem it;
  // The item holds plain pointers; mesh_ and material_ stay the owners and must outlive its use.
  it.mesh = &mesh;
  it.material = material_.get();
  it.model = transform().localToWorldMatrix();
  it.layer = gameObject()->layer();
  it.castShadows = false;
  it.receiveShadows = false;
  out.push_back(it);
}

}  // namespace eng
