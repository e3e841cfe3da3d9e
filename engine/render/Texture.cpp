#include "engine/render/Texture.h"

#include <stb_image.h>

#include "engine/core/AssetPaths.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Display.h"
#include "engine/render/GlInternal.h"

Texture::Texture(int width, int height, std::vector<uint8_t> rgba, std::string name) : _name(std::move(name)) {
    SetPixels(width, height, std::move(rgba));
}

Texture::~Texture() {
    // A handle of an older context died with that context.
    if (_handle && _generation == Display::ContextGeneration() && Display::IsOpen()) {
        GLuint h = _handle;
        glDeleteTextures(1, &h);
    }
}

void Texture::SetPixels(int width, int height, std::vector<uint8_t> rgba) {
    if (width <= 0 || height <= 0 || rgba.size() != size_t(width) * size_t(height) * 4) {
        Debug::LogError("Texture \"" + _name + "\": pixel data does not match " + std::to_string(width) + "x" +
                        std::to_string(height) + "; keeping the old pixels");
        return;
    }
    _width = width;
    _height = height;
    _pixels = std::move(rgba);
    _dirty = true;
}

unsigned Texture::GlHandle() {
    if (!Display::IsOpen() || _pixels.empty()) return 0;
    if (_generation != Display::ContextGeneration()) {
        _handle = 0;
        _dirty = true;
    }
    bool repeat = wrap == TextureWrap::Repeat;
    if (!_dirty && _handle && repeat == _wrapRepeatUploaded) return _handle;
    if (!_handle) {
        GLuint h = 0;
        glGenTextures(1, &h);
        _handle = h;
        _generation = Display::ContextGeneration();
    }
    glBindTexture(GL_TEXTURE_2D, _handle);
    if (_dirty) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, _width, _height, 0, GL_RGBA, GL_UNSIGNED_BYTE, _pixels.data());
        glGenerateMipmap(GL_TEXTURE_2D);
    }
    GLint wrapMode = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapMode);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filterLinear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filterLinear ? GL_LINEAR : GL_NEAREST);
    _wrapRepeatUploaded = repeat;
    _dirty = false;
    return _handle;
}

std::shared_ptr<Texture> Texture::LoadPng(const std::string& filePath, const std::string& name) {
    auto bytes = Resources::ReadFile(filePath);
    if (!bytes) {
        Debug::LogError("Texture \"" + name + "\": no file " + filePath);
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* data =
        stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes->data()), int(bytes->size()), &w, &h, &channels, 4);
    if (!data) {
        Debug::LogError("Texture \"" + name + "\": " + filePath + " is not a readable PNG (" + stbi_failure_reason() + ")");
        return nullptr;
    }
    std::vector<uint8_t> rgba(data, data + size_t(w) * size_t(h) * 4);
    stbi_image_free(data);
    return std::make_shared<Texture>(w, h, std::move(rgba), name);
}

void Texture::RegisterLoader() {
    Assets::RegisterLoader<Texture>(
        [](const std::string& path) -> std::shared_ptr<Texture> {
            std::optional<std::filesystem::path> file = AssetPaths::Resolve(path, ".png");
            if (!file) {
                Debug::LogError("Texture \"" + path + "\": paths may not leave assets/");
                return nullptr;
            }
            return LoadPng(file->string(), path);
        });
}
