#pragma once
// The bloom post effect: the camera draws into a floating-point buffer, bright parts are
// extracted at half size, blurred, and added back while copying to the destination.
#include <epoxy/gl.h>

#include "engine/render/gl/gl_program.h"
#include "engine/render/render_types.h"

namespace eng::gl {

class GlBloom {
 public:
  ~GlBloom();
  bool init();
  // Makes the scene buffer at least this size and binds it for drawing.
  void beginScene(int width, int height);
  GLuint sceneFramebuffer() const { return sceneFbo_; }
  // Bright pass, blur, and composite into `destination` at the pixel rectangle given.
  void finish(GLuint destination, int x, int y, int width, int height, const BloomSettings& s,
              GLuint emptyVao);

 private:
  void resize(int width, int height);
  void destroy();

  GlProgram bright_;
  GlProgram blur_;
  GlProgram composite_;
  GLuint sceneFbo_ = 0, sceneTex_ = 0, sceneDepth_ = 0;
  GLuint halfFbo_[2] = {0, 0}, halfTex_[2] = {0, 0};
  int width_ = 0, height_ = 0;
};

}  // namespace eng::gl
