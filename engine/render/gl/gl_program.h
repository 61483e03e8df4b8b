#pragma once
// A linked GLSL program with cached uniform locations.
#include <epoxy/gl.h>

#include <string>
#include <unordered_map>

#include "engine/math/types.h"

namespace eng::gl {

class GlProgram {
 public:
  GlProgram() = default;
  ~GlProgram();
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;

  // Compiles and links; false (with the compiler's log in the engine log) on failure.
  bool build(const char* name, const char* vertexSource, const char* fragmentSource);
  bool valid() const { return id_ != 0; }
  void use() const { glUseProgram(id_); }
  // -1 when the program has no such (active) uniform. Looked up once per name.
  GLint location(const char* uniform);

  void set(const char* u, int v) { glUniform1i(location(u), v); }
  void set(const char* u, float v) { glUniform1f(location(u), v); }
  void set(const char* u, Vec2 v) { glUniform2f(location(u), v.x, v.y); }
  void set(const char* u, Vec3 v) { glUniform3f(location(u), v.x, v.y, v.z); }
  void set(const char* u, Vec4 v) { glUniform4f(location(u), v.x, v.y, v.z, v.w); }
  void set(const char* u, const Mat4& m);

 private:
  GLuint id_ = 0;
  std::string name_;
  std::unordered_map<const char*, GLint> locations_;  // keyed by the literal's address
};

}  // namespace eng::gl
