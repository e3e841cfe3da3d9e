// A 2D texture asset: a PNG under assets/ ("textures/Stripes" reads assets/textures/Stripes.png).
// Pixels are decoded on load; the GL texture is made on first use in a draw.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"

enum class TextureWrap { Repeat, Clamp };

class Texture {
public:
    Texture() = default;
    // RGBA8 pixels, top row first (as in the image file).
    Texture(int width, int height, std::vector<uint8_t> rgba, std::string name = {});
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return _width; }
    int height() const { return _height; }
    const std::vector<uint8_t>& pixels() const { return _pixels; }
    const std::string& name() const { return _name; }
    TextureWrap wrap = TextureWrap::Repeat;
    bool filterLinear = true;

    // Replaces the pixels (the GL copy is refreshed on next use).
    void SetPixels(int width, int height, std::vector<uint8_t> rgba);
    // Increases with every change of the pixels.
    uint64_t version() const { return _version; }
    // The GL texture name for the current context, uploading on first use; 0 without a display.
    unsigned GlHandle();

    // Decodes a PNG file; nothing (and one log line) when it is missing or damaged.
    static std::shared_ptr<Texture> LoadPng(const std::string& filePath, const std::string& name);
    // Registers the asset loader for Texture with Assets.
    static void RegisterLoader();

private:
    int _width = 0, _height = 0;
    std::vector<uint8_t> _pixels;
    std::string _name;
    unsigned _handle = 0;
    uint32_t _generation = 0;
    uint64_t _version = 0;
    bool _dirty = true;
    bool _wrapRepeatUploaded = true;
};
