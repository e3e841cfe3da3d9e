// Fonts: one atlas per font baked with stb_truetype, UTF-8 decoding and text layout (wrapping,
// alignment, kerning).
#include "engine/core/Log.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Resources.h"
#include "engine/ui/UIBatch.h"
#include "engine/ui/UI.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

namespace {
constexpr float kBakedPixelSize = 56;  // sharp up to ~60 px on screen, soft but clean above
constexpr uint32_t kReplacement = 0xFFFD;
constexpr const char* kSystemDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

struct CodeRange {
    uint32_t first, last;
};
// What the game's texts use: ASCII, Latin-1, Latin Extended-A, Cyrillic (with the Ukrainian letters),
// dashes, quotes, bullets, the ellipsis, currency signs, the numero sign and the fallback mark.
constexpr CodeRange kRanges[] = {{0x20, 0x7E},     {0xA0, 0xFF},     {0x100, 0x17F},   {0x400, 0x45F},
                                 {0x490, 0x491},   {0x2010, 0x2027}, {0x20AC, 0x20AC}, {0x20BD, 0x20BD},
                                 {0x2116, 0x2116}, {kReplacement, kReplacement}};
}  // namespace

struct Font::Impl {
    std::string name;
    std::string data;  // the TrueType file; stb reads it in place
    stbtt_fontinfo info{};
    float scale = 1;  // font units → baked pixels
    float ascent = 0, descent = 0, lineGap = 0;  // baked pixels
    struct Glyph {
        int index;  // glyph index in the font, for kerning
        stbtt_packedchar packed;
    };
    std::unordered_map<uint32_t, Glyph> glyphs;
    uint32_t fallback = '?';
    std::shared_ptr<UITexture> atlas = std::make_shared<UITexture>();

    const Glyph* Find(uint32_t cp) const {
        auto it = glyphs.find(cp);
        return it == glyphs.end() ? nullptr : &it->second;
    }
};

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        uint32_t cp = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto c = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((c & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        if (!ok || cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacement);
            ++i;
            continue;
        }
        out.push_back(cp);
        i += static_cast<size_t>(len);
    }
    return out;
}

Font::Font(std::unique_ptr<Impl> impl) : _impl(std::move(impl)) {}
Font::~Font() = default;

std::shared_ptr<Font> Font::Load(const std::string& path) {
    std::optional<std::filesystem::path> contained = AssetPaths::Resolve(path, ".ttf");
    if (!contained) {
        Debug::LogError("Font '" + path + "': paths may not leave assets/");
        return nullptr;
    }
    const std::filesystem::path& file = *contained;
    std::optional<std::string> data = Resources::ReadFile(file);
    if (!data && file.filename() == "DejaVuSans.ttf") {
        data = Resources::ReadFile(kSystemDejaVu);
        if (data)
            Debug::LogWarning("Font '" + path + "': " + file.string() + " is missing, using the system copy " + kSystemDejaVu);
    }
    if (!data) {
        Debug::LogError("Font '" + path + "': cannot read " + file.string());
        return nullptr;
    }

    auto impl = std::make_unique<Impl>();
    impl->name = path;
    impl->data = std::move(*data);
    auto* bytes = reinterpret_cast<const unsigned char*>(impl->data.data());
    int offset = stbtt_GetFontOffsetForIndex(bytes, 0);
    if (offset < 0 || !stbtt_InitFont(&impl->info, bytes, offset)) {
        Debug::LogError("Font '" + path + "': " + file.string() + " is not a TrueType font");
        return nullptr;
    }
    impl->scale = stbtt_ScaleForPixelHeight(&impl->info, kBakedPixelSize);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &gap);
    impl->ascent = float(ascent) * impl->scale;
    impl->descent = float(descent) * impl->scale;
    impl->lineGap = float(gap) * impl->scale;

    // Only characters the font really has are packed (stb would draw the font's empty box for others).
    std::vector<int> codepoints;
    for (const CodeRange& r : kRanges)
        for (uint32_t cp = r.first; cp <= r.last; ++cp)
            if (stbtt_FindGlyphIndex(&impl->info, int(cp)) != 0 || cp == ' ') codepoints.push_back(int(cp));

    std::vector<stbtt_packedchar> packed(codepoints.size());
    std::vector<uint8_t> pixels;
    int w = 1024, h = 1024;
    bool done = false;
    for (int attempt = 0; attempt < 3 && !done; ++attempt) {
        pixels.assign(size_t(w) * size_t(h), 0);
        stbtt_pack_context pc;
        if (stbtt_PackBegin(&pc, pixels.data(), w, h, 0, 4, nullptr)) {  // 4 px apart: no bleeding down to the 1/4 mip
            stbtt_pack_range range{};
            range.font_size = kBakedPixelSize;
            range.array_of_unicode_codepoints = codepoints.data();
            range.num_chars = int(codepoints.size());
            range.chardata_for_range = packed.data();
            done = stbtt_PackFontRanges(&pc, bytes, 0, &range, 1) != 0;
            stbtt_PackEnd(&pc);
        }
        if (!done) (attempt % 2 == 0 ? w : h) *= 2;
    }
    if (!done) {
        Debug::LogError("Font '" + path + "': the glyphs do not fit a " + std::to_string(w) + " × " + std::to_string(h) + " atlas");
        return nullptr;
    }
    for (size_t i = 0; i < codepoints.size(); ++i)
        impl->glyphs[uint32_t(codepoints[i])] = {stbtt_FindGlyphIndex(&impl->info, codepoints[i]), packed[i]};
    impl->fallback = impl->glyphs.count(kReplacement) ? kReplacement : '?';

    // Our textures keep the bottom row first.
    UITexture& tex = *impl->atlas;
    tex.width = w;
    tex.height = h;
    tex.channels = 1;
    tex.pixels.resize(pixels.size());
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.begin() + ptrdiff_t(y) * w, w, tex.pixels.begin() + ptrdiff_t(h - 1 - y) * w);
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::shared_ptr<Font> Font::Default() {
    InstallUI();
    return Assets::Load<Font>("fonts/DejaVuSans");
}

bool Font::HasGlyph(uint32_t codepoint) const { return _impl->Find(codepoint) != nullptr; }
int Font::glyphCount() const { return int(_impl->glyphs.size()); }
float Font::bakedPixelSize() const { return kBakedPixelSize; }
UITexture* Font::atlas() const { return _impl->atlas.get(); }

namespace {
std::optional<Color> NamedColor(std::string_view name) {
    static const std::pair<const char*, Color> kNames[] = {
        {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},   {"red", {1, 0, 0, 1}},         {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},    {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}}, {"magenta", {1, 0, 1, 1}}};
    for (auto& [n, c] : kNames)
        if (name == n) return c;
    return std::nullopt;
}

std::optional<Color> HexColor(std::string_view hex) {
    if (hex.size() != 7 && hex.size() != 9) return std::nullopt;
    if (hex[0] != '#') return std::nullopt;
    for (char ch : hex.substr(1))
        if (!std::isxdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    return Color::FromHex(std::string(hex).c_str());
}

struct RichChar {
    uint32_t cp;
    std::optional<Color> color;
};

// Reads the tags of rich text; a '<' that starts no known tag stays a character.
std::vector<RichChar> ParseRich(const std::vector<uint32_t>& cps, bool rich) {
    std::vector<RichChar> out;
    out.reserve(cps.size());
    std::vector<Color> colours;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (rich && cps[i] == '<') {
            size_t close = i + 1;
            while (close < cps.size() && cps[close] != '>' && cps[close] < 0x80 && close - i < 32) ++close;
            if (close < cps.size() && cps[close] == '>') {
                std::string tag;
                for (size_t k = i + 1; k < close; ++k) tag.push_back(char(cps[k]));
                bool known = true;
                if (tag.starts_with("color=")) {
                    std::string value = tag.substr(6);
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
                    auto c = value.starts_with("#") ? HexColor(value) : NamedColor(value);
                    if (c)
                        colours.push_back(*c);
                    else
                        known = false;
                } else if (tag == "/color") {
                    if (!colours.empty()) colours.pop_back();
                } else if (!(tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" || tag.starts_with("size="))) {
                    known = false;
                }
                if (known) {
                    i = close;
                    continue;
                }
            }
        }
        out.push_back({cps[i], colours.empty() ? std::nullopt : std::optional<Color>(colours.back())});
    }
    return out;
}
}  // namespace

TextLayout Font::Layout(std::string_view utf8, float fontSize, Vector2 size, Vector2 pivot, TextAnchor alignment, bool wrap,
                        float lineSpacing, bool richText) const {
    const Impl& f = *_impl;
    TextLayout out;
    if (fontSize <= 0) return out;
    float k = fontSize / kBakedPixelSize;  // baked pixels → canvas units

    struct Item {
        uint32_t cp;      // as asked
        const Impl::Glyph* glyph;
        bool fallback;
        std::optional<Color> color;
    };
    struct Line {
        std::vector<Item> items;
        float width = 0;
    };

    auto advanceOf = [&](const Item& it) { return it.glyph ? it.glyph->packed.xadvance * k : 0.0f; };
    auto kern = [&](const Item& a, const Item& b) {
        if (!a.glyph || !b.glyph) return 0.0f;
        return float(stbtt_GetGlyphKernAdvance(&f.info, a.glyph->index, b.glyph->index)) * f.scale * k;
    };
    auto measure = [&](const std::vector<Item>& items, size_t from, size_t to) {
        float w = 0;
        for (size_t i = from; i < to; ++i) {
            w += advanceOf(items[i]);
            if (i + 1 < to) w += kern(items[i], items[i + 1]);
        }
        return w;
    };

    // Paragraphs → items.
    std::vector<std::vector<Item>> paragraphs(1);
    for (const RichChar& rc : ParseRich(DecodeUtf8(utf8), richText)) {
        uint32_t cp = rc.cp;
        if (cp == '\n') {
            paragraphs.emplace_back();
            continue;
        }
        if (cp == '\r') continue;
        if (cp == '\t') cp = ' ';
        const Impl::Glyph* g = f.Find(cp);
        bool fallback = g == nullptr;
        if (!g) g = f.Find(f.fallback);
        paragraphs.back().push_back({cp, g, fallback, rc.color});
    }

    // Greedy wrapping at spaces; a word wider than the line is broken between characters.
    float maxWidth = size.x;
    bool wrapping = wrap && maxWidth > 0;
    std::vector<Line> lines;
    for (auto& items : paragraphs) {
        if (!wrapping) {
            lines.push_back({items, measure(items, 0, items.size())});
            continue;
        }
        size_t start = 0;
        while (true) {
            while (start < items.size() && items[start].cp == ' ' && start > 0) ++start;  // no leading space after a break
            size_t end = start;
            size_t lastBreak = std::string::npos;
            float w = 0;
            while (end < items.size()) {
                float add = advanceOf(items[end]) + (end > start ? kern(items[end - 1], items[end]) : 0.0f);
                if (items[end].cp == ' ') lastBreak = end;
                if (w + add > maxWidth && end > start && items[end].cp != ' ') break;
                w += add;
                ++end;
            }
            if (end < items.size() && lastBreak != std::string::npos && lastBreak > start) end = lastBreak;
            size_t trimmed = end;
            while (trimmed > start && items[trimmed - 1].cp == ' ') --trimmed;
            std::vector<Item> lineItems(items.begin() + ptrdiff_t(start), items.begin() + ptrdiff_t(trimmed));
            lines.push_back({lineItems, measure(lineItems, 0, lineItems.size())});
            if (end >= items.size()) break;
            start = end;
        }
    }

    float lineHeight = (f.ascent - f.descent + f.lineGap) * k * std::max(0.0f, lineSpacing);
    float contentHeight = (f.ascent - f.descent) * k + lineHeight * float(lines.size() > 0 ? lines.size() - 1 : 0);
    float left = -pivot.x * size.x, bottom = -pivot.y * size.y, top = bottom + size.y;
    int column = int(alignment) % 3, row = int(alignment) / 3;
    float blockTop = row == 0 ? top : row == 1 ? bottom + size.y * 0.5f + contentHeight * 0.5f : bottom + contentHeight;

    const UITexture& atlas = *f.atlas;
    float W = float(atlas.width), H = float(atlas.height);
    for (size_t li = 0; li < lines.size(); ++li) {
        const Line& line = lines[li];
        out.lineWidths.push_back(line.width);
        out.width = std::max(out.width, line.width);
        float x = column == 0 ? left : column == 1 ? left + (size.x - line.width) * 0.5f : left + size.x - line.width;
        float baseline = blockTop - f.ascent * k - lineHeight * float(li);
        for (size_t i = 0; i < line.items.size(); ++i) {
            const Item& it = line.items[i];
            if (it.glyph && it.cp != ' ') {
                const stbtt_packedchar& p = it.glyph->packed;
                PlacedGlyph g;
                g.codepoint = it.cp;
                g.fallback = it.fallback;
                g.color = it.color;
                g.min = {x + p.xoff * k, baseline - p.yoff2 * k};
                g.max = {x + p.xoff2 * k, baseline - p.yoff * k};
                g.uvMin = {float(p.x0) / W, 1.0f - float(p.y1) / H};
                g.uvMax = {float(p.x1) / W, 1.0f - float(p.y0) / H};
                if (g.max.x > g.min.x && g.max.y > g.min.y) out.glyphs.push_back(g);
            }
            x += advanceOf(it);
            if (i + 1 < line.items.size()) x += kern(it, line.items[i + 1]);
        }
    }
    out.height = lines.empty() ? 0 : contentHeight;
    return out;
}
