/*
 * Turns a pair of GLSL sources into a linked program and feeds its uniforms. build() stores the
 * program id after both stages compile and the link succeeds, so a failed build leaves the
 * previous id alone. The setters go through location() and write to whichever program is current,
 * so use() has to come before them.
 */
#include "engine/render/gl/gl_program.h"

#include <glm/gtc/type_ptr.hpp>
#include <vector>

#include "engine/core/log.h"

namespace eng::gl {

namespace {
GLuint compile(const std::string& program, GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // A shader without a log may report length 0; one zeroed byte still makes log.data() an empty
    // C string.
    std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
    glGetShaderInfoLog(s, len, nullptr, log.data());
    Log::error("Renderer: " + program + (type == GL_VERTEX_SHADER ? " vertex" : " fragment") +
               " shader does not compile: " + log.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}
}  // namespace

GlProgram::~GlProgram() {
  if (id_) glDeleteProgram(id_);
}

bool GlProgram::build(const char* name, const char* vs, const char* fs) {
  name_ = name;
  GLuint v = compile(name_, GL_VERTEX_SHADER, vs);
  GLuint f = compile(name_, GL_FRAGMENT_SHADER, fs);
  if (!v || !f) {
    // compile() returns 0 on failure, so at most one stage is left to free here.
    if (v) glDeleteShader(v);
    if (f) glDeleteShader(f);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, v);
  glAttachShader(p, f);
  glLinkProgram(p);
  // While attached, the shaders are just marked for deletion; they go away with the program.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> log(static_cast<size_t>(std::max(len, 1)));
    glGetProgramInfoLog(p, len, nullptr, log.data());
    Log::error("Renderer: " + name_ + " program does not link: " + log.data());
    glDeleteProgram(p);
    return false;
  }
  id_ = p;
  return true;
}

// A miss is cached too, as -1, which the glUniform calls silently ignore.
GLint GlProgram::location(const char* uniform) {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, uniform);
  locations_.emplace(uniform, loc);
  return loc;
}

void GlProgram::set(const char* u, const Mat4& m) {
  glUniformMatrix4fv(location(u), 1, GL_FALSE, glm::value_ptr(m));
}

}  // namespace eng::gl
