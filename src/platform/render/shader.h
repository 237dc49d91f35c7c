// A compiled GL program from vertex and fragment bodies written in the GLSL subset shared by
// 330 core and 300 es; the version header is prepended here. Used by the scene and overlay passes.
#pragma once
#include <string>

#include "platform/render/gl.h"

namespace platform::render {

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Throws std::runtime_error with the driver's log when compiling or linking fails.
    void Build(const std::string& vertexBody, const std::string& fragmentBody);
    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name) const { return glGetUniformLocation(program_, name); }
    GLuint Id() const { return program_; }

    // The version header for the current context: 330 core, or 300 es on an ES context.
    static const char* Header();

private:
    GLuint program_ = 0;
};

}  // namespace platform::render
