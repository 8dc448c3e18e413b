#pragma once
// Shader programs of the window's renderer (OpenGL ES 3). Built when the renderer starts, on the
// main thread with its GL context current. A program the driver refuses throws with the driver's
// log.
#include <GLES3/gl3.h>

#include <string>

namespace engine::platform {

// A linked GLSL ES 3.00 program. The sources start after the "#version" line, so a variant is
// the same text with a few "#define"s put in front.
class GLProgram {
 public:
  GLProgram() = default;
  // Throws std::runtime_error with the compiler's log when the driver refuses the sources.
  GLProgram(const std::string& name, const std::string& defines, const char* vertexSource,
            const char* fragmentSource);
  ~GLProgram();
  GLProgram(GLProgram&& other) noexcept;
  GLProgram& operator=(GLProgram&& other) noexcept;
  GLProgram(const GLProgram&) = delete;
  GLProgram& operator=(const GLProgram&) = delete;

  GLuint id() const { return id_; }
  // -1 when the program has no such uniform (the driver may drop unused ones).
  GLint uniform(const char* name) const { return glGetUniformLocation(id_, name); }

 private:
  GLuint id_ = 0;
};

}  // namespace engine::platform
