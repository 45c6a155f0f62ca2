// Shader programs for the GL renderer. Sources are written once in the subset GLSL 3.30
// core and GLSL ES 3.00 share; the dialect only picks the first lines, so the same
// renderer can draw on OpenGL ES 3.0 devices.
#pragma once

#include <string>

enum class ShaderDialect { GL330Core, GLES300 };

// "#version 330 core", or "#version 300 es" with default precisions.
std::string ShaderPrelude(ShaderDialect dialect);

// Compiles and links; 0 and `error` (with the stage and the driver's log) on failure.
unsigned CompileProgram(ShaderDialect dialect, const char* name, const char* vertexSource,
                        const char* fragmentSource, std::string& error);
