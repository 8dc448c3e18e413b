/*
 * Compiles a vertex and a fragment shader from text, links them into one program and owns its id.
 * A failed stage or link releases what was created so far and throws with the driver's log. An id
 * of 0 means no program, which is how moved-from objects skip deletion.
 */
#include "engine/platform/GLProgram.h"

#include <stdexcept>
#include <utility>

namespace engine::platform {

namespace {

std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // GL's length counts the terminating NUL and is 0 when there is no log; the minimum of 1 keeps a
  // valid buffer.
  std::string log(static_cast<size_t>(std::max(length, 1)), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  return log;
}

GLuint Compile(const std::string& name, GLenum stage, const std::string& defines,
               const char* body) {
  // The version line has to come first in the source. The defines run straight into the body, so a
  // non-empty set must end with a newline.
  std::string source = "#version 300 es\n" + defines + body;
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    std::string log = InfoLog(shader, false);
    glDeleteShader(shader);
    throw std::runtime_error("shader \"" + name + "\" (" +
                             (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                             ") does not compile: " + log);
  }
  return shader;
}

}  // namespace

GLProgram::GLProgram(const std::string& name, const std::string& defines, const char* vertexSource,
                     const char* fragmentSource) {
  GLuint vs = Compile(name, GL_VERTEX_SHADER, defines, vertexSource);
  GLuint fs = 0;
  try {
    fs = Compile(name, GL_FRAGMENT_SHADER, defines, fragmentSource);
  } catch (...) {
    // The destructor does not run when a constructor throws, so the vertex shader is released by
    // hand here, as is the program after a failed link.
    glDeleteShader(vs);
    throw;
  }
  id_ = glCreateProgram();
  glAttachShader(id_, vs);
  glAttachShader(id_, fs);
  glLinkProgram(id_);
  // Attached shaders are only flagged for deletion; GL frees them when the program goes.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    std::string log = InfoLog(id_, true);
    glDeleteProgram(id_);
    id_ = 0;
    throw std::runtime_error("shader \"" + name + "\" does not link: " + log);
  }
}

GLProgram::~GLProgram() {
  if (id_) glDeleteProgram(id_);
}

GLProgram::GLProgram(GLProgram&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

GLProgram& GLProgram::operator=(GLProgram&& other) noexcept {
  if (this != &other) {
    // The old program is deleted before its id is overwritten; the self-check keeps a self-move
    // from deleting its own.
    if (id_) glDeleteProgram(id_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

}  // namespace engine::platform
