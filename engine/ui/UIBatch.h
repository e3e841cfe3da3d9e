// Internal to engine/ui: the CPU side of UI drawing. Graphics append triangles in screen points; the
// renderer (UIRenderer.cpp) uploads textures and draws the batch with GLES3. No GL type appears here.
#pragma once

#include "engine/core/Math.h"

#include <cstdint>
#include <vector>

// Pixels for the GPU, uploaded on first draw in a GL context. One channel (a font atlas, used as
// coverage) or four (RGBA8). Row 0 is the bottom row.
struct UITexture {
    int width = 0;
    int height = 0;
    int channels = 4;
    std::vector<uint8_t> pixels;
    // GPU cache, filled in by the renderer on first draw.
    mutable unsigned glId = 0;          // 0 until uploaded
    mutable uint64_t glGeneration = 0;  // the renderer's context generation it was uploaded for
    // No other texture of the run has this number (an address may be reused). The pixels are set before
    // the first draw and never change, so it stands for what the texture shows.
    uint64_t serial = NewSerial();
    ~UITexture();

private:
    static uint64_t NewSerial() {
        static uint64_t next = 0;
        return ++next;
    }
};

struct UIVertex {
    float x, y;  // screen points
    float u, v;
    uint32_t rgba;  // r in the lowest byte
};

class UIBatch {
public:
    struct Command {
        const UITexture* texture;  // nullptr: plain colour (the renderer's white texture)
        uint32_t firstIndex;
        uint32_t indexCount;
    };

    void Clear() {
        vertices.clear();
        indices.clear();
        commands.clear();
    }
    // Quad with corners in order bottom-left, bottom-right, top-right, top-left.
    void AddQuad(const UITexture* texture, const Vector2 (&pos)[4], const Vector2 (&uv)[4], const Color& color);
    // Triangle fan around point 0.
    void AddFan(const UITexture* texture, const std::vector<Vector2>& pos, const std::vector<Vector2>& uv, const Color& color);

    static uint32_t Pack(const Color& c);
    // How many texels one pixel steps over, at most, across the command's triangles when a screen point
    // is `pixelsPerPoint` pixels (the larger of the two directions, as GL picks a mipmap level by).
    // 0 for plain colour and for commands that cover no pixels.
    float TexelsPerPixel(const Command& command, Vector2 pixelsPerPoint) const;

    std::vector<UIVertex> vertices;
    std::vector<uint32_t> indices;
    std::vector<Command> commands;

private:
    void Extend(const UITexture* texture, uint32_t count);
};

// Draws a batch into the current GL context's viewport, `screen` points wide and high. Returns false
// (and draws nothing) when no GL context is current.
bool DrawUIBatch(const UIBatch& batch, Vector2 screen);
// The same for the screen overlay, which mostly stays the same from frame to frame. A batch equal to the
// one drawn the frame before (vertices, indices, textures) is drawn once into a picture of its own,
// which is then laid over the view with a few rectangles for as long as the batch stays equal. Any
// change draws the batch directly again, in the same frame.
bool DrawUIOverlay(const UIBatch& batch, Vector2 screen);
// Frames whose overlay came from its kept picture so far.
int UIOverlayFramesFromCache();
// Draws a batch whose positions `toClip` takes to clip space (a world canvas: its plane through the
// camera). With `depthTest` it is hidden behind what the 3D pass drew nearer, without writing depth.
bool DrawUIBatch(const UIBatch& batch, const Matrix4x4& toClip, bool depthTest);
// Releases a texture's GL object if its context is still current.
void ReleaseUITexture(const UITexture& texture);
