#include "engine/render/Texture.h"

#include <stb_image.h>

#include "engine/core/AssetPaths.h"
#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/render/Display.h"
#include "engine/render/GlInternal.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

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
    ++_version;
}

namespace {
// One mip level from the one above: each texel the rounded average of a 2x2 block. An odd size's last
// row or column is left out, as halving rounds down; a size of 1 repeats its one row or column.
template <size_t N>
void HalveLevel(const uint8_t* src, int w, int h, uint8_t* out, int nw, int nh) {
    for (int y = 0; y < nh; ++y) {
        const uint8_t* row0 = src + size_t(std::min(2 * y, h - 1)) * size_t(w) * N;
        const uint8_t* row1 = src + size_t(std::min(2 * y + 1, h - 1)) * size_t(w) * N;
        uint8_t* dst = out + size_t(y) * size_t(nw) * N;
        // Every column but the last has its right neighbour; the last may not (a width of 1).
        auto texel = [&](size_t x, size_t x0, size_t x1) {
            for (size_t c = 0; c < N; ++c)
                dst[x * N + c] = uint8_t((row0[x0 * N + c] + row0[x1 * N + c] + row1[x0 * N + c] + row1[x1 * N + c] + 2) / 4);
        };
        const size_t last = size_t(nw) - 1;
        for (size_t x = 0; x < last; ++x) texel(x, 2 * x, 2 * x + 1);
        texel(last, 2 * last, std::min(2 * last + 1, size_t(w) - 1));
    }
}
}  // namespace

namespace gl {
void UploadWithMipmaps(const uint8_t* pixels, int width, int height, int channels) {
    const size_t n = channels == 1 ? 1 : 4;
    GLint alignment = 4;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // The buffers are made once at the largest size each takes and never cleared: every byte is written
    // before it is read (a 1024² text atlas made them zero-fill 5 MB per upload).
    std::unique_ptr<uint32_t[]> white;
    if (n == 1) white = std::make_unique_for_overwrite<uint32_t[]>(size_t(width) * size_t(height));
    auto upload = [&](int mip, const uint8_t* data, int w, int h) {
        if (n == 1) {
            // White with the coverage as alpha: one 32-bit store a texel, R, G, B, A in memory order.
            constexpr bool kLittle = std::endian::native == std::endian::little;
            constexpr uint32_t kWhite = kLittle ? 0x00FFFFFFu : 0xFFFFFF00u;
            constexpr int kAlphaShift = kLittle ? 24 : 0;
            const size_t texels = size_t(w) * size_t(h);
            uint32_t* out = white.get();
            size_t i = 0;
            for (; i + 8 <= texels; i += 8)  // eight a turn: the loop's own count and test were half the work
                for (size_t k = 0; k < 8; ++k) out[i + k] = kWhite | uint32_t(data[i + k]) << kAlphaShift;
            for (; i < texels; ++i) out[i] = kWhite | uint32_t(data[i]) << kAlphaShift;
            data = reinterpret_cast<const uint8_t*>(out);
        }
        glTexImage2D(GL_TEXTURE_2D, mip, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, data);
    };
    upload(0, pixels, width, height);
    const size_t firstLevel = size_t(std::max(1, width / 2)) * size_t(std::max(1, height / 2)) * n;
    std::unique_ptr<uint8_t[]> above = std::make_unique_for_overwrite<uint8_t[]>(firstLevel);
    std::unique_ptr<uint8_t[]> level = std::make_unique_for_overwrite<uint8_t[]>(firstLevel);
    const uint8_t* src = pixels;
    int w = width, h = height;
    for (int mip = 1; w > 1 || h > 1; ++mip) {
        const int nw = std::max(1, w / 2), nh = std::max(1, h / 2);
        if (n == 1)
            HalveLevel<1>(src, w, h, level.get(), nw, nh);
        else
            HalveLevel<4>(src, w, h, level.get(), nw, nh);
        upload(mip, level.get(), nw, nh);
        above.swap(level);
        src = above.get();
        w = nw;
        h = nh;
    }
    glPixelStorei(GL_UNPACK_ALIGNMENT, alignment);
}
}  // namespace gl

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
        gl::UploadWithMipmaps(_pixels.data(), _width, _height, 4);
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
    // Its pixels, and the driver's copy with its mip levels once it is drawn.
    Assets::RegisterSizer<Texture>([](const Texture& t) { return t.pixels().size() * 7 / 3; });
}
