// Sprites: PNG files (decoded with stb_image, or taken already decoded from the build's sprite pack), and
// the built-in procedural shapes (plain white, a rounded rect for panels and buttons, a circle and a ring
// for joysticks).
#include "engine/core/Log.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Resources.h"
#include "engine/ui/UIBatch.h"
#include "engine/ui/UI.h"
#include "engine/json/JsonText.h"
#include "engine/ui/SpritePack.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <map>

UITexture::~UITexture() { ReleaseUITexture(*this); }

Sprite::Sprite(int width, int height, std::vector<uint8_t> rgba, std::string name)
    : _texture(std::make_shared<UITexture>()), _name(std::move(name)) {
    _texture->width = width;
    _texture->height = height;
    _texture->channels = 4;
    _texture->pixels = std::move(rgba);
}

Sprite::~Sprite() = default;

int Sprite::width() const { return _texture->width; }
int Sprite::height() const { return _texture->height; }

Color Sprite::PixelAt(int x, int y) const {
    const UITexture& t = *_texture;
    if (x < 0 || y < 0 || x >= t.width || y >= t.height) return Color::Clear();
    const uint8_t* p = &t.pixels[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
}

namespace {
// White with an anti-aliased alpha from a signed distance (negative inside), one pixel of ramp. The
// shapes are mirror-symmetric about both middle lines of the square, so one quarter is worked out and
// copied to the other three: pixel centres mirror exactly (x + 0.5 and size − x − 0.5 are exact in a
// float), so each copy is the value its own pixel would have given.
template <class Distance>
std::vector<uint8_t> Shape(int size, const Distance& distance) {
    std::vector<uint8_t> px(size_t(size) * size_t(size) * 4, 255);
    const int half = (size + 1) / 2;
    auto at = [&](int x, int y) -> uint8_t& { return px[(size_t(y) * size_t(size) + size_t(x)) * 4 + 3]; };
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x) {
            float d = distance(float(x) + 0.5f, float(y) + 0.5f);
            float a = Mathf::Clamp01(0.5f - d);
            const uint8_t alpha = static_cast<uint8_t>(std::lround(a * 255));
            at(x, y) = at(size - 1 - x, y) = at(x, size - 1 - y) = at(size - 1 - x, size - 1 - y) = alpha;
        }
    return px;
}

std::shared_ptr<Sprite> MakeBuiltin(std::string_view name) {
    if (name == "White") return std::make_shared<Sprite>(4, 4, std::vector<uint8_t>(64, 255), "builtin/White");
    if (name == "RoundedRect") {
        // 64 × 64 with a 24 px corner radius, drawn as nine slices so corners stay round at any size.
        static constexpr int kSize = 64;
        static constexpr float kRadius = 24;
        auto sprite = std::make_shared<Sprite>(kSize, kSize, Shape(kSize, [](float x, float y) {
            float cx = std::clamp(x, kRadius, kSize - kRadius), cy = std::clamp(y, kRadius, kSize - kRadius);
            return std::hypot(x - cx, y - cy) - kRadius;
        }), "builtin/RoundedRect");
        sprite->border = {kRadius, kRadius, kRadius, kRadius};
        return sprite;
    }
    // Filtering spreads a shape's edge: by a texel drawn at its own size, by four from a quarter of it
    // (images drawn smaller than that are drawn whole). The round band leaves room for that inwards; the
    // outer edge is near the sprite's border, where a texel of room reaches past it.
    static constexpr float kBandMargin = 6;
    if (name == "Circle") {
        static constexpr int kSize = 128;
        auto sprite = std::make_shared<Sprite>(kSize, kSize, Shape(kSize, [](float x, float y) {
            return std::hypot(x - kSize * 0.5f, y - kSize * 0.5f) - (kSize * 0.5f - 1);
        }), "builtin/Circle");
        sprite->roundBand = {0, (kSize * 0.5f - 1 + 0.5f + 1.5f) / kSize};  // alpha ends half a texel out
        return sprite;
    }
    if (name == "Ring") {
        static constexpr int kSize = 128;
        static constexpr float kThickness = 8;
        static constexpr float kOuter = kSize * 0.5f - 1;
        auto sprite = std::make_shared<Sprite>(kSize, kSize, Shape(kSize, [](float x, float y) {
            float r = std::hypot(x - kSize * 0.5f, y - kSize * 0.5f);
            return std::max(r - kOuter, (kOuter - kThickness) - r);
        }), "builtin/Ring");
        // Alpha starts and ends half a texel past the edges.
        sprite->roundBand = {(kOuter - kThickness - 0.5f - kBandMargin) / kSize, (kOuter + 0.5f + 1.5f) / kSize};
        return sprite;
    }
    return nullptr;
}
}  // namespace

std::shared_ptr<Sprite> Sprite::Builtin(std::string_view name) {
    static std::map<std::string, std::shared_ptr<Sprite>, std::less<>> cache;
    auto it = cache.find(name);
    if (it != cache.end()) return it->second;
    auto sprite = MakeBuiltin(name);
    if (sprite) cache.emplace(std::string(name), sprite);
    return sprite;
}

std::shared_ptr<Sprite> Sprite::Load(const std::string& path) {
    constexpr std::string_view kBuiltin = "builtin/";
    if (path.starts_with(kBuiltin)) {
        auto sprite = Builtin(std::string_view(path).substr(kBuiltin.size()));
        if (!sprite) Debug::LogError("Sprite '" + path + "': no such built-in sprite (White, RoundedRect, Circle, Ring)");
        return sprite;
    }
    std::optional<std::filesystem::path> contained = AssetPaths::Resolve(path, ".png");
    if (!contained) {
        Debug::LogError("Sprite '" + path + "': paths may not leave assets/");
        return nullptr;
    }
    const std::filesystem::path& file = *contained;
    // Decoded at build time when the pack has this PNG as it is now; else decoded here.
    std::optional<SpritePack::Pixels> pixels = SpritePack::Find(path + ".png", file);
    if (!pixels) {
        std::optional<std::string> data = Resources::ReadFile(file);
        if (!data) {
            Debug::LogError("Sprite '" + path + "': cannot read " + file.string());
            return nullptr;
        }
        std::string reason;
        pixels = SpritePack::DecodePng(*data, reason);
        if (!pixels) {
            Debug::LogError("Sprite '" + path + "': " + file.string() + " is not a readable PNG (" + reason + ")");
            return nullptr;
        }
    }
    const int w = pixels->width, h = pixels->height;
    auto sprite = std::make_shared<Sprite>(w, h, std::move(pixels->rgba), path);

    std::filesystem::path meta = AssetPaths::Resolve(path, ".json").value_or(std::filesystem::path());
    if (auto text = meta.empty() ? std::nullopt : Resources::ReadFile(meta)) {
        auto json = JsonText::Parse<nlohmann::json>(*text);
        auto border = json.is_object() ? json.value("border", nlohmann::json()) : nlohmann::json();
        bool ok = border.is_array() && border.size() == 4 &&
                  std::all_of(border.begin(), border.end(), [](const nlohmann::json& v) { return v.is_number() && v.get<float>() >= 0; }) &&
                  border[0].get<float>() + border[2].get<float>() <= float(w) && border[1].get<float>() + border[3].get<float>() <= float(h);
        if (ok)
            sprite->border = {border[0].get<float>(), border[1].get<float>(), border[2].get<float>(), border[3].get<float>()};
        else
            Debug::LogWarning("Sprite '" + path + "': " + meta.string() + " needs {\"border\": [left, bottom, right, top]} within the image; drawn unsliced");
    }
    return sprite;
}
