#pragma once
#include <GLES3/gl3.h>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {

/// A linked GLSL ES 3.00 program. Needs a current GL context for its whole life.
class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    /// Compiles and links; on failure returns false and sets `error` to the compiler's words.
    bool build(std::string_view name, const std::string& vertexSource, const std::string& fragmentSource,
               std::string& error);
    /// The GL program name (0 before a successful build).
    GLuint id() const { return program_; }
    /// Makes it the current program.
    void use() const { glUseProgram(program_); }
    /// Location of a uniform (-1 when the linker dropped it).
    GLint uniform(const char* name);

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

} // namespace engine
