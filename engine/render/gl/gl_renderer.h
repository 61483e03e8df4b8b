#pragma once
// The OpenGL 3.3 core renderer: forward shading with up to kMaxLightsPerDraw lights per object,
// cascaded shadow maps (1, 2 or 4) for the sun, exponential or linear fog, gradient or panoramic
// sky, optional bloom per camera, render targets, and the 2D interface pass.
#include <epoxy/gl.h>

#include <vector>

#include "engine/render/camera_math.h"
#include "engine/render/gl/gl_bloom.h"
#include "engine/render/gl/gl_instance_stream.h"
#include "engine/render/gl/gl_mesh_cache.h"
#include "engine/render/gl/gl_program.h"
#include "engine/render/gl/gl_texture_cache.h"
#include "engine/render/light_selection.h"
#include "engine/render/renderer.h"
#include "engine/render/shadow_fit.h"

namespace eng::gl {

class GlRenderer final : public Renderer {
 public:
  explicit GlRenderer(Window& window);
  ~GlRenderer() override;
  // Builds programs and default resources; false when the driver cannot.
  bool init();

  RendererKind kind() const override { return RendererKind::OpenGL; }
  int width() const override { return width_; }
  int height() const override { return height_; }
  void beginFrame(int width, int height) override;
  void renderView(const RenderCamera& camera, std::span<const DrawItem> items,
                  std::span<const RenderLight> lights, const RenderEnvironment& env) override;
  void drawBatch2D(const Batch2D& batch, Texture* target) override;
  void endFrame() override;
  bool readPixels(const Texture* target, PixelImage& out) override;

 private:
  struct Visible {
    int item;
    float depth;  // along the view axis, metres
    Bounds bounds;
  };
  struct ViewState {
    const RenderCamera* camera;
    std::span<const RenderLight> lights;
    int shadowLight;      // index into lights, -1 for none
    int pixelLightCount;  // spot and point lights per object
  };
  // One draw of a camera pass: an object, or a run of identical ones drawn instanced (the
  // nearest first, so that the run still draws roughly front to back).
  struct DrawRecord {
    int item;  // the run's first object
    Bounds bounds;
    int first;  // its entries in the instance stream
    int count;
  };
  // What makes objects draw as one: the same mesh part with the same material and the same
  // per-draw state.
  // (Addresses as integers: pointers to unrelated objects have no guaranteed order.)
  struct InstanceKey {
    uintptr_t mesh;
    uintptr_t material;
    int subMesh;
    int layer;
    int flags;   // receive shadows, double-sided, mirrored
    int single;  // an object that never shares its draw (skinned: bones of its own), else -1
    auto operator<=>(const InstanceKey&) const = default;
  };
  struct ShadowRecord {
    int item;
    const GlMesh* mesh;
    int cascade;
    int first;
    int count;
  };
  static constexpr int kMaxShadowAtlas = 4096;  // texels per side (64 MiB of depth)

  void releaseDeadResources();
  // The multisampled buffer of a camera pass at the quality's sample count; false when the
  // quality asks for none or the driver has none.
  bool ensureMultisample(int width, int height, const RenderQuality& quality);
  GLuint textureId(const Texture* t, GLuint fallback);
  bool bindTarget(const Texture* target, GLuint& fbo, int& w, int& h);
  int findShadowLight(std::span<const RenderLight> lights, const ShadowSettings& s) const;
  void renderShadowMap(const RenderCamera& cam, float aspect, const RenderLight& sun,
                       std::span<const DrawItem> items, const ShadowSettings& s);
  // The cascades (one bit each) that some visible shadow receiver of the view can read; the
  // others need no casters drawn (a camera high above the town reads only the far ones).
  unsigned cascadesInUse(const RenderCamera& cam, std::span<const DrawItem> items,
                         uint32_t sunMask) const;
  // Fills the local-light grid of a view: the strongest `perPixel` spot and point lights of
  // each cell around the camera.
  void buildLightGrid(const RenderCamera& cam, std::span<const RenderLight> lights, int perPixel);
  void setViewUniforms(const RenderCamera& cam, const Mat4& viewProj, const RenderEnvironment& env,
                       bool shadows);
  // The draws of one sorted list of a camera pass, identical neighbours merged when `merge`.
  void gatherDraws(std::span<const DrawItem> items, const std::vector<Visible>& list, bool merge,
                   std::vector<DrawRecord>& out);
  // Draws `count` instances from entry `first` of the instance stream with the item's mesh,
  // material and state.
  void drawItem(const DrawItem& item, const Bounds& bounds, const ViewState& vs, int first,
                int count);
  void drawSky(const RenderCamera& cam, const Mat4& viewProj, std::span<const RenderLight> lights,
               const RenderEnvironment& env);

  Window& window_;
  int width_ = 0;
  int height_ = 0;
  GlProgram surface_;
  GlProgram shadow_;
  GlProgram sky_;
  GlProgram ui_;
  GlBloom bloom_;
  GlMeshCache meshes_;
  GlTextureCache textures_;
  GLuint white_ = 0;
  GLuint black_ = 0;  // transparent black: a missing control map weighs nothing
  GLuint flatNormal_ = 0;
  GLuint emptyVao_ = 0;
  GLuint uiVao_ = 0, uiVbo_ = 0, uiIbo_ = 0;
  GLuint shadowTex_ = 0, shadowFbo_ = 0;
  int shadowWidth_ = 0, shadowHeight_ = 0;  // the cascade atlas, texels
  GLuint msaaFbo_ = 0;
  GLuint msaaBuffers_[2] = {0, 0};  // colour, depth
  int msaaWidth_ = 0, msaaHeight_ = 0, msaaSamples_ = 0;
  GLint maxSamples_ = 0;  // 0 until asked
  ShadowCascades cascades_;
  Vec4 cascadeRects_[ShadowCascades::kMax];  // atlas uv rectangle of each cascade (x0, y0, x1, y1)
  std::vector<Visible> visible_;
  std::vector<Visible> transparent_;
  std::vector<Visible> overlay_;
  std::vector<Visible> casters_;  // shadow casters of the current view
  GlInstanceStream instances_;
  std::vector<DrawRecord> opaqueDraws_, transparentDraws_, overlayDraws_;
  std::vector<ShadowRecord> shadowDraws_;
  std::vector<std::pair<InstanceKey, int>> keyed_;  // candidates for merging, sorted by key
  std::vector<int> runStart_, runEnd_;              // per list entry: its run in keyed_
  // The local-light grid: kGridCells a side of kGridCellSize metres, centred on the camera.
  static constexpr int kGridCells = 128;
  static constexpr float kGridCellSize = 8.0f;
  static constexpr int kMaxGridLights = 8;      // per cell
  static constexpr int kMaxLocalLights = 4096;  // per view
  GLuint gridTex_ = 0, lightDataTex_ = 0;
  int gridSlots_ = 0;  // texels per cell (4 lights each), 0 = no local lights
  int gridTexWidth_ = 0, lightDataRows_ = 0;
  Vec4 gridParams_{0.0f};
  std::vector<uint8_t> cellCounts_;
  std::vector<float> cellWeights_;
  std::vector<uint16_t> cellLights_;
  std::vector<uint16_t> gridTexels_;
  std::vector<Vec4> lightTexels_;
  std::vector<uint64_t> released_;
};

}  // namespace eng::gl
