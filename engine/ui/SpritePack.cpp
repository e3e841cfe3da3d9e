#include "engine/ui/SpritePack.h"

#include "engine/core/AssetPack.h"
#include "engine/core/Assets.h"
#include "engine/core/Resources.h"

#include <stb_image.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unordered_map>

namespace fs = std::filesystem;

// The file: "GKSPRPK1", u32 entry count, u32 index bytes, the index, then the pixels. An index entry:
// u16 name length, the name, u64 PNG size, i64 PNG modification time (ns), u32 width, u32 height, u64
// offset of its pixels from the file's start (width × height × 4 bytes). Numbers are little-endian.

namespace {

constexpr char kMagic[8] = {'G', 'K', 'S', 'P', 'R', 'P', 'K', '1'};
constexpr uint32_t kMaxIndexBytes = 1 << 20;
constexpr uint32_t kMaxSide = 16384;

using FileStamp = AssetPack::Stamp;
using AssetPack::StampOf;

int64_t Ns(const timespec& t) { return int64_t(t.tv_sec) * 1000000000 + int64_t(t.tv_nsec); }
#ifdef __APPLE__
int64_t MtimeNs(const struct stat& info) { return Ns(info.st_mtimespec); }
int64_t CtimeNs(const struct stat& info) { return Ns(info.st_ctimespec); }
#else
int64_t MtimeNs(const struct stat& info) { return Ns(info.st_mtim); }
int64_t CtimeNs(const struct stat& info) { return Ns(info.st_ctim); }
#endif

using AssetPack::IndexReader;
using AssetPack::PutNumber;
// Its layout and log lines are its own ("each sprite is decoded from its PNG"); the kind names it for
// the shared once-per-pack-file note.
constexpr AssetPack::Kind kKind{kMagic, "Sprites", "sprite", "its PNG"};

fs::path& Override() {
    static fs::path file;
    return file;
}

void NoteOnce(const fs::path& pack, bool warning, const std::string& message) { AssetPack::NoteOnce(kKind, pack, warning, message); }

// The pack's index as last read, by the file it was read from: a load pass opens the pack for each
// sprite's pixels but reads and checks its index once. Any change of the file (path, device, inode,
// size, modification or change time) reads it again; the asset cache's ClearCache forgets it, so a
// load after that reads the index as a fresh process does.
struct PackIdentity {
    std::string path;
    uint64_t device = 0, inode = 0, size = 0;
    int64_t mtimeNs = 0, ctimeNs = 0;
    bool operator==(const PackIdentity&) const = default;
};

PackIdentity IdentityOf(const fs::path& pack, const struct stat& info) {
    return {pack.string(), uint64_t(info.st_dev), uint64_t(info.st_ino), uint64_t(info.st_size), MtimeNs(info), CtimeNs(info)};
}

struct IndexEntry {
    FileStamp png;
    uint64_t width = 0, height = 0, offset = 0;
};

struct NameHash {
    using is_transparent = void;
    size_t operator()(std::string_view name) const { return std::hash<std::string_view>()(name); }
};

struct PackIndex {
    bool read = false;
    PackIdentity identity;
    std::unordered_map<std::string, IndexEntry, NameHash, std::equal_to<>> entries;
};

PackIndex& LastIndex() {
    static PackIndex index;
    static const bool hooked = [] {
        Assets::OnClearCache([] { index = PackIndex{}; });
        return true;
    }();
    (void)hooked;
    return index;
}

// Reads and checks the whole index of the pack open at its start, `fileSize` bytes long, into `out`.
// Nothing, or what is damaged. Every entry is checked, not only the one asked for: a pack cut short is
// damaged as a whole.
const char* ReadIndex(std::FILE* in, uint64_t fileSize, PackIndex& out) {
    unsigned char head[sizeof kMagic + 8];
    if (std::fread(head, 1, sizeof head, in) != sizeof head || std::memcmp(head, kMagic, sizeof kMagic) != 0)
        return "not a sprite pack";
    IndexReader h{head + sizeof kMagic, 8};
    uint64_t count = 0, indexBytes = 0;
    h.Take(count, 4);
    h.Take(indexBytes, 4);
    if (indexBytes > kMaxIndexBytes || sizeof head + indexBytes > fileSize) return "index past the end";
    std::vector<unsigned char> index(indexBytes);
    if (std::fread(index.data(), 1, index.size(), in) != index.size()) return "short index";
    IndexReader r{index.data(), index.size()};
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t nameLength = 0, size = 0, mtime = 0, width = 0, height = 0, offset = 0;
        if (!r.Take(nameLength, 2) || r.left < nameLength) return "short index";
        std::string name(reinterpret_cast<const char*>(r.p), nameLength);
        r.p += nameLength;
        r.left -= nameLength;
        if (!r.Take(size, 8) || !r.Take(mtime, 8) || !r.Take(width, 4) || !r.Take(height, 4) || !r.Take(offset, 8))
            return "short index";
        if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return "bad size";
        const uint64_t bytes = width * height * 4;
        if (offset < sizeof head + indexBytes || offset > fileSize || bytes > fileSize - offset) return "pixels past the end";
        // A name packed twice: the last entry counts, as it did when the index was searched in order.
        out.entries.insert_or_assign(std::move(name), IndexEntry{{size, int64_t(mtime)}, width, height, offset});
    }
    if (r.left != 0) return "index longer than its entries";
    return nullptr;
}

}  // namespace

namespace SpritePack {

std::optional<Pixels> DecodePng(std::string_view bytes, std::string& reason) {
    int w = 0, h = 0, n = 0;
    stbi_uc* decoded = stbi_load_from_memory(reinterpret_cast<const stbi_uc*>(bytes.data()), int(bytes.size()), &w, &h, &n, 4);
    if (!decoded) {
        reason = stbi_failure_reason();
        return std::nullopt;
    }
    // stb gives the top row first.
    Pixels px{w, h, {}};
    const size_t row = size_t(w) * 4;
    px.rgba.reserve(row * size_t(h));
    for (int y = h - 1; y >= 0; --y) px.rgba.insert(px.rgba.end(), decoded + size_t(y) * row, decoded + size_t(y + 1) * row);
    stbi_image_free(decoded);
    return px;
}

bool Write(const fs::path& assetsFolder, const fs::path& out, std::string& error) {
    struct Entry {
        std::string name;
        FileStamp stamp;
        Pixels pixels;
    };
    std::vector<Entry> entries;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(assetsFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".png") continue;
        const std::string name = it->path().lexically_relative(assetsFolder).generic_string();
        std::optional<FileStamp> stamp = StampOf(it->path());
        std::optional<std::string> bytes = Resources::ReadFile(it->path());
        std::string reason;
        std::optional<Pixels> pixels = bytes ? DecodePng(*bytes, reason) : std::nullopt;
        if (!stamp || !pixels) {
            error = it->path().string() + ": " + (bytes ? "not a readable PNG (" + reason + ")" : "cannot be read");
            return false;
        }
        entries.push_back({name, *stamp, std::move(*pixels)});
    }
    if (ec) {
        error = assetsFolder.string() + ": " + ec.message();
        return false;
    }
    // In name order, so the same sprites always make the same pack.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    size_t indexBytes = 0;
    for (const Entry& e : entries) indexBytes += 2 + e.name.size() + 8 + 8 + 4 + 4 + 8;
    uint64_t offset = sizeof kMagic + 8 + indexBytes;
    std::string index;
    for (const Entry& e : entries) {
        PutNumber(index, e.name.size(), 2);
        index += e.name;
        PutNumber(index, e.stamp.size, 8);
        PutNumber(index, uint64_t(e.stamp.mtimeNs), 8);
        PutNumber(index, uint64_t(e.pixels.width), 4);
        PutNumber(index, uint64_t(e.pixels.height), 4);
        PutNumber(index, offset, 8);
        offset += e.pixels.rgba.size();
    }
    std::string head(kMagic, sizeof kMagic);
    PutNumber(head, entries.size(), 4);
    PutNumber(head, index.size(), 4);
    std::vector<std::string_view> parts{head, index};
    for (const Entry& e : entries) parts.emplace_back(reinterpret_cast<const char*>(e.pixels.rgba.data()), e.pixels.rgba.size());
    return AssetPack::WriteWhole(out, parts, error);
}

void SetFile(fs::path file) { Override() = std::move(file); }

fs::path File() {
    if (!Override().empty()) return Override();
    const fs::path folder = AssetPack::Folder();
    return folder.empty() ? fs::path() : folder / kFileName;
}

std::optional<Pixels> Find(std::string_view relative, const fs::path& png) {
    const fs::path pack = File();
    if (pack.empty()) return std::nullopt;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(pack.c_str(), "rb"), &std::fclose);
    if (!in) {
        NoteOnce(pack, false, "Sprites: no pack at " + pack.string() + "; each sprite is decoded from its PNG");
        return std::nullopt;
    }
    auto damaged = [&](const char* what) -> std::optional<Pixels> {
        NoteOnce(pack, true, "Sprites: the pack " + pack.string() + " is damaged (" + what + "); each sprite is decoded from its PNG");
        return std::nullopt;
    };
    struct stat info {};
    if (fstat(fileno(in.get()), &info) != 0) return damaged("no size");
    PackIndex& index = LastIndex();
    const PackIdentity identity = IdentityOf(pack, info);
    if (!index.read || index.identity != identity) {
        index = PackIndex{};
        if (const char* what = ReadIndex(in.get(), uint64_t(info.st_size), index)) return damaged(what);
        index.identity = identity;
        index.read = true;
    }
    auto match = index.entries.find(relative);
    if (match == index.entries.end()) return std::nullopt;  // not packed (a sprite added since): its PNG
    const IndexEntry& entry = match->second;
    if (!AssetPack::Matches(entry.png, StampOf(png))) {
        NoteOnce(pack, false, "Sprites: " + std::string(relative) + " changed since the pack was made; changed sprites are decoded from their PNG");
        return std::nullopt;
    }
    Pixels px{int(entry.width), int(entry.height), std::vector<uint8_t>(entry.width * entry.height * 4)};
    if (std::fseek(in.get(), long(entry.offset), SEEK_SET) != 0 || std::fread(px.rgba.data(), 1, px.rgba.size(), in.get()) != px.rgba.size())
        return damaged("short pixels");
    return px;
}

}  // namespace SpritePack
