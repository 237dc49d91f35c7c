// GL program building for the renderer's passes (see shader.h).
#include "platform/render/shader.h"

#include <stdexcept>
#include <vector>

namespace platform::render {

namespace {
// Builds GL programs from two shader bodies. Build compiles each body through Compile, which puts
// Header's version lines in front, then links both and stores the result in program_. The calls
// need a current GL context, and Header picks the GLSL dialect from it. A compile or link failure
// throws with the driver's log.
GLuint Compile(GLenum stage, const std::string& body) {
    std::string src = std::string(Shader::Header()) + body;
    GLuint s = glCreateShader(stage);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        // One extra zeroed byte keeps the log a terminated string even when the driver reports
        // length 0.
        std::vector<char> log(size_t(len) + 1, '\0');
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader compile failed: ") + log.data());
    }
    return s;
}
}  // namespace

// The bodies are the same for both: only the version line and ES's default precisions differ,
// chosen by the context actually current.
const char* Shader::Header() {
    const GLubyte* v = glGetString(GL_VERSION);
    // rfind with position 0 is a prefix test: "OpenGL ES 3.2" matches, "4.6.0" does not.
    bool es = v && std::string(reinterpret_cast<const char*>(v)).rfind("OpenGL ES", 0) == 0;
    return es ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                "precision highp sampler2DShadow;\n"
              : "#version 330 core\n";
}

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

void Shader::Build(const std::string& vertexBody, const std::string& fragmentBody) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexBody);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentBody);
    GLuint prog = glCreateProgram();
    glAttachShader(prog, vs);
    glAttachShader(prog, fs);
    glLinkProgram(prog);
    // A shader still attached is only marked for deletion, and goes when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(prog, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(prog, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(size_t(len) + 1, '\0');
        glGetProgramInfoLog(prog, len, nullptr, log.data());
        glDeleteProgram(prog);
        throw std::runtime_error(std::string("shader link failed: ") + log.data());
    }
    // The old program is dropped only after the new one has linked, so a failed rebuild leaves the
    // previous one in use. Uniform locations must be looked up again after a rebuild.
    if (program_) glDeleteProgram(program_);
    program_ = prog;
}

}  // namespace platform::render
