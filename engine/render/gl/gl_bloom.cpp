/*
 * Redirects a camera's drawing into an offscreen floating-point buffer and then adds a blurred
 * glow while copying it out. init() has to succeed first; each frame then goes through
 * beginScene(), the caller's drawing, and finish(). The scene buffer and the two half-size buffers
 * are created together and replaced together when the size changes. Every step, including
 * destruction of live buffers, needs the GL context to be current.
 */
#include "engine/render/gl/gl_bloom.h"

#include <algorithm>

#include "engine/render/gl/gl_shader_sources.h"

namespace eng::gl {

namespace {
GLuint makeColorTexture(int w, int h) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  // Half floats keep colours brighter than 1 for the bright pass to find.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA16F, w, h, 0, GL_RGBA, GL_HALF_FLOAT, nullptr);
  // The default minifying filter expects mipmaps, which this texture lacks, so it would be
  // incomplete without this line. Linear filtering also smooths the half-size result when it is
  // enlarged.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  // Clamping stops the blur from pulling in colour from the opposite edge of the picture.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}
}  // namespace

GlBloom::~GlBloom() {
  destroy();
}

bool GlBloom::init() {
  return bright_.build("bloom bright pass", kFullscreenVertex, kBrightPassFragment) &&
         blur_.build("bloom blur", kFullscreenVertex, kBlurFragment) &&
         composite_.build("bloom composite", kFullscreenVertex, kCompositeFragment);
}

void GlBloom::destroy() {
  if (sceneFbo_) glDeleteFramebuffers(1, &sceneFbo_);
  if (sceneTex_) glDeleteTextures(1, &sceneTex_);
  if (sceneDepth_) glDeleteRenderbuffers(1, &sceneDepth_);
  for (int i = 0; i < 2; ++i) {
    if (halfFbo_[i]) glDeleteFramebuffers(1, &halfFbo_[i]);
    if (halfTex_[i]) glDeleteTextures(1, &halfTex_[i]);
    halfFbo_[i] = halfTex_[i] = 0;
  }
  // Zeroed names make a second call harmless, and the zeroed size makes the next beginScene()
  // build new buffers.
  sceneFbo_ = sceneTex_ = sceneDepth_ = 0;
  width_ = height_ = 0;
}

void GlBloom::resize(int w, int h) {
  destroy();
  width_ = w;
  height_ = h;
  sceneTex_ = makeColorTexture(w, h);
  glGenRenderbuffers(1, &sceneDepth_);
  glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &sceneFbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneTex_, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth_);
  // The floor of 1 keeps a target one pixel wide or high from asking for an empty texture.
  const int hw = std::max(1, w / 2), hh = std::max(1, h / 2);
  for (int i = 0; i < 2; ++i) {
    halfTex_[i] = makeColorTexture(hw, hh);
    glGenFramebuffers(1, &halfFbo_[i]);
    glBindFramebuffer(GL_FRAMEBUFFER, halfFbo_[i]);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, halfTex_[i], 0);
  }
}

void GlBloom::beginScene(int w, int h) {
  // Any change of size reallocates, smaller as well as larger. The scene framebuffer is bound
  // afterwards because resize() leaves a half-size one bound.
  if (w != width_ || h != height_) resize(w, h);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo_);
  glViewport(0, 0, w, h);
}

void GlBloom::finish(GLuint destination, int x, int y, int w, int h, const BloomSettings& s,
                     GLuint emptyVao) {
  const int hw = std::max(1, width_ / 2), hh = std::max(1, height_ / 2);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);
  glDepthMask(GL_FALSE);
  glBindVertexArray(emptyVao);
  glActiveTexture(GL_TEXTURE0);

  glBindFramebuffer(GL_FRAMEBUFFER, halfFbo_[0]);
  glViewport(0, 0, hw, hh);
  bright_.use();
  bright_.set("uSource", 0);
  bright_.set("uThreshold", s.threshold);
  glBindTexture(GL_TEXTURE_2D, sceneTex_);
  glDrawArrays(GL_TRIANGLES, 0, 3);

  blur_.use();
  blur_.set("uSource", 0);
  // Each pass blurs sideways from buffer 0 into 1, then vertically back into 0, since a texture
  // must not be read while it is being drawn to. The result thus always ends in buffer 0, where
  // the composite reads it. The step is one texel: 1/960 across for a scene 1920 wide.
  for (int pass = 0; pass < 2; ++pass) {
    glBindFramebuffer(GL_FRAMEBUFFER, halfFbo_[1]);
    blur_.set("uStep", Vec2(1.0f / hw, 0.0f));
    glBindTexture(GL_TEXTURE_2D, halfTex_[0]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glBindFramebuffer(GL_FRAMEBUFFER, halfFbo_[0]);
    blur_.set("uStep", Vec2(0.0f, 1.0f / hh));
    glBindTexture(GL_TEXTURE_2D, halfTex_[1]);
    glDrawArrays(GL_TRIANGLES, 0, 3);
  }

  glBindFramebuffer(GL_FRAMEBUFFER, destination);
  glViewport(x, y, w, h);
  composite_.use();
  composite_.set("uScene", 0);
  composite_.set("uBloom", 1);
  composite_.set("uIntensity", s.intensity);
  glBindTexture(GL_TEXTURE_2D, sceneTex_);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, halfTex_[0]);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glActiveTexture(GL_TEXTURE0);
  // Depth writes come back on, as a later depth clear would otherwise do nothing. Depth test,
  // blending, culling and scissor stay off, so the next drawing code sets what it needs.
  glDepthMask(GL_TRUE);
}

}  // namespace eng::gl
