// GL headers and small helpers for the render module's .cpp files only (never include from game code).
#pragma once

#include <GLES3/gl3.h>

#include <string>

namespace gl {
// Compiles and links a program; logs the driver's message and returns 0 on failure.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource);
// Logs pending GL errors with a context label (debug aid, cheap when there are none).
void CheckErrors(const char* where);
}  // namespace gl
