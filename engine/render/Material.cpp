/*
 * Turns material JSON into Material objects and connects that to the asset system. The registered
 * loader resolves an asset path, reads the file and hands its text to Parse, which fills a new
 * material key by key. Parse is strict: one bad value or unknown key rejects the whole document
 * with a message. The loader turns such a failure into a logged error and a default material named
 * after the path.
 */
#include "engine/render/Material.h"

#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/json/JsonText.h"

using json = nlohmann::json;

namespace {
// "#rrggbb[aa]" or [r, g, b(, a)] with components in 0..1.
bool ReadColor(const json& j, Color& out, bool allowAlpha) {
    if (j.is_string()) {
        const std::string& s = j.get_ref<const std::string&>();
        // Nine characters pass only where alpha is allowed, so "#ff8800ff" is a valid color but
        // not a valid emission.
        if ((s.size() != 7 && !(allowAlpha && s.size() == 9)) || s[0] != '#') return false;
        for (size_t i = 1; i < s.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
        out = Color::FromHex(s.c_str());
        return true;
    }
    if (!j.is_array() || j.size() < 3 || j.size() > (allowAlpha ? 4u : 3u)) return false;
    // Alpha starts at 1, so a three-number array gives an opaque colour.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        c[i] = j[i].get<float>();
        // There is no upper limit here: 2.5 is accepted, -0.1 is not.
        if (!std::isfinite(c[i]) || c[i] < 0) return false;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}
bool ReadVec2(const json& j, Vector2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    out = {j[0].get<float>(), j[1].get<float>()};
    // The output is already written when this test fails; Parse then drops the whole material, so
    // the bad value goes no further.
    return std::isfinite(out.x) && std::isfinite(out.y);
}
}  // namespace

std::shared_ptr<Material> Material::Clone() const {
    auto copy = std::make_shared<Material>(*this);
    copy->name = name + " (Instance)";
    return copy;
}

// Each call makes a new object, so the loader can rename its fallback without changing another
// user's default.
std::shared_ptr<Material> Material::Default() {
    auto m = std::make_shared<Material>();
    m->name = "Default";
    m->color = {0.82f, 0.84f, 0.86f, 1};
    return m;
}

std::shared_ptr<Material> Material::Parse(const std::string& text, const std::string& name, std::string* error) {
    auto fail = [&](const std::string& why) -> std::shared_ptr<Material> {
        if (error) *error = why;
        return nullptr;
    };
    json doc = JsonText::Parse<json>(text);
    if (doc.is_discarded()) return fail("not valid JSON");
    if (!doc.is_object()) return fail("not a JSON object");
    // Absent keys keep the member defaults, so {} is valid and gives a white, lit, opaque
    // material, not the grey of Default().
    auto m = std::make_shared<Material>();
    m->name = name;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        // The boolean and string keys test their type in the condition itself. "unlit": 1
        // therefore misses its own branch and reaches the later one that clears ok; without that
        // branch it would be reported as an unknown key.
        bool ok = true;
        if (key == "color")
            ok = ReadColor(v, m->color, true);
        else if (key == "emission")
            ok = ReadColor(v, m->emissionColor, false);
        else if (key == "tiling")
            ok = ReadVec2(v, m->mainTextureScale);
        else if (key == "offset")
            ok = ReadVec2(v, m->mainTextureOffset);
        else if (key == "unlit" && v.is_boolean())
            m->unlit = v.get<bool>();
        else if (key == "transparent" && v.is_boolean())
            m->transparent = v.get<bool>();
        else if (key == "texture" && v.is_string()) {
            const std::string& path = v.get_ref<const std::string&>();
            // Checked before the path is stored, so a rejected path never reaches the texture
            // reference.
            if (!AssetPaths::IsContained(path)) return fail("texture path \"" + path + "\" leaves assets/");
            m->mainTexture.SetPath(path);
        } else if (key == "unlit" || key == "transparent" || key == "texture")
            ok = false;
        else
            return fail("unknown key \"" + key + "\"");
        if (!ok) return fail("bad value for \"" + key + "\"");
    }
    return m;
}

void Material::RegisterLoader() {
    Assets::RegisterLoader<Material>([](const std::string& path) -> std::shared_ptr<Material> {
        auto fallback = [&](const std::string& why) {
            Debug::LogError("Material \"" + path + "\": " + why + "; using the default material");
            auto m = Default();
            m->name = path;
            return m;
        };
        std::optional<std::filesystem::path> contained = AssetPaths::Resolve(path, ".json");
        if (!contained) return fallback("paths may not leave assets/");
        const std::filesystem::path& file = *contained;
        auto text = Resources::ReadFile(file);
        if (!text) return fallback("no file " + file.string());
        std::string error;
        auto m = Parse(*text, path, &error);
        if (!m) return fallback(file.string() + ": " + error);
        return m;
    });
}
