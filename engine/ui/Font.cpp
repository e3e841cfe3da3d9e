// Fonts: one atlas per font baked with stb_truetype, kept packed in the data folder between runs,
// UTF-8 decoding and text layout (wrapping, alignment, kerning).
#include "engine/core/Log.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Resources.h"
#include "engine/ui/UIBatch.h"
#include "engine/ui/UI.h"

#include <stb_truetype.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <unordered_map>

namespace {
// Layout divides by this size to get its scale, and AtlasKey hashes it, so changing it makes the
// kept atlases stale and they are packed anew.
constexpr float kBakedPixelSize = 56;  // sharp up to ~60 px on screen, soft but clean above
constexpr int kPadding = 4;            // px between glyphs: no bleeding down to the 1/4 mip
constexpr int kFirstAtlasSize = 1024;  // doubled, one side at a time, while the glyphs do not fit
constexpr uint32_t kReplacement = 0xFFFD;
// Tried only for a file named DejaVuSans.ttf, and only after the copy in the assets could not be
// read.
constexpr const char* kSystemDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Both ends are inclusive, so {0x20AC, 0x20AC} is one character.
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
    // Holds pointers into `data`, so `data` must not change or move once stbtt_InitFont has run;
    // Layout still reads the kerning through it.
    stbtt_fontinfo info{};
    float scale = 1;  // font units → baked pixels
    float ascent = 0, descent = 0, lineGap = 0;  // baked pixels
    struct Glyph {
        int index;  // glyph index in the font, for kerning
        stbtt_packedchar packed;
    };
    // Filled once in Load and left alone after that, which is why Layout may hold pointers to its
    // entries while it works.
    std::unordered_map<uint32_t, Glyph> glyphs;
    // The codepoint drawn for characters without a glyph. Load switches it to U+FFFD when the font
    // has that mark; if the font lacks '?' too, Find returns null and Layout must cope with it.
    uint32_t fallback = '?';
    std::shared_ptr<UITexture> atlas = std::make_shared<UITexture>();

    const Glyph* Find(uint32_t cp) const {
        auto it = glyphs.find(cp);
        return it == glyphs.end() ? nullptr : &it->second;
    }
};

// [kept atlases] ------------------------------------------------------------------------------------
// Packing rasterises every glyph: a quarter of the work of the main menu's first frame with a warm
// shader cache. The packed atlas is written to the data folder and read back at the next start while it
// still belongs to the same font file and packing. File layout (this machine's byte order, a cache and
// no interchange format): KeptHeader, glyphCount KeptGlyph records in the order of the packed
// characters, then width × height coverage bytes, bottom row first as UITexture keeps them.
namespace {
// A function-local static, built on first use; an empty path means that atlases are not kept.
std::filesystem::path& AtlasFolder() {
    static std::filesystem::path folder;
    return folder;
}

constexpr char kKeptMagic[8] = {'G', 'K', 'A', 'T', 'L', 'A', 'S', '\n'};
// Raise it when the file layout changes: it is checked in the header and is also hashed into the
// key, so older files read as stale.
constexpr uint32_t kKeptVersion = 1;

struct KeptHeader {
    char magic[8];
    uint32_t version;
    uint32_t glyphCount;
    uint64_t key;  // AtlasKey: the font file and every packing parameter
    uint32_t width, height;
    uint64_t checksum;  // of everything after the header
};
// Written and read as raw memory, so it must stay a plain struct without pointers.
struct KeptGlyph {
    uint32_t codepoint;
    int32_t index;
    stbtt_packedchar packed;
};
// The header is 8 + 4 + 4 + 8 + 4 + 4 + 8 = 40 bytes, the glyph 4 + 4 + 28 = 36. Padding bytes
// would have no defined value, yet they would go into the file and the checksum.
static_assert(sizeof(KeptHeader) == 40 && sizeof(KeptGlyph) == 36, "the kept atlas layout has no padding");

// FNV-1a over 64-bit words (bytes for the tail): a few instructions per 8 bytes, and any change of one
// word changes the result.
uint64_t HashBytes(uint64_t h, const void* data, size_t size) {
    // The multiplier is odd, so multiplying modulo 2^64 loses nothing: two different values of h
    // stay different through every later step over the same data.
    constexpr uint64_t kPrime = 1099511628211ull;
    auto* bytes = static_cast<const unsigned char*>(data);
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        h = (h ^ word) * kPrime;
    }
    for (; i < size; ++i) h = (h ^ bytes[i]) * kPrime;
    return h;
}
constexpr uint64_t kHashSeed = 14695981039346656037ull;

// Chains three hashes by passing each result on as the next seed: the parameters, the codepoints
// in packing order, then the whole font file. The baked size is multiplied by 64 so that
// fractional sizes also give different keys (56 becomes 3584).
uint64_t AtlasKey(std::string_view fontData, const std::vector<int>& codepoints) {
    const int32_t parameters[] = {int32_t(kKeptVersion), int32_t(kBakedPixelSize * 64), kPadding, kFirstAtlasSize,
                                  int32_t(sizeof(stbtt_packedchar))};
    uint64_t h = HashBytes(kHashSeed, parameters, sizeof parameters);
    h = HashBytes(h, codepoints.data(), codepoints.size() * sizeof(int));
    return HashBytes(h, fontData.data(), fontData.size());
}

uint64_t Checksum(const std::vector<KeptGlyph>& glyphs, const std::vector<uint8_t>& pixels) {
    return HashBytes(HashBytes(kHashSeed, glyphs.data(), glyphs.size() * sizeof(KeptGlyph)), pixels.data(), pixels.size());
}

// "fonts/DejaVuSans" → <folder>/fonts-DejaVuSans.atlas; empty when atlases are not kept.
std::filesystem::path KeptAtlasFile(const std::string& fontPath) {
    if (AtlasFolder().empty()) return {};
    std::string name = fontPath;
    std::replace(name.begin(), name.end(), '/', '-');
    return AtlasFolder() / (name + ".atlas");
}

// Both ReadKeptAtlas and PackAtlas produce this form, so Load builds the font the same way from
// either source.
struct PackedAtlas {
    int width = 0, height = 0;
    std::vector<KeptGlyph> glyphs;  // in the order of the codepoints asked for
    std::vector<uint8_t> pixels;    // coverage, bottom row first
};

// Everything but Read makes Load pack anew; the values differ in what is logged: nothing for
// Missing, a debug line for Stale, a warning for Damaged.
enum class KeptRead { Read, Missing, Stale, Damaged };

// Reads a kept atlas made with `key` for exactly `codepoints`; `why` says what is wrong with a damaged one.
KeptRead ReadKeptAtlas(const std::filesystem::path& file, uint64_t key, const std::vector<int>& codepoints, PackedAtlas& out,
                       std::string& why) {
    // Read straight into the buffers: the pixels are a megabyte.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(file.c_str(), "rb"), &std::fclose);
    // Any failure to open counts as Missing, so Load goes on to pack without a message.
    if (!in) return KeptRead::Missing;
    std::error_code ec;
    const uintmax_t length = std::filesystem::file_size(file, ec);
    KeptHeader header{};
    // The comma operator sets `why` first and then returns Damaged; the checks below use the same
    // form.
    if (ec || length < sizeof header || std::fread(&header, sizeof header, 1, in.get()) != 1)
        return why = "shorter than its header", KeptRead::Damaged;
    if (std::memcmp(header.magic, kKeptMagic, sizeof kKeptMagic) != 0) return why = "not an atlas file", KeptRead::Damaged;
    // Must come before the size checks: another font file may well have a different number of
    // glyphs, and that is a stale atlas, not a damaged one.
    if (header.version != kKeptVersion || header.key != key) return KeptRead::Stale;
    // With both sides capped at 16384 the product below is at most 268,435,456, and the glyph
    // count is tied to what the caller asked for.
    if (header.glyphCount != codepoints.size() || header.width == 0 || header.height == 0 || header.width > 16384 ||
        header.height > 16384)
        return why = "its sizes do not match the font", KeptRead::Damaged;
    const size_t pixelBytes = size_t(header.width) * size_t(header.height);
    // The real file length has to match the header before the buffers are resized, so a wrong size
    // in the header cannot cause a large allocation.
    if (length != sizeof header + header.glyphCount * sizeof(KeptGlyph) + pixelBytes) return why = "its length is wrong", KeptRead::Damaged;
    out.width = int(header.width);
    out.height = int(header.height);
    out.glyphs.resize(header.glyphCount);
    out.pixels.resize(pixelBytes);
    // From here `out` may be partly filled even when the result is Damaged; the caller must use it
    // only after Read. Load overwrites it with the newly packed atlas.
    if (std::fread(out.glyphs.data(), sizeof(KeptGlyph), out.glyphs.size(), in.get()) != out.glyphs.size() ||
        std::fread(out.pixels.data(), 1, pixelBytes, in.get()) != pixelBytes)
        return why = "it could not be read whole", KeptRead::Damaged;
    if (Checksum(out.glyphs, out.pixels) != header.checksum) return why = "its checksum does not match", KeptRead::Damaged;
    // Layout turns these rectangles into texture coordinates, so they must be ordered and lie
    // inside the atlas. Record i must also belong to codepoint i, the order in which PackAtlas
    // writes them.
    for (size_t i = 0; i < out.glyphs.size(); ++i) {
        const stbtt_packedchar& p = out.glyphs[i].packed;
        if (out.glyphs[i].codepoint != uint32_t(codepoints[i]) || p.x0 > p.x1 || p.y0 > p.y1 || p.x1 > header.width ||
            p.y1 > header.height)
            return why = "a glyph lies outside the atlas", KeptRead::Damaged;
    }
    return KeptRead::Read;
}

// Written beside the file and renamed over it, so a reader never sees half a file. Returns the reason
// it failed, or nothing.
std::optional<std::string> WriteKeptAtlas(const std::filesystem::path& file, uint64_t key, const PackedAtlas& atlas) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return "cannot create " + file.parent_path().string() + " (" + ec.message() + ")";
    KeptHeader header{};
    std::memcpy(header.magic, kKeptMagic, sizeof kKeptMagic);
    header.version = kKeptVersion;
    header.glyphCount = uint32_t(atlas.glyphs.size());
    header.key = key;
    header.width = uint32_t(atlas.width);
    header.height = uint32_t(atlas.height);
    header.checksum = Checksum(atlas.glyphs, atlas.pixels);
    std::filesystem::path temporary = file;
    temporary += ".new";
    std::FILE* out = std::fopen(temporary.c_str(), "wb");
    if (!out) return "cannot write " + temporary.string();
    bool ok = std::fwrite(&header, sizeof header, 1, out) == 1 &&
              std::fwrite(atlas.glyphs.data(), sizeof(KeptGlyph), atlas.glyphs.size(), out) == atlas.glyphs.size() &&
              std::fwrite(atlas.pixels.data(), 1, atlas.pixels.size(), out) == atlas.pixels.size();
    // fclose stands first so that the file is closed even after a failed write. Its result counts
    // too, because buffered bytes may reach the disk only here.
    ok = std::fclose(out) == 0 && ok;
    if (ok) std::filesystem::rename(temporary, file, ec);
    // `ec` is still clear from the folder step if the rename was skipped, so the two conditions
    // cover a failed write and a failed rename. Either way the temporary file is removed and an
    // earlier atlas stays as it was.
    if (!ok || ec) {
        std::filesystem::remove(temporary, ec);
        return "cannot write " + file.string();
    }
    return std::nullopt;
}

// Packs the glyphs with stb_truetype into the smallest atlas of 1024², 2048 × 1024, 2048² … they fit.
std::optional<PackedAtlas> PackAtlas(const unsigned char* font, const std::vector<int>& codepoints, const stbtt_fontinfo& info) {
    std::vector<stbtt_packedchar> packed(codepoints.size());
    std::vector<uint8_t> pixels;
    int w = kFirstAtlasSize, h = kFirstAtlasSize;
    bool done = false;
    for (int attempt = 0; attempt < 3 && !done; ++attempt) {
        // Cleared for each attempt: one that ran out of room may have left glyphs drawn in the
        // buffer, and the size has changed as well.
        pixels.assign(size_t(w) * size_t(h), 0);
        stbtt_pack_context pc;
        if (stbtt_PackBegin(&pc, pixels.data(), w, h, 0, kPadding, nullptr)) {
            stbtt_pack_range range{};
            range.font_size = kBakedPixelSize;
            range.array_of_unicode_codepoints = const_cast<int*>(codepoints.data());
            range.num_chars = int(codepoints.size());
            range.chardata_for_range = packed.data();
            // Zero means that at least one glyph found no room; the whole set is then packed again
            // in a larger atlas, and `packed` is overwritten.
            done = stbtt_PackFontRanges(&pc, font, 0, &range, 1) != 0;
            stbtt_PackEnd(&pc);
        }
        // Attempt 0 doubles the width and attempt 1 the height, giving 1024 × 1024, 2048 × 1024
        // and 2048 × 2048. After a success w and h keep the size that fitted.
        if (!done) (attempt % 2 == 0 ? w : h) *= 2;
    }
    if (!done) return std::nullopt;
    PackedAtlas atlas;
    atlas.width = w;
    atlas.height = h;
    atlas.glyphs.resize(codepoints.size());
    for (size_t i = 0; i < codepoints.size(); ++i)
        atlas.glyphs[i] = {uint32_t(codepoints[i]), stbtt_FindGlyphIndex(&info, codepoints[i]), packed[i]};
    // Our textures keep the bottom row first.
    atlas.pixels.resize(pixels.size());
    // stb packs with the top row first, so row 0 goes to row h - 1. The rectangles in `packed`
    // still count from the top, and Layout flips them when it computes the texture coordinates.
    for (int y = 0; y < h; ++y)
        std::copy_n(pixels.begin() + ptrdiff_t(y) * w, w, atlas.pixels.begin() + ptrdiff_t(h - 1 - y) * w);
    return atlas;
}
}  // namespace

// Affects only fonts loaded after the call; an empty folder turns both reading and writing off.
void Font::KeepPackedAtlasesIn(std::filesystem::path folder) { AtlasFolder() = std::move(folder); }

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    out.reserve(s.size());
    size_t i = 0;
    while (i < s.size()) {
        auto b = static_cast<unsigned char>(s[i]);
        // The lead byte gives the length: 0xD0 >> 5 is 6, so two bytes. A continuation byte in
        // lead position, or 0xF8 and above, gives 0 and is replaced.
        int len = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
        if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
            out.push_back(kReplacement);
            // Skips one byte, not the whole sequence, so decoding picks up again at the next valid
            // lead byte. A text cut off after E2 82 therefore gives two replacement marks.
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
            // Each continuation byte adds six bits: D0 96 starts as 0x10 and becomes (0x10 << 6) |
            // 0x16 = 0x416.
            cp = (cp << 6) | (c & 0x3Fu);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not characters.
        static constexpr uint32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
        // The minimum for the length catches overlong forms: C0 80 decodes to 0, which is below
        // 0x80.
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
// Defaulted here, where Impl is a complete type, as the unique_ptr needs it to delete the object.
Font::~Font() = default;

// Reads the font file, takes its metrics, lists the characters it has, then takes the atlas from
// the kept file or packs it. An unreadable or unsuitable font gives null with an error logged;
// trouble with the kept atlas costs only a new packing.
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
    // Makes ascent minus descent equal 56 baked pixels, the scale the packer uses for the same
    // font size, so metrics, kerning and packed glyphs agree.
    impl->scale = stbtt_ScaleForPixelHeight(&impl->info, kBakedPixelSize);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&impl->info, &ascent, &descent, &gap);
    impl->ascent = float(ascent) * impl->scale;
    impl->descent = float(descent) * impl->scale;
    impl->lineGap = float(gap) * impl->scale;

    // Only characters the font really has are packed (stb would draw the font's empty box for others).
    std::vector<int> codepoints;
    // The order built here matters: it is hashed into the key, and ReadKeptAtlas compares its
    // records with it one by one.
    for (const CodeRange& r : kRanges)
        for (uint32_t cp = r.first; cp <= r.last; ++cp)
            if (stbtt_FindGlyphIndex(&impl->info, int(cp)) != 0 || cp == ' ') codepoints.push_back(int(cp));

    const std::filesystem::path keptFile = KeptAtlasFile(path);
    // Hashing reads the whole font file, so it is skipped when atlases are not kept.
    const uint64_t key = keptFile.empty() ? 0 : AtlasKey(impl->data, codepoints);
    PackedAtlas atlas;
    bool kept = false;
    if (!keptFile.empty()) {
        std::string why;
        switch (ReadKeptAtlas(keptFile, key, codepoints, atlas, why)) {
            case KeptRead::Read: kept = true; break;
            case KeptRead::Missing: break;
            case KeptRead::Stale: Debug::LogDebug("Font '" + path + "': the kept atlas is of another font file or packing; packing anew"); break;
            case KeptRead::Damaged:
                Debug::LogWarning("Font '" + path + "': the kept atlas " + keptFile.string() + " is damaged (" + why + "); packing it anew");
                break;
        }
    }
    if (!kept) {
        std::optional<PackedAtlas> packed = PackAtlas(bytes, codepoints, impl->info);
        if (!packed) {
            Debug::LogError("Font '" + path + "': the glyphs do not fit a 2048 × 2048 atlas");
            return nullptr;
        }
        atlas = std::move(*packed);
        if (!keptFile.empty())
            if (std::optional<std::string> failed = WriteKeptAtlas(keptFile, key, atlas))
                Debug::LogWarning("Font '" + path + "': the packed atlas is not kept (" + *failed + "); it is packed again at the next start");
    }
    for (const KeptGlyph& g : atlas.glyphs) impl->glyphs[g.codepoint] = {g.index, g.packed};
    // HasGlyph and Find know only packed characters, so the mark is chosen from the map and not
    // from the font.
    impl->fallback = impl->glyphs.count(kReplacement) ? kReplacement : '?';

    UITexture& tex = *impl->atlas;
    tex.width = atlas.width;
    tex.height = atlas.height;
    tex.channels = 1;
    // Moved out last: WriteKeptAtlas above still needs the pixels for the file and its checksum.
    tex.pixels = std::move(atlas.pixels);
    return std::shared_ptr<Font>(new Font(std::move(impl)));
}

std::shared_ptr<Font> Font::Default() {
    InstallUI();
    return Assets::Load<Font>("fonts/DejaVuSans");
}

// False for a character that Layout would draw with the fallback glyph.
bool Font::HasGlyph(uint32_t codepoint) const { return _impl->Find(codepoint) != nullptr; }
int Font::glyphCount() const { return int(_impl->glyphs.size()); }
float Font::bakedPixelSize() const { return kBakedPixelSize; }
// The font keeps ownership; the pointer is good only while the font's atlas lives.
UITexture* Font::atlas() const { return _impl->atlas.get(); }

namespace {
// Matches exactly and in lower case only. An unknown name gives nothing, and ParseRich then leaves
// the tag in the text.
std::optional<Color> NamedColor(std::string_view name) {
    static const std::pair<const char*, Color> kNames[] = {
        {"white", {1, 1, 1, 1}},       {"black", {0, 0, 0, 1}},   {"red", {1, 0, 0, 1}},         {"green", {0, 0.5f, 0, 1}},
        {"lime", {0, 1, 0, 1}},        {"blue", {0, 0, 1, 1}},    {"yellow", {1, 0.92f, 0.016f, 1}}, {"orange", {1, 0.65f, 0, 1}},
        {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"cyan", {0, 1, 1, 1}}, {"magenta", {1, 0, 1, 1}}};
    for (auto& [n, c] : kNames)
        if (name == n) return c;
    return std::nullopt;
}

// Accepts '#' with six or eight hex digits. The digits are checked here, and the view is copied
// because it need not end in a NUL as the C string must.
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
    // A stack, so that tags nest: in <color=red>a<color=blue>b</color>c</color> the c is red
    // again.
    std::vector<Color> colours;
    for (size_t i = 0; i < cps.size(); ++i) {
        if (rich && cps[i] == '<') {
            // Looks for '>' among ASCII characters only, at most 32 places after '<', so a tag
            // holds up to 31 characters. This keeps a stray '<' from causing a long scan and makes
            // the cast to char below lossless.
            size_t close = i + 1;
            while (close < cps.size() && cps[close] != '>' && cps[close] < 0x80 && close - i < 32) ++close;
            if (close < cps.size() && cps[close] == '>') {
                std::string tag;
                for (size_t k = i + 1; k < close; ++k) tag.push_back(char(cps[k]));
                bool known = true;
                if (tag.starts_with("color=")) {
                    std::string value = tag.substr(6);
                    // The size check keeps a value that is a single quote mark from counting as
                    // both the opening and the closing one.
                    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
                    auto c = value.starts_with("#") ? HexColor(value) : NamedColor(value);
                    if (c)
                        colours.push_back(*c);
                    else
                        known = false;
                } else if (tag == "/color") {
                    // A closing tag without an opening one is swallowed and changes nothing.
                    if (!colours.empty()) colours.pop_back();
                } else if (!(tag == "b" || tag == "/b" || tag == "i" || tag == "/i" || tag == "/size" || tag.starts_with("size="))) {
                    known = false;
                }
                // Known tags vanish from the output; those for bold, italic and size have no other
                // effect. Setting i to the '>' lets the loop's ++i step past it.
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

// Works in stages: decoded text becomes paragraphs of items, these become lines, and the lines
// become placed quads. Positions are relative to the pivot with y pointing up, and the width
// reported is that of the widest line.
TextLayout Font::Layout(std::string_view utf8, float fontSize, Vector2 size, Vector2 pivot, TextAnchor alignment, bool wrap,
                        float lineSpacing, bool richText) const {
    const Impl& f = *_impl;
    TextLayout out;
    if (fontSize <= 0) return out;
    // At font size 28 this is 0.5, so a glyph baked 40 pixels wide takes 20 units.
    float k = fontSize / kBakedPixelSize;  // baked pixels → canvas units

    struct Item {
        uint32_t cp;      // as asked
        // Null when the font has neither the character nor the fallback; such an item has no
        // advance, no kerning and no quad.
        const Impl::Glyph* glyph;
        bool fallback;
        std::optional<Color> color;
    };
    struct Line {
        std::vector<Item> items;
        float width = 0;
    };

    auto advanceOf = [&](const Item& it) { return it.glyph ? it.glyph->packed.xadvance * k : 0.0f; };
    // The kerning table is in font units: f.scale turns them into baked pixels and k into canvas
    // units.
    auto kern = [&](const Item& a, const Item& b) {
        if (!a.glyph || !b.glyph) return 0.0f;
        return float(stbtt_GetGlyphKernAdvance(&f.info, a.glyph->index, b.glyph->index)) * f.scale * k;
    };
    // Covers the half-open range [from, to) and kerns only between neighbours inside it, so
    // nothing is added after the last item.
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
        // Dropped, so that CR LF makes a single line break.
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
                // Spaces may run past the edge, since they are trimmed below. `end > start` lets
                // at least one character onto each line, without which a width narrower than a
                // glyph would loop forever.
                if (w + add > maxWidth && end > start && items[end].cp != ' ') break;
                w += add;
                ++end;
            }
            // Goes back to the last space if the line has one after its start. With glyphs 10 wide
            // and a width of 35, "aa bb" stops at the first b (30 + 10 > 35), ends at the space
            // and leaves "bb" for the next line.
            if (end < items.size() && lastBreak != std::string::npos && lastBreak > start) end = lastBreak;
            size_t trimmed = end;
            while (trimmed > start && items[trimmed - 1].cp == ' ') --trimmed;
            std::vector<Item> lineItems(items.begin() + ptrdiff_t(start), items.begin() + ptrdiff_t(trimmed));
            // Measured again, because w may include the word that was sent to the next line and
            // the trimmed spaces.
            lines.push_back({lineItems, measure(lineItems, 0, lineItems.size())});
            if (end >= items.size()) break;
            start = end;
        }
    }

    float lineHeight = (f.ascent - f.descent + f.lineGap) * k * std::max(0.0f, lineSpacing);
    // Line spacing counts only between lines, so a single line is just ascent minus descent high,
    // which equals the font size.
    float contentHeight = (f.ascent - f.descent) * k + lineHeight * float(lines.size() > 0 ? lines.size() - 1 : 0);
    // With a 200 × 100 box and pivot (0.5, 0.5), left is -100, bottom -50 and top 50.
    float left = -pivot.x * size.x, bottom = -pivot.y * size.y, top = bottom + size.y;
    int column = int(alignment) % 3, row = int(alignment) / 3;
    // The top edge of the text block. In that same box, 40 units of text in the middle row start
    // at -50 + 50 + 20 = 20 and end at -20.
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
                // stb measures its offsets downwards from the baseline, so yoff2 is the lower edge
                // and is subtracted to give the minimum y.
                g.min = {x + p.xoff * k, baseline - p.yoff2 * k};
                g.max = {x + p.xoff2 * k, baseline - p.yoff * k};
                // The rectangle counts rows from the top while the texture starts at the bottom,
                // so y1 gives the lower v: 256 in an atlas 1024 high becomes 0.75.
                g.uvMin = {float(p.x0) / W, 1.0f - float(p.y1) / H};
                g.uvMax = {float(p.x1) / W, 1.0f - float(p.y0) / H};
                // Characters without an outline, such as the no-break space, have an empty box;
                // they get no quad but still advance x below.
                if (g.max.x > g.min.x && g.max.y > g.min.y) out.glyphs.push_back(g);
            }
            x += advanceOf(it);
            if (i + 1 < line.items.size()) x += kern(it, line.items[i + 1]);
        }
    }
    out.height = lines.empty() ? 0 : contentHeight;
    return out;
}
