// GL headers and small helpers for the engine's drawing .cpp files (render, UI); never include from game code.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <string>

namespace gl {
// Compiles and links a program; logs the driver's message and returns 0 on failure.
GLuint BuildProgram(const char* name, const char* vertexSource, const char* fragmentSource);
// Logs pending GL errors with a context label (debug aid, cheap when there are none).
void CheckErrors(const char* where);
// Uploads pixels into the bound 2D texture as RGBA8 with its whole mip chain, each level the 2x2 average
// of the one above, made here: glGenerateMipmap would run a blit shader, which the CPU rasterizer has to
// compile first (half the start-up's work). `channels` 4: RGBA; 1: a coverage map, uploaded as white
// with the coverage as alpha.
void UploadWithMipmaps(const uint8_t* pixels, int width, int height, int channels);
}  // namespace gl
