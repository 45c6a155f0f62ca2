/*
 * Turns a pair of GLSL sources into a linked GL program. CompileProgram puts the dialect's prelude
 * before each source, compiles the two stages through Compile and links them, stopping at the
 * first step that fails. Failure comes back as 0 with the driver's log in the error string, and
 * the GL objects made on the way are deleted. A GL context must be current on the calling thread.
 */
#include "platform/render/GLShader.h"

#include <vector>

#include "platform/render/GLApi.h"

std::string ShaderPrelude(ShaderDialect dialect) {
    // GLSL ES gives fragment shaders no default float precision, so one has to be declared before
    // the shared source declares any floats.
    if (dialect == ShaderDialect::GLES300)
        return "#version 300 es\nprecision highp float;\nprecision mediump sampler2D;\n";
    return "#version 330 core\n";
}

namespace {

GLuint Compile(GLenum stage, const std::string& source, const char* name, std::string& error) {
    GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok == GL_TRUE) return shader;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one zeroed byte is kept, so the buffer reads as an empty string when the driver has
    // no log.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("shader \"") + name + "\" (" + (stage == GL_VERTEX_SHADER ? "vertex" : "fragment") +
            ") does not compile: " + log.data();
    glDeleteShader(shader);
    return 0;
}

}  // namespace

unsigned CompileProgram(ShaderDialect dialect, const char* name, const char* vertexSource,
                        const char* fragmentSource, std::string& error) {
    // The prelude goes in front because the #version directive must precede everything but
    // comments and white space.
    const std::string prelude = ShaderPrelude(dialect);
    GLuint vs = Compile(GL_VERTEX_SHADER, prelude + vertexSource, name, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, prelude + fragmentSource, name, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it once the program itself goes, so the
    // caller has just the program to delete.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok == GL_TRUE) return program;
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("shader \"") + name + "\" does not link: " + log.data();
    glDeleteProgram(program);
    return 0;
}
