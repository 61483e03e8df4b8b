#pragma once
// The OpenGL 3.3 core renderer: forward shading with up to kMaxLightsPerDraw lights per object,
// cascaded shadow maps (1, 2 or 4) for the sun, exponential or linear fog, gradient or panoramic
// sky, optional bloom per camera, render targets, and the 2D interface pass.
#include <epoxy/gl.h>

#include <vector>

#include "engine/render/camera_math.h"
#include "engine/render/gl/gl_bloom.h"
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
  void setViewUniforms(const RenderCamera& cam, const Mat4& viewProj, const RenderEnvironment& env,
                       bool shadows);
  void drawItem(const DrawItem& item, const Bounds& bounds, const ViewState& vs);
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
  std::vector<uint64_t> released_;
};

}  // namespace eng::gl
