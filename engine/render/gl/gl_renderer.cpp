/*
 * Draws camera views and 2D batches with OpenGL. After init(), a frame runs from beginFrame()
 * through calls of renderView() and drawBatch2D() to endFrame(). renderView() culls the items into
 * three lists, renders the shadow map, builds the light grid, sets the view's uniforms, then draws
 * opaque items, sky, transparent items and overlays. The lists, cascades, grid and instance buffer
 * are members refilled for each view, so later steps rely on earlier ones having run for the same
 * view.
 */
#include "engine/render/gl/gl_renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "engine/core/log.h"
#include "engine/render/gl/gl_shader_sources.h"
#include "engine/render/gpu_resource.h"
#include "engine/render/material.h"
#include "engine/render/mesh.h"
#include "engine/render/texture.h"
#include "engine/render/window.h"

namespace eng {

// Returns null when init() fails. The partly set up renderer is destroyed on the way out, so the
// destructor has to cope with an init() that stopped early.
std::unique_ptr<Renderer> createGlRenderer(Window& window) {
  auto r = std::make_unique<gl::GlRenderer>(window);
  if (!r->init()) return nullptr;
  return r;
}

namespace gl {

namespace {
// One texel is enough for a constant colour, whatever the texture coordinates. The new texture
// stays bound to the active unit.
GLuint makeSolidTexture(Color32 c) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &c);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  return t;
}

Vec3 rgb(Color c) {
  return {c.r, c.g, c.b};
}

// The bone matrices of a skinned item (none for other items: the shader skips skinning).
void setBones(GlProgram& p, const DrawItem& item) {
  // The count is clamped to Mesh::kMaxBones, which bounds the upload below. It is sent for items
  // without bones too, because a uniform keeps its value between draws and the previous item's
  // bones would otherwise apply to this one.
  const int n = item.skinMatrices ? std::clamp(item.skinMatrixCount, 0, Mesh::kMaxBones) : 0;
  p.set("uBoneCount", n);
  if (n > 0)
    glUniformMatrix4fv(p.location("uBones"), n, GL_FALSE, glm::value_ptr(item.skinMatrices[0]));
}
Vec4 rgba(Color c) {
  return {c.r, c.g, c.b, c.a};
}
}  // namespace

GlRenderer::GlRenderer(Window& window) : window_(window) {}

// The context has to be current before the first glDelete call, hence makeCurrent() at the top.
// Deleting the name 0 is ignored by GL, so the texture, vertex array and buffer lists need no
// tests for objects that were not created.
GlRenderer::~GlRenderer() {
  window_.makeCurrent();
  meshes_.releaseAll();
  textures_.releaseAll();
  GLuint tex[] = {white_, black_, flatNormal_, shadowTex_, gridTex_, lightDataTex_};
  glDeleteTextures(6, tex);
  if (shadowFbo_) glDeleteFramebuffers(1, &shadowFbo_);
  if (msaaFbo_) {
    glDeleteFramebuffers(1, &msaaFbo_);
    glDeleteRenderbuffers(2, msaaBuffers_);
  }
  GLuint vaos[] = {emptyVao_, uiVao_};
  glDeleteVertexArrays(2, vaos);
  GLuint bufs[] = {uiVbo_, uiIbo_};
  glDeleteBuffers(2, bufs);
  GpuResourceRegistry::setCollecting(false);
}

// The chain of builds stops at the first failure, before any of the objects below exist. The
// registry starts collecting released ids only on success, once beginFrame() can be expected to
// drain them.
bool GlRenderer::init() {
  if (!surface_.build("surface", kSurfaceVertex, kSurfaceFragment) ||
      !shadow_.build("shadow", kShadowVertex, kShadowFragment) ||
      !sky_.build("sky", kFullscreenVertex, kSkyFragment) ||
      !ui_.build("interface", kUiVertex, kUiFragment) || !bloom_.init()) {
    return false;
  }
  white_ = makeSolidTexture({255, 255, 255, 255});
  // Alpha is zero as well: drawItem() binds this texture for a missing terrain control map, whose
  // four channels then all read 0.
  black_ = makeSolidTexture({0, 0, 0, 0});
  // With the usual decoding n * 2 - 1, 128 gives about 0.004 and 255 gives 1, which is a normal
  // pointing straight out of the surface.
  flatNormal_ = makeSolidTexture({128, 128, 255, 255});
  // Holds no attributes. drawSky() needs it because a core profile refuses to draw without a bound
  // vertex array, even when the shader makes its own vertices.
  glGenVertexArrays(1, &emptyVao_);

  glGenVertexArrays(1, &uiVao_);
  glGenBuffers(1, &uiVbo_);
  glGenBuffers(1, &uiIbo_);
  glBindVertexArray(uiVao_);
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // The index buffer binding is stored in the bound vertex array, so it must be made while uiVao_
  // is bound. drawBatch2D() then gets uiIbo_ back just by binding uiVao_.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, uiIbo_);
  const GLsizei stride = sizeof(Vertex2D);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  // Normalised, so the shader receives the colour bytes 0 … 255 as 0 … 1.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glBindVertexArray(0);

  GpuResourceRegistry::setCollecting(true);
  width_ = window_.width();
  height_ = window_.height();
  return true;
}

// The released ids do not tell meshes from textures, so each id is offered to both caches. This
// runs at the start of a frame, before the views collect GlMesh pointers into their draw records.
void GlRenderer::releaseDeadResources() {
  GpuResourceRegistry::drainReleased(released_);
  for (uint64_t id : released_) {
    meshes_.release(id);
    textures_.release(id);
  }
}

// Sizes are raised to at least 1, so a window shrunk to nothing still gives a valid viewport and
// no division by zero in the aspect ratio.
void GlRenderer::beginFrame(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
  stats_ = {};
  releaseDeadResources();
  // A frame without a camera on the screen shows black, not what the surface held before.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // glClear obeys the scissor rectangle and the colour and depth masks, so all of them are reset
  // first; otherwise state left over from earlier drawing could keep part of the surface from
  // being cleared.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width_, height_);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void GlRenderer::endFrame() {
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glDisable(GL_SCISSOR_TEST);
}

// A null texture gives the fallback. Otherwise the cache may upload during this call, so callers
// select the texture unit first and bind the returned id to it afterwards.
GLuint GlRenderer::textureId(const Texture* t, GLuint fallback) {
  if (!t) return fallback;
  bool uploaded = false;
  GLuint id = textures_.get(*t, uploaded).texture;
  if (uploaded) ++stats_.textureUploads;
  return id;
}

// Looks up the framebuffer and size to draw into but binds nothing itself. A null target means the
// window, framebuffer 0 with the size given to beginFrame(). On false the caller must draw
// nothing; fbo 0 from a texture counts as failure, since drawing would otherwise land in the
// window.
bool GlRenderer::bindTarget(const Texture* target, GLuint& fbo, int& w, int& h) {
  if (!target) {
    fbo = 0;
    w = width_;
    h = height_;
    return true;
  }
  if (!target->isRenderTarget()) {
    Log::warning("Renderer: texture '" + target->name() +
                 "' is not a render target; the camera draws nothing");
    return false;
  }
  bool uploaded = false;
  const GlTexture& g = textures_.get(*target, uploaded);
  fbo = g.framebuffer;
  w = g.width;
  h = g.height;
  return fbo != 0;
}

int GlRenderer::findShadowLight(std::span<const RenderLight> lights,
                                const ShadowSettings& s) const {
  if (!s.enabled || s.distance <= 0.0f) return -1;
  int best = -1;
  float bestBrightness = 0.0f;
  for (size_t i = 0; i < lights.size(); ++i) {
    const RenderLight& l = lights[i];
    if (l.type != LightType::Directional || !l.castsShadows || l.shadowStrength <= 0.0f) continue;
    float b = l.intensity * std::max({l.color.r, l.color.g, l.color.b});
    if (b > bestBrightness) {
      bestBrightness = b;
      best = static_cast<int>(i);
    }
  }
  return best;
}

// Fits the cascades, collects the casters and draws their depth into the atlas. The view's lists
// must be filled beforehand, because cascadesInUse() reads them. It leaves cascades_,
// cascadeRects_ and shadowTex_ for setViewUniforms(), and also its own framebuffer and viewport,
// which renderView() replaces before the main pass.
void GlRenderer::renderShadowMap(const RenderCamera& cam, float aspect, const RenderLight& sun,
                                 std::span<const DrawItem> items, const ShadowSettings& s) {
  // One tile per cascade in a single depth texture of `resolution` texels: 1 × 1, 2 × 1 or
  // 2 × 2 tiles.
  const int count = ShadowFitter::cascadeCount(s);
  const int cols = count > 1 ? 2 : 1, rows = count > 2 ? 2 : 1;
  // With a resolution of 2048 within the limit, one cascade gets a 2048 tile, two get 1024 tiles
  // in a 2048 × 1024 texture, and three or four get 1024 tiles in 2048 × 2048. With three, the
  // last tile stays empty.
  const int tile = std::clamp(s.resolution, 256, kMaxShadowAtlas) / cols;
  const int w = tile * cols, h = tile * rows;
  // Storage is made again only when the atlas size changes, so a steady setup allocates once.
  // Views with different cascade counts can make it change within a frame.
  if (w != shadowWidth_ || h != shadowHeight_) {
    if (!shadowTex_) glGenTextures(1, &shadowTex_);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, w, h, 0, GL_DEPTH_COMPONENT, GL_FLOAT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Sampling returns the result of a depth comparison instead of the depth, and the linear
    // filter can blend neighbouring results into a softer edge. The shader has to read it through
    // a shadow sampler.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    if (!shadowFbo_) glGenFramebuffers(1, &shadowFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex_, 0);
    // There is no colour attachment, so colour drawing and reading are switched off; older GL
    // versions call the framebuffer incomplete otherwise.
    glDrawBuffer(GL_NONE);
    glReadBuffer(GL_NONE);
    shadowWidth_ = w;
    shadowHeight_ = h;
  }
  cascades_ = ShadowFitter::fitCascades(cam, aspect, sun.direction, s, tile);

  // The casters of this view, once: their world bounds serve every cascade.
  casters_.clear();
  // A caster must be on a layer that both the light and the camera include.
  const uint32_t mask = sun.cullingMask & cam.cullingMask;
  const float casterDistance = s.casterDistance > 0.0f ? s.casterDistance : s.distance;
  // Goes through all submitted items and not the visible lists: something outside the view, or
  // marked shadowOnly, can still throw a shadow into it.
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (!it.castShadows || it.billboard || it.overlay || !it.mesh || !it.material) continue;
    if (it.layer < 0 || it.layer >= kRenderLayerCount || (mask & (1u << it.layer)) == 0) continue;
    if (it.material->blendMode() != BlendMode::Opaque) continue;
    if (!it.material->shader()->desc().lit) continue;
    if (it.mesh->topology() != MeshTopology::Triangles) continue;
    const Bounds wb = worldBounds(it);
    if (wb.sqrDistance(cam.position) > casterDistance * casterDistance) continue;
    // The depth of 0 is a filler; casters are not sorted by distance.
    casters_.push_back({static_cast<int>(i), 0.0f, wb});
  }

  glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo_);
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, w, h);
  glDisable(GL_BLEND);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glDepthMask(GL_TRUE);
  // Clears the whole atlas, since the scissor test is off and the viewport does not limit a clear.
  // Tiles of cascades skipped below therefore hold the far depth and not an earlier view's
  // shadows.
  glClear(GL_DEPTH_BUFFER_BIT);
  // Both faces cast: thin and open meshes (planes, skid quads) still throw shadows.
  glDisable(GL_CULL_FACE);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depth away from the light, more on steep slopes, so that a lit surface does
  // not shadow itself through rounding.
  glPolygonOffset(1.5f, 2.0f);
  const unsigned used = cascadesInUse(cam, items, sun.cullingMask);

  // Which casters each cascade draws, identical meshes of a cascade merged into one instanced
  // draw (depth alone is written, so the order within a cascade does not matter).
  instances_.clear();
  shadowDraws_.clear();
  for (int c = 0; c < cascades_.count; ++c) {
    const int tx = (c % cols) * tile, ty = (c / cols) * tile;
    // The tile's corners as fractions of the atlas, (left, bottom, right, top). The second of two
    // 1024 tiles gives (0.5, 0, 1, 1). It is set before the skip below because setViewUniforms()
    // uploads the rectangle of each cascade, drawn or not.
    cascadeRects_[c] = Vec4(static_cast<float>(tx) / w, static_cast<float>(ty) / h,
                            static_cast<float>(tx + tile) / w, static_cast<float>(ty + tile) / h);
    const ShadowFit& fit = cascades_.fits[c];
    const Frustum lightFrustum = Frustum::fromViewProjection(fit.viewProjection);
    // A caster smaller than a texel of this cascade leaves no visible mark in it.
    const float minSize = fit.texelSize;
    keyed_.clear();
    if ((used & (1u << c)) == 0) continue;  // cleared, and read by no pixel of this view
    for (const Visible& v : casters_) {
      const Bounds& wb = v.bounds;
      if (2.0f * std::max({wb.extents.x, wb.extents.y, wb.extents.z}) < minSize) continue;
      if (!lightFrustum.intersects(wb)) continue;
      const DrawItem& it = items[static_cast<size_t>(v.item)];
      // The material, layer and flags stay 0, as they make no difference to depth, so more casters
      // share a draw. A skinned caster puts its own item index in the key and so never merges: the
      // bone matrices are set once per draw.
      keyed_.push_back({InstanceKey{reinterpret_cast<uintptr_t>(it.mesh), 0, it.subMesh, 0, 0,
                                    it.skinMatrices ? v.item : -1},
                        v.item});
    }
    // Puts equal keys next to each other, so one pass from p to q finds each group.
    std::sort(keyed_.begin(), keyed_.end());
    for (size_t p = 0; p < keyed_.size();) {
      size_t q = p + 1;
      while (q < keyed_.size() && keyed_[q].first == keyed_[p].first) ++q;
      const DrawItem& it = items[static_cast<size_t>(keyed_[p].second)];
      bool uploaded = false;
      const GlMesh* gm = meshes_.get(*it.mesh, uploaded);
      if (uploaded) ++stats_.meshUploads;
      // Groups that cannot be drawn are dropped before their matrices are added, so the drawing
      // loop can use the sub-mesh without checking again.
      if (gm && it.subMesh >= 0 && it.subMesh < static_cast<int>(gm->subMeshes.size()) &&
          gm->subMeshes[static_cast<size_t>(it.subMesh)].indexCount > 0) {
        const int first = instances_.size();
        for (size_t r = p; r < q; ++r)
          instances_.add(items[static_cast<size_t>(keyed_[r].second)].model, false);
        // The pointer gm is kept while later get() calls may add meshes. That works because the
        // cache holds them in an unordered_map, whose elements do not move when it grows.
        shadowDraws_.push_back({keyed_[p].second, gm, c, first, static_cast<int>(q - p)});
      }
      p = q;
    }
  }
  // All cascades' matrices go up in one transfer, which is why collecting and drawing are separate
  // loops.
  instances_.upload();
  shadow_.use();
  int cascade = -1;
  for (const ShadowRecord& d : shadowDraws_) {
    // The records were added cascade by cascade, so the viewport and matrix change once per
    // cascade that has casters.
    if (d.cascade != cascade) {
      cascade = d.cascade;
      glViewport((cascade % cols) * tile, (cascade / cols) * tile, tile, tile);
      shadow_.set("uViewProj", cascades_.fits[cascade].viewProjection);
    }
    const DrawItem& it = items[static_cast<size_t>(d.item)];
    const GlSubMesh& sm = d.mesh->subMeshes[static_cast<size_t>(it.subMesh)];
    setBones(shadow_, it);
    glBindVertexArray(d.mesh->vao);
    instances_.bind(d.first);
    // The offset is in bytes, and an index takes 4: a first index of 300 starts at byte 1200.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<void*>(static_cast<uintptr_t>(sm.firstIndex) * 4),
                            d.count);
    stats_.shadowCasters += d.count;
    ++stats_.shadowDrawCalls;
    ++stats_.drawCalls;
    if (d.count > 1) ++stats_.instancedDrawCalls;
    stats_.shadowTriangles += static_cast<int>(sm.indexCount / 3) * d.count;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
}

// Returns a mask with bit c set when a visible, lit, shadow-receiving object may read cascade c.
// renderShadowMap() leaves the other tiles empty, so a wrongly missing bit would lose shadows,
// while an extra one just costs drawing time. The cascades and the three lists must belong to the
// current view.
unsigned GlRenderer::cascadesInUse(const RenderCamera& cam, std::span<const DrawItem> items,
                                   uint32_t sunMask) const {
  // A pixel reads the cascade whose slice holds its view depth: the first whose far end it
  // does not pass, the last one beyond them (up to the shadow distance). An object's depth
  // range, from its bounds, tells which slices its pixels can fall in.
  const Vec3 fwd = glm::normalize(cam.rotation) * Vec3(0, 0, 1);
  const Vec3 absFwd = glm::abs(fwd);
  const int last = cascades_.count - 1;
  // The lowest `count` bits: three cascades give binary 111. Once all are set, the search can stop
  // early.
  const unsigned all = (1u << cascades_.count) - 1u;
  unsigned used = 0;
  for (const std::vector<Visible>* list : {&visible_, &transparent_, &overlay_}) {
    for (const Visible& v : *list) {
      const DrawItem& it = items[static_cast<size_t>(v.item)];
      // The material is not null here, since renderView() dropped such items before filling the
      // lists.
      if (!it.receiveShadows || !it.material->shader()->desc().lit) continue;
      if (it.layer < 0 || it.layer >= kRenderLayerCount || (sunMask & (1u << it.layer)) == 0)
        continue;
      const float mid = glm::dot(v.bounds.center - cam.position, fwd);
      // Half the box's length along the view direction. Taking absolute values picks the farthest
      // corner: extents (1, 2, 3) seen along (0, 0, -1) give 3.
      const float half = glm::dot(v.bounds.extents, absFwd);
      const float lo = mid - half, hi = mid + half;
      for (int c = 0; c <= last; ++c) {
        // With slices ending at 10 and 40, an object from depth 8 to 12 sets bit 0, as 8 <= 10,
        // and bit 1, as 12 >= 10 and 8 <= 40. The first cascade has no lower limit, so objects
        // reaching behind the camera count for it.
        const bool aboveStart = c == 0 || hi >= cascades_.splits[c];
        const bool belowEnd = lo <= cascades_.splits[c + 1];
        if (aboveStart && belowEnd) used |= 1u << c;
      }
      if (used == all) return used;
    }
  }
  return used;
}

// Sorts spot and point lights into a square grid on the ground around the camera, keeping the
// strongest perPixel lights of each cell. One texture holds the light numbers per cell, the other
// the lights' data. gridSlots_ stays 0 when there is nothing to look up, and setViewUniforms()
// passes that on, so this has to run first.
void GlRenderer::buildLightGrid(const RenderCamera& cam, std::span<const RenderLight> lights,
                                int perPixel) {
  perPixel = std::clamp(perPixel, 0, kMaxGridLights);
  gridSlots_ = 0;
  if (perPixel == 0) return;
  lightTexels_.clear();
  const float cell = kGridCellSize;
  const int cells = kGridCells;
  // The corner is snapped to whole cells, so the grid moves in steps as the camera moves. With 64
  // cells of size 8, say, a camera at x = 20 is in cell 2 and the grid starts at (2 - 32) * 8 =
  // -240.
  const float x0 = (std::floor(cam.position.x / cell) - cells / 2) * cell;
  const float z0 = (std::floor(cam.position.z / cell) - cells / 2) * cell;
  cellCounts_.assign(static_cast<size_t>(cells) * cells, 0);
  // Old contents may remain in these arrays; cellCounts_, which is reset, says how many entries of
  // a cell are valid.
  cellWeights_.resize(static_cast<size_t>(cells) * cells * kMaxGridLights);
  cellLights_.resize(cellWeights_.size());
  int local = 0;
  for (const RenderLight& l : lights) {
    if (l.type == LightType::Directional || l.range <= 0.0f || l.intensity <= 0.0f) continue;
    // Lights are taken in the order given, and those past the limit are ignored.
    if (local >= kMaxLocalLights - 1) break;
    const int number = local + 1;  // 0 marks an empty channel
    bool used = false;
    // The light's range in cells, cut to the grid. A light wholly to the left ends at a cx1 below
    // 0, and one wholly to the right starts beyond cells - 1, so the loops run zero times for
    // both.
    const int cx0 = std::max(0, static_cast<int>(std::floor((l.position.x - l.range - x0) / cell)));
    const int cx1 =
        std::min(cells - 1, static_cast<int>(std::floor((l.position.x + l.range - x0) / cell)));
    const int cz0 = std::max(0, static_cast<int>(std::floor((l.position.z - l.range - z0) / cell)));
    const int cz1 =
        std::min(cells - 1, static_cast<int>(std::floor((l.position.z + l.range - z0) / cell)));
    for (int cz = cz0; cz <= cz1; ++cz) {
      for (int cx = cx0; cx <= cx1; ++cx) {
        // The cell as a column around the light's height: only the ground distance counts.
        const Bounds b{{x0 + (cx + 0.5f) * cell, l.position.y, z0 + (cz + 0.5f) * cell},
                       {0.5f * cell, l.range, 0.5f * cell}};
        const float w = LightSelector::influence(l, b);
        if (w <= 0.0f) continue;
        const size_t c = static_cast<size_t>(cz) * cells + cx;
        float* weights = &cellWeights_[c * kMaxGridLights];
        uint16_t* ids = &cellLights_[c * kMaxGridLights];
        int pos = cellCounts_[c];
        // Each cell's lights are sorted strongest first, so in a full cell the last one is the
        // weakest and is replaced only by a stronger light.
        if (pos == perPixel) {
          if (w <= weights[perPixel - 1]) continue;
          pos = perPixel - 1;
        } else {
          ++cellCounts_[c];
        }
        // Shifts weaker lights down to make room. With two places holding 5 and 3, a light of
        // weight 4 replaces the 3; one of weight 6 moves the 5 down, leaving 6 and 5.
        while (pos > 0 && weights[pos - 1] < w) {
          weights[pos] = weights[pos - 1];
          ids[pos] = ids[pos - 1];
          --pos;
        }
        weights[pos] = w;
        ids[pos] = static_cast<uint16_t>(number);
        used = true;
      }
    }
    // A light that entered no cell gives up its number, and the next one takes it. Numbers
    // therefore stay in step with the four texels pushed per light: number n owns the texels from
    // 4 * (n - 1).
    if (!used) continue;
    ++local;
    const Vec3 dir = glm::length(l.direction) > 0.0f ? glm::normalize(l.direction) : Vec3(0, 0, 1);
    // The clamp keeps the half angle between 0.5 and 89.5 degrees, so its cosine stays above 0. A
    // 60 degree spot stores cos 30, about 0.866.
    const float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
    lightTexels_.push_back(Vec4(l.position, l.type == LightType::Spot ? 2.0f : 1.0f));
    lightTexels_.push_back(Vec4(rgb(l.color) * l.intensity, std::max(l.range, 1e-3f)));
    lightTexels_.push_back(Vec4(dir, std::cos(half)));
    // The mask is split into two 16-bit halves because a 32-bit float represents whole numbers
    // exactly only up to 2^24.
    lightTexels_.push_back(Vec4(static_cast<float>(l.cullingMask & 0xffffu),
                                static_cast<float>(l.cullingMask >> 16), 0.0f, 0.0f));
  }
  if (local == 0) return;
  // Four light numbers fit in one RGBA texel, rounded up: 5 lights per cell need 2 texels.
  gridSlots_ = (perPixel + 3) / 4;
  const int width = cells * gridSlots_;
  gridTexels_.assign(static_cast<size_t>(width) * cells * 4, 0);
  for (int c = 0; c < cells * cells; ++c) {
    // The slots of a cell lie side by side, and a row is exactly cells * gridSlots_ texels wide,
    // so this running index matches the texture rows. With 2 slots, cell 3 starts at channel 24.
    const size_t base = static_cast<size_t>(c) * gridSlots_ * 4;
    for (int k = 0; k < cellCounts_[static_cast<size_t>(c)]; ++k)
      gridTexels_[base + static_cast<size_t>(k)] =
          cellLights_[static_cast<size_t>(c) * kMaxGridLights + static_cast<size_t>(k)];
  }
  if (!gridTex_) {
    glGenTextures(1, &gridTex_);
    glGenTextures(1, &lightDataTex_);
  }
  glActiveTexture(GL_TEXTURE14);
  glBindTexture(GL_TEXTURE_2D, gridTex_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (gridTexWidth_ != width) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16UI, width, cells, 0, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT,
                 gridTexels_.data());
    // Integer textures cannot be filtered, and the default minifying filter expects mipmaps;
    // without this the texture would be incomplete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gridTexWidth_ = width;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, cells, GL_RGBA_INTEGER, GL_UNSIGNED_SHORT,
                    gridTexels_.data());
  }
  // 256 texels (64 lights) a row.
  const int rows = (static_cast<int>(lightTexels_.size()) + 255) / 256;
  lightTexels_.resize(static_cast<size_t>(rows) * 256, Vec4(0.0f));
  glActiveTexture(GL_TEXTURE15);
  glBindTexture(GL_TEXTURE_2D, lightDataTex_);
  if (rows != lightDataRows_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, 256, rows, 0, GL_RGBA, GL_FLOAT,
                 lightTexels_.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    lightDataRows_ = rows;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 256, rows, GL_RGBA, GL_FLOAT, lightTexels_.data());
  }
  glActiveTexture(GL_TEXTURE0);
  // The grid's corner, cells per world unit and cells per side; (x - x0) / cell rounded down gives
  // the column of a point.
  gridParams_ = Vec4(x0, z0, 1.0f / cell, static_cast<float>(cells));
}

// Sets what all draws of a view share. It reads the results of buildLightGrid() and, with shadows,
// of renderShadowMap(), so it comes after both. Without shadows the cascade uniforms keep their
// old values, and drawItem() sends -1 as the shadow light.
void GlRenderer::setViewUniforms(const RenderCamera& cam, const Mat4& viewProj,
                                 const RenderEnvironment& env, bool shadows) {
  GlProgram& p = surface_;
  p.use();
  p.set("uViewProj", viewProj);
  p.set("uCameraPos", cam.position);
  const Quat camRot = glm::normalize(cam.rotation);
  p.set("uViewRight", camRot * Vec3(1, 0, 0));
  p.set("uViewUp", camRot * Vec3(0, 1, 0));
  p.set("uViewForward", camRot * Vec3(0, 0, 1));
  p.set("uMainTex", 0);
  p.set("uEmissionMap", 1);
  p.set("uNormalMap", 2);
  p.set("uShadowMap", 3);
  p.set("uControl0", 4);
  p.set("uControl1", 5);
  static const char* const kLayerSamplers[MaterialParams::kMaxTerrainLayers] = {
      "uLayer0", "uLayer1", "uLayer2", "uLayer3", "uLayer4", "uLayer5", "uLayer6", "uLayer7"};
  // location() caches by the address of the name, so the names come from fixed literals; a name
  // put together in a reused buffer would confuse that cache.
  for (int i = 0; i < MaterialParams::kMaxTerrainLayers; ++i) p.set(kLayerSamplers[i], 6 + i);
  // Units of their own: an integer sampler may not share a unit with the others.
  p.set("uLightGrid", 14);
  p.set("uLightData", 15);
  p.set("uGridSlots", gridSlots_);
  p.set("uGrid", gridParams_);
  if (gridSlots_ > 0) {
    glActiveTexture(GL_TEXTURE14);
    glBindTexture(GL_TEXTURE_2D, gridTex_);
    glActiveTexture(GL_TEXTURE15);
    glBindTexture(GL_TEXTURE_2D, lightDataTex_);
    glActiveTexture(GL_TEXTURE0);
  }
  const AmbientSettings& a = env.ambient;
  p.set("uAmbientSky", rgb(a.skyColor) * a.intensity);
  p.set("uAmbientEquator", rgb(a.equatorColor) * a.intensity);
  p.set("uAmbientGround", rgb(a.groundColor) * a.intensity);
  p.set("uAmbientGradient", a.mode == AmbientMode::Gradient ? 1 : 0);
  p.set("uReflection", a.reflectionIntensity);
  const FogSettings& f = env.fog;
  // 0 means no fog, 1 linear, 2 exponential, and 3 any other mode.
  int mode = !f.enabled                       ? 0
             : f.mode == FogMode::Linear      ? 1
             : f.mode == FogMode::Exponential ? 2
                                              : 3;
  p.set("uFogMode", mode);
  p.set("uFogColor", rgb(f.color));
  p.set("uFogParams", Vec3(std::max(f.density, 0.0f), f.startDistance, f.endDistance));
  if (shadows) {
    Mat4 m[ShadowCascades::kMax];
    Vec4 far(0.0f), texel(0.0f);
    for (int c = 0; c < cascades_.count; ++c) {
      // Clip space [-1, 1] to the cascade's tile of the atlas (depth to [0, 1]).
      const Vec4 r = cascadeRects_[c];
      // Scales and shifts -1 … 1 onto the tile. For the rectangle (0.5, 0, 1, 1) the x scale is
      // 0.25 and the offset 0.75, so -1 lands on 0.5 and 1 on 1.
      Mat4 toTile(1.0f);
      toTile[0][0] = 0.5f * (r.z - r.x);
      toTile[1][1] = 0.5f * (r.w - r.y);
      toTile[2][2] = 0.5f;
      toTile[3] = Vec4(0.5f * (r.x + r.z), 0.5f * (r.y + r.w), 0.5f, 1.0f);
      m[c] = toTile * cascades_.fits[c].viewProjection;
      // splits[c + 1] is the far end of cascade c, and the last of them is the shadow distance
      // sent below. Components of unused cascades stay 0.
      far[c] = cascades_.splits[c + 1];
      texel[c] = cascades_.fits[c].texelSize;
    }
    glUniformMatrix4fv(p.location("uShadowMatrix"), cascades_.count, GL_FALSE,
                       glm::value_ptr(m[0]));
    glUniform4fv(p.location("uCascadeRect"), cascades_.count, glm::value_ptr(cascadeRects_[0]));
    p.set("uCascadeCount", cascades_.count);
    p.set("uCascadeFar", far);
    p.set("uCascadeTexel", texel);
    p.set("uShadowDistance", cascades_.splits[cascades_.count]);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, shadowTex_);
    glActiveTexture(GL_TEXTURE0);
  }
}

// Turns a sorted list into draw records and appends the matrices to instances_, so it belongs
// between the clear() and upload() of that buffer. With `merge`, equal items become one instanced
// draw; without it each item keeps its own place, as blended items and overlays need.
void GlRenderer::gatherDraws(std::span<const DrawItem> items, const std::vector<Visible>& list,
                             bool merge, std::vector<DrawRecord>& out) {
  out.clear();
  keyed_.clear();
  if (merge) {
    for (size_t j = 0; j < list.size(); ++j) {
      const DrawItem& it = items[static_cast<size_t>(list[j].item)];
      // Lines, camera-facing quads and overlays draw on their own; skinned meshes carry
      // bones of their own.
      if (it.billboard || it.overlay || it.skinMatrices ||
          it.mesh->topology() != MeshTopology::Triangles)
        continue;
      // Merged items share one winding setting in drawItem(), so mirrored and unmirrored copies
      // must have different keys. The layer is in the key as well, because lights are chosen per
      // layer.
      const bool mirrored = glm::determinant(glm::mat3(it.model)) < 0.0f;
      const int flags = (it.receiveShadows ? 1 : 0) | (it.doubleSided ? 2 : 0) | (mirrored ? 4 : 0);
      keyed_.push_back(
          {InstanceKey{reinterpret_cast<uintptr_t>(it.mesh),
                       reinterpret_cast<uintptr_t>(it.material), it.subMesh, it.layer, flags, -1},
           static_cast<int>(j)});
    }
    // Equal keys are ordered by list position, so the first of a run is its nearest member.
    std::sort(keyed_.begin(), keyed_.end());
  }
  // Each run draws where its nearest member stands in the list; the others go with it.
  runStart_.assign(list.size(), -1);
  runEnd_.assign(list.size(), -1);
  for (size_t p = 0; p < keyed_.size();) {
    size_t q = p + 1;
    while (q < keyed_.size() && keyed_[q].first == keyed_[p].first) ++q;
    runStart_[static_cast<size_t>(keyed_[p].second)] = static_cast<int>(p);
    runEnd_[static_cast<size_t>(keyed_[p].second)] = static_cast<int>(q);
    for (size_t r = p + 1; r < q; ++r) runStart_[static_cast<size_t>(keyed_[r].second)] = -2;
    p = q;
  }
  for (size_t j = 0; j < list.size(); ++j) {
    const int start = runStart_[j];
    if (start == -2) continue;
    const int first = instances_.size();
    if (start < 0) {
      instances_.add(items[static_cast<size_t>(list[j].item)].model, true);
      out.push_back({list[j].item, list[j].bounds, first, 1});
      continue;
    }
    for (int r = start; r < runEnd_[j]; ++r) {
      const Visible& v = list[static_cast<size_t>(keyed_[static_cast<size_t>(r)].second)];
      instances_.add(items[static_cast<size_t>(v.item)].model, true);
    }
    // The bounds are those of the nearest member alone, and drawItem() selects lights for the
    // whole run with them.
    out.push_back({list[j].item, list[j].bounds, first, runEnd_[j] - start});
  }
}

// Draws `count` instances starting at matrix `first`. surface_ must be in use with the view's
// uniforms set, and instances_ uploaded. Uniforms and GL state carry over from the previous draw,
// so switches such as uLit or uTerrain are set both ways and not just when on.
void GlRenderer::drawItem(const DrawItem& item, const Bounds& bounds, const ViewState& vs,
                          int first, int count) {
  bool uploaded = false;
  const GlMesh* gm = meshes_.get(*item.mesh, uploaded);
  if (uploaded) ++stats_.meshUploads;
  if (!gm || item.subMesh < 0 || item.subMesh >= static_cast<int>(gm->subMeshes.size())) return;
  const GlSubMesh& sm = gm->subMeshes[static_cast<size_t>(item.subMesh)];
  if (sm.indexCount == 0) return;

  const Material& mat = *item.material;
  const Shader::Desc& sd = mat.shader()->desc();
  const MaterialParams& mp = mat.params();
  GlProgram& p = surface_;

  setBones(p, item);
  p.set("uMainTexST", Vec4(mp.mainTextureScale, mp.mainTextureOffset));
  p.set("uColor", rgba(sd.tintIsMain ? mp.tintColor : mp.color));
  p.set("uLit", sd.lit ? 1 : 0);
  p.set("uVertexColor", sd.vertexColors || mp.vertexColors ? 1 : 0);
  p.set("uIntensity", sd.usesIntensity ? mp.intensity : 1.0f);
  p.set("uEmission", rgb(mp.emissionColor));
  p.set("uHasNormalMap", mp.normalMap ? 1 : 0);
  p.set("uNormFactor", mp.normFactor);
  p.set("uGlossiness", std::clamp(mp.glossiness, 0.0f, 1.0f));
  p.set("uMetallic", std::clamp(mp.metallic, 0.0f, 1.0f));
  p.set("uCutoff", mp.cutoff);
  p.set("uAdditive", mat.blendMode() == BlendMode::Additive ? 1 : 0);
  p.set("uReceiveShadows", item.receiveShadows ? 1 : 0);
  p.set("uBillboard", item.billboard ? 1 : 0);

  p.set("uTerrain", sd.terrain ? 1 : 0);
  if (sd.terrain) {
    const int layers = std::clamp(mp.layerCount, 0, MaterialParams::kMaxTerrainLayers);
    p.set("uLayerCount", layers);
    // Copied into one block of Vec4, because glUniform4fv reads the colours as consecutive floats.
    Vec4 colors[MaterialParams::kMaxTerrainLayers];
    for (int i = 0; i < MaterialParams::kMaxTerrainLayers; ++i) colors[i] = rgba(mp.layerColors[i]);
    glUniform4fv(p.location("uLayerST"), MaterialParams::kMaxTerrainLayers,
                 glm::value_ptr(mp.layerST[0]));
    glUniform4fv(p.location("uLayerColor"), MaterialParams::kMaxTerrainLayers,
                 glm::value_ptr(colors[0]));
    for (int i = 0; i < 2; ++i) {
      // Units 4 and 5 hold the control maps and 6 onwards the layers, matching the samplers set in
      // setViewUniforms(). The unit is selected before textureId() runs, so a binding made by an
      // upload cannot disturb another unit.
      glActiveTexture(GL_TEXTURE4 + i);
      glBindTexture(GL_TEXTURE_2D, textureId(mp.controlMaps[i].get(), black_));
    }
    for (int i = 0; i < MaterialParams::kMaxTerrainLayers; ++i) {
      glActiveTexture(GL_TEXTURE6 + i);
      glBindTexture(GL_TEXTURE_2D, textureId(mp.layerTextures[i].get(), white_));
    }
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, textureId(mp.mainTexture.get(), white_));
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, textureId(mp.emissionMap.get(), white_));
  glActiveTexture(GL_TEXTURE2);
  glBindTexture(GL_TEXTURE_2D, textureId(mp.normalMap.get(), flatNormal_));
  glActiveTexture(GL_TEXTURE0);

  int shadowSlot = -1;
  if (sd.lit) {
    LightSelection sel;
    // Directional lights per draw; spot and point lights come from the view's light grid.
    LightSelector::select(vs.lights, bounds, item.layer, sel, 0);
    Vec4 pos[kMaxLightsPerDraw], col[kMaxLightsPerDraw], spot[kMaxLightsPerDraw];
    for (int i = 0; i < sel.count; ++i) {
      const RenderLight& l = vs.lights[static_cast<size_t>(sel.indices[i])];
      // vs.shadowLight counts in the view's light list, whereas the shader needs the position
      // within this draw's selection. If light 3 casts the shadow and the selection is {5, 3}, the
      // slot is 1.
      if (sel.indices[i] == vs.shadowLight) shadowSlot = i;
      Vec3 dir = glm::length(l.direction) > 0.0f ? glm::normalize(l.direction) : Vec3(0, 0, 1);
      float type = l.type == LightType::Directional ? 0.0f
                   : l.type == LightType::Point     ? 1.0f
                                                    : 2.0f;
      // A directional light has no position, so the direction towards it takes that place and a w
      // of 0 tells them apart.
      pos[i] = l.type == LightType::Directional ? Vec4(-dir, type) : Vec4(l.position, type);
      col[i] = Vec4(rgb(l.color) * l.intensity, std::max(l.range, 1e-3f));
      float half = glm::radians(std::clamp(l.spotAngle, 1.0f, 179.0f) * 0.5f);
      spot[i] = Vec4(dir, std::cos(half));
    }
    p.set("uLightCount", sel.count);
    if (sel.count > 0) {
      glUniform4fv(p.location("uLightPos"), sel.count, glm::value_ptr(pos[0]));
      glUniform4fv(p.location("uLightColor"), sel.count, glm::value_ptr(col[0]));
      glUniform4fv(p.location("uLightSpot"), sel.count, glm::value_ptr(spot[0]));
    }
    if (shadowSlot >= 0) {
      p.set("uShadowStrength",
            std::clamp(vs.lights[static_cast<size_t>(vs.shadowLight)].shadowStrength, 0.0f, 1.0f));
    }
  } else {
    p.set("uLightCount", 0);
  }
  // Also sent for unlit items, as -1, so that they do not inherit the slot of the previous draw.
  p.set("uShadowLight", shadowSlot);
  // A layer out of range gives 0, since shifting by it would be undefined.
  p.set("uLayerBit", item.layer >= 0 && item.layer < kRenderLayerCount ? 1 << item.layer : 0);

  switch (mat.blendMode()) {
    case BlendMode::Opaque:
      glDisable(GL_BLEND);
      glDepthMask(GL_TRUE);
      break;
    case BlendMode::AlphaBlend:
      glEnable(GL_BLEND);
      // Alpha gets its own factors so that coverage adds up correctly: a source alpha of 0.5 over
      // 0 stores 0.5, where the colour factors would store 0.5 * 0.5 = 0.25.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      // Blended surfaces are still tested against depth but do not write it, so they do not hide
      // others blended after them.
      glDepthMask(GL_FALSE);
      break;
    case BlendMode::Additive:
      glEnable(GL_BLEND);
      // Adds the source colour weighted by its alpha and leaves the destination's alpha as it is.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
      glDepthMask(GL_FALSE);
      break;
  }
  const bool lines = item.mesh->topology() == MeshTopology::Lines;
  if (sd.twoSided || mp.doubleSided || item.doubleSided || item.billboard || lines) {
    glDisable(GL_CULL_FACE);
  } else {
    glEnable(GL_CULL_FACE);
    // A mirroring transform (an odd number of negative scales) turns the winding over.
    glFrontFace(glm::determinant(glm::mat3(item.model)) < 0.0f ? GL_CCW : GL_CW);
  }

  // The vertex array comes first, because attribute settings made for the instances are recorded
  // in whichever one is bound.
  glBindVertexArray(gm->vao);
  instances_.bind(first);
  glDrawElementsInstanced(
      lines ? GL_LINES : GL_TRIANGLES, static_cast<GLsizei>(sm.indexCount), GL_UNSIGNED_INT,
      reinterpret_cast<void*>(static_cast<uintptr_t>(sm.firstIndex) * 4), count);
  ++stats_.drawCalls;
  if (count > 1) ++stats_.instancedDrawCalls;
  if (!lines) stats_.triangles += static_cast<int>(sm.indexCount / 3) * count;
}

// Fills the background with a sky computed in the shader or taken from a panorama. It switches to
// its own program, so the caller must use surface_ again before drawing more items.
void GlRenderer::drawSky(const RenderCamera& cam, const Mat4& viewProj,
                         std::span<const RenderLight> lights, const RenderEnvironment& env) {
  const Material* m = env.sky;
  const bool panoramic = m && m->shader()->desc().sky == SkyStyle::Panoramic;
  // Without a sky material the default parameters describe the sky.
  MaterialParams defaults;
  const MaterialParams& mp = m ? m->params() : defaults;
  sky_.use();
  sky_.set("uInvViewProj", glm::inverse(viewProj));
  sky_.set("uStyle", panoramic ? 1 : 0);
  sky_.set("uZenith", rgb(mp.skyTint));
  sky_.set("uHorizon", rgb(mp.horizonColor));
  sky_.set("uGround", rgb(mp.groundColor));
  sky_.set("uExposure", mp.exposure);
  sky_.set("uTint", rgb(mp.color));
  sky_.set("uRotation", glm::radians(mp.rotation));
  sky_.set("uSkyTex", 0);
  // The brightest directional light draws the sun disc.
  Vec3 sunDir(0, 1, 0), sunColor(0.0f);
  float best = 0.0f;
  for (const RenderLight& l : lights) {
    if (l.type != LightType::Directional) continue;
    float b = l.intensity * std::max({l.color.r, l.color.g, l.color.b});
    // Lights without a direction are passed over, as they cannot be normalised. If no light
    // qualifies, the sun colour stays black.
    if (b > best && glm::length(l.direction) > 0.0f) {
      best = b;
      sunDir = -glm::normalize(l.direction);
      // The intensity is capped for the disc: a light of 3 counts as 1.5 here.
      sunColor = rgb(l.color) * std::min(l.intensity, 1.5f);
    }
  }
  sky_.set("uSunDir", sunDir);
  sky_.set("uSunColor", sunColor);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, panoramic ? textureId(mp.mainTexture.get(), white_) : white_);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  // Less-or-equal lets a sky drawn at the far plane pass against the cleared depth of 1, where a
  // strict test would reject it.
  glDepthFunc(GL_LEQUAL);
  glBindVertexArray(emptyVao_);
  // Three vertices without any attributes; the vertex shader has to derive their positions from
  // the vertex number.
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  (void)cam;
}

// Makes sure a multisampled buffer of at least this size exists. False means the view is drawn
// without one, because anti-aliasing is off, unsupported, or the buffer could not be made.
bool GlRenderer::ensureMultisample(int width, int height, const RenderQuality& q) {
  if (q.antiAliasing < 2) return false;
  // 0 means the driver has not been asked yet.
  if (maxSamples_ == 0) {
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples_);
    maxSamples_ = std::max(maxSamples_, 1);
  }
  const int samples = std::min(q.antiAliasing, maxSamples_);
  if (samples < 2) return false;
  // The buffer only grows: views of other sizes in one frame (the minimap and the screen)
  // draw into its lower-left corner instead of re-making it for each view, every frame.
  if (msaaFbo_ && msaaWidth_ >= width && msaaHeight_ >= height && msaaSamples_ == samples)
    return true;
  // Keeps the larger of both sizes in each direction: a 1920 × 1080 buffer asked for 800 × 1200
  // becomes 1920 × 1200. With a new sample count the storage is made at the requested size.
  if (msaaSamples_ == samples) {
    width = std::max(width, msaaWidth_);
    height = std::max(height, msaaHeight_);
  }
  if (!msaaFbo_) {
    glGenFramebuffers(1, &msaaFbo_);
    glGenRenderbuffers(2, msaaBuffers_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, msaaBuffers_[0]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, msaaBuffers_[1]);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaBuffers_[0]);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msaaBuffers_[1]);
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  msaaWidth_ = width;
  msaaHeight_ = height;
  msaaSamples_ = samples;
  if (!complete) {
    Log::warning("Renderer: no " + std::to_string(samples) +
                 "-sample buffer on this driver; drawing without anti-aliasing");
    // Makes later calls stop at the samples < 2 test, so neither the attempt nor the warning is
    // repeated.
    maxSamples_ = 1;
    return false;
  }
  return true;
}

// Renders one camera into its target. An unusable target or a rectangle under one pixel ends it
// early, with the view already counted in the statistics.
void GlRenderer::renderView(const RenderCamera& cam, std::span<const DrawItem> items,
                            std::span<const RenderLight> lights, const RenderEnvironment& env) {
  ++stats_.views;
  stats_.itemsSubmitted += static_cast<int>(items.size());
  // Set before bindTarget(), the first place in this view that can fetch a texture.
  textures_.setSizeLimit(env.quality.textureLimit);
  GLuint fbo = 0;
  int tw = 0, th = 0;
  if (!bindTarget(cam.target, fbo, tw, th)) return;
  const Rect px = CameraMath::pixelRect(cam, tw, th);
  const int vx = static_cast<int>(px.x), vy = static_cast<int>(px.y);
  const int vw = static_cast<int>(px.width), vh = static_cast<int>(px.height);
  if (vw < 1 || vh < 1) return;
  const float aspect = px.width / px.height;
  const Mat4 view = CameraMath::view(cam);
  const Mat4 viewProj = CameraMath::projection(cam, aspect) * view;
  const Frustum frustum = Frustum::fromViewProjection(viewProj);
  const Vec3 fwd = glm::normalize(cam.rotation) * Vec3(0, 0, 1);

  visible_.clear();
  transparent_.clear();
  overlay_.clear();
  for (size_t i = 0; i < items.size(); ++i) {
    const DrawItem& it = items[i];
    if (!it.mesh || !it.material || it.shadowOnly) continue;
    Bounds wb = worldBounds(it);
    if (!CameraMath::isVisible(cam, frustum, wb, it.layer)) {
      ++stats_.itemsCulled;
      continue;
    }
    // The depth is the distance of the box's centre along the view direction; it is the sorting
    // key of the opaque and transparent lists.
    Visible v{static_cast<int>(i), glm::dot(wb.center - cam.position, fwd), wb};
    (it.overlay                                      ? overlay_
     : it.material->blendMode() == BlendMode::Opaque ? visible_
                                                     : transparent_)
        .push_back(v);
  }

  // Comes after the lists are filled, which the shadow pass reads, and before the view's
  // framebuffer is bound, because that pass binds its own.
  const int shadowLight = findShadowLight(lights, env.shadows);
  if (shadowLight >= 0) {
    renderShadowMap(cam, aspect, lights[static_cast<size_t>(shadowLight)], items, env.shadows);
  }

  GLuint drawFbo = fbo;
  int dx = vx, dy = vy;
  // Anti-aliasing draws into a multisampled buffer that is resolved onto the destination. A
  // camera that keeps what is drawn below it (depth-only or no clear) draws directly: a
  // multisampled buffer cannot be filled from a single-sampled one.
  const bool keepsBelow =
      cam.clearFlags == ClearFlags::DepthOnly || cam.clearFlags == ClearFlags::Nothing;
  // ensureMultisample() is asked last, so no buffer is made for views that would not use it. Views
  // in an off-screen buffer start at its corner (0, 0), not at their place on the target.
  const bool multisampled = !cam.bloom && !keepsBelow && ensureMultisample(vw, vh, env.quality);
  if (multisampled) {
    drawFbo = msaaFbo_;
    dx = dy = 0;
  }
  if (cam.bloom) {
    bloom_.beginScene(vw, vh);
    drawFbo = bloom_.sceneFramebuffer();
    dx = dy = 0;
    if (cam.clearFlags == ClearFlags::DepthOnly || cam.clearFlags == ClearFlags::Nothing) {
      // Carry what is already on the destination into the effect buffer.
      glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, drawFbo);
      // Has to happen before the scissor test is enabled, as blits obey it. Just the colour is
      // copied, not the depth.
      glBlitFramebuffer(vx, vy, vx + vw, vy + vh, 0, 0, vw, vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
  }
  glBindFramebuffer(GL_FRAMEBUFFER, drawFbo);
  glViewport(dx, dy, vw, vh);
  // Clears ignore the viewport, so the scissor keeps this camera from wiping the rest of a shared
  // target.
  glEnable(GL_SCISSOR_TEST);
  glScissor(dx, dy, vw, vh);
  glDepthMask(GL_TRUE);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  switch (cam.clearFlags) {
    case ClearFlags::Skybox:
    case ClearFlags::SolidColor:
      glClearColor(cam.backgroundColor.r, cam.backgroundColor.g, cam.backgroundColor.b,
                   cam.backgroundColor.a);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case ClearFlags::DepthOnly:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    case ClearFlags::Nothing:
      break;
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  // The grid comes before the uniforms, which send its slot count and position.
  buildLightGrid(cam, lights, env.quality.pixelLightCount);
  setViewUniforms(cam, viewProj, env, shadowLight >= 0);
  const ViewState vs{&cam, lights, shadowLight, env.quality.pixelLightCount};

  // Opaque front to back, so that hidden pixels are rejected early.
  // Equal depths keep the submission order (the layers of a world-space canvas).
  std::sort(visible_.begin(), visible_.end(), [](const Visible& a, const Visible& b) {
    return a.depth < b.depth || (a.depth == b.depth && a.item < b.item);
  });
  // Transparent back to front.
  std::sort(transparent_.begin(), transparent_.end(), [](const Visible& a, const Visible& b) {
    return a.depth > b.depth || (a.depth == b.depth && a.item < b.item);
  });
  // Every object's matrices go up at once; identical opaque objects share a draw.
  instances_.clear();
  gatherDraws(items, visible_, true, opaqueDraws_);
  gatherDraws(items, transparent_, false, transparentDraws_);
  gatherDraws(items, overlay_, false, overlayDraws_);
  instances_.upload();
  surface_.use();
  for (const DrawRecord& d : opaqueDraws_)
    drawItem(items[static_cast<size_t>(d.item)], d.bounds, vs, d.first, d.count);

  // After the opaque items, whose depth can hide it, and before the transparent ones: those write
  // no depth, so a later sky would paint over them.
  if (cam.clearFlags == ClearFlags::Skybox) {
    drawSky(cam, viewProj, lights, env);
    surface_.use();
  }

  for (const DrawRecord& d : transparentDraws_)
    drawItem(items[static_cast<size_t>(d.item)], d.bounds, vs, d.first, d.count);

  // Overlays last, over everything, in submission order.
  if (!overlayDraws_.empty()) {
    // Disabling the test also stops depth writes, so list order alone decides what ends up on top;
    // overlay_ was filled in item order and is not sorted.
    glDisable(GL_DEPTH_TEST);
    for (const DrawRecord& d : overlayDraws_)
      drawItem(items[static_cast<size_t>(d.item)], d.bounds, vs, d.first, d.count);
    glEnable(GL_DEPTH_TEST);
  }

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  if (cam.bloom) bloom_.finish(fbo, vx, vy, vw, vh, env.bloom, emptyVao_);
  if (multisampled) {
    // Blits obey the scissor, whose rectangle is still placed for the off-screen buffer and would
    // cut off a view lying elsewhere on the target. Source and destination have equal sizes, as GL
    // requires when resolving samples.
    glDisable(GL_SCISSOR_TEST);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fbo);
    glBlitFramebuffer(0, 0, vw, vh, vx, vy, vx + vw, vy + vh, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  }
  glDisable(GL_SCISSOR_TEST);
}

// Draws a batch over the whole target, in command order with blending and without depth. The depth
// test and face culling stay off afterwards; renderView() sets both itself.
void GlRenderer::drawBatch2D(const Batch2D& batch, Texture* target) {
  if (batch.empty()) return;
  GLuint fbo = 0;
  int tw = 0, th = 0;
  if (!bindTarget(target, fbo, tw, th)) return;
  glBindFramebuffer(GL_FRAMEBUFFER, fbo);
  glViewport(0, 0, tw, th);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  ui_.use();
  ui_.set("uScreen", Vec2(static_cast<float>(tw), static_cast<float>(th)));
  ui_.set("uTex", 0);
  glBindVertexArray(uiVao_);
  // Unlike the index buffer, this binding is not part of the vertex array and has to be made again
  // for the upload.
  glBindBuffer(GL_ARRAY_BUFFER, uiVbo_);
  // Orphan and refill: the driver hands out fresh storage instead of waiting on the GPU.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertices().size() * sizeof(Vertex2D)),
               batch.vertices().data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(batch.indices().size() * sizeof(uint32_t)),
               batch.indices().data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  for (const DrawCommand2D& c : batch.commands()) {
    if (c.indexCount == 0) continue;
    if (c.clipped) {
      glEnable(GL_SCISSOR_TEST);
      int x = static_cast<int>(std::floor(c.clip.x));
      // Clip rectangles count from the top and GL from the bottom: on a target 600 high, a clip
      // from 100 to 150 starts at y = 450. Sizes are kept from going negative, which glScissor
      // reports as an error.
      int y = static_cast<int>(std::floor(th - c.clip.yMax()));
      glScissor(x, y, std::max(0, static_cast<int>(std::ceil(c.clip.width))),
                std::max(0, static_cast<int>(std::ceil(c.clip.height))));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, textureId(c.texture, white_));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(c.indexCount), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(static_cast<uintptr_t>(c.firstIndex) * 4));
    ++stats_.drawCalls;
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glBindVertexArray(0);
}

// Copies the target's pixels to `out`, top row first, and returns false if the target is unusable
// or GL reports an error.
bool GlRenderer::readPixels(const Texture* target, PixelImage& out) {
  GLuint fbo = 0;
  int w = 0, h = 0;
  if (!bindTarget(target, fbo, w, h)) return false;
  // Empties the error queue, so the check at the end reflects only the calls made here.
  while (glGetError() != GL_NO_ERROR) {
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
  if (fbo == 0) glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  out.width = w;
  out.height = h;
  out.pixels.resize(static_cast<size_t>(w) * h);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out.pixels.data());
  // GL rows start at the bottom; images start at the top.
  for (int y = 0; y < h / 2; ++y) {
    // Swaps rows in pairs from the outside in: of 5 rows, 0 trades with 4 and 1 with 3, while row
    // 2 stays.
    std::swap_ranges(out.pixels.begin() + static_cast<ptrdiff_t>(y) * w,
                     out.pixels.begin() + static_cast<ptrdiff_t>(y + 1) * w,
                     out.pixels.begin() + static_cast<ptrdiff_t>(h - 1 - y) * w);
  }
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  return glGetError() == GL_NO_ERROR;
}

}  // namespace gl
}  // namespace eng
