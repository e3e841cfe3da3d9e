/*
 * Gathers the prepared bytes of many source files into one pack and hands them back by name while
 * the sources are unchanged. Write lays out header, index and entry bytes, and WriteWhole puts
 * them on disk. Find parses the index through IndexReader into a map that later lookups share,
 * then checks the entry's stamp and checksum before returning its bytes. Every refusal in Find
 * comes back as nullopt, which sends the caller to the source file, and NoteOnce limits how often
 * refusals are logged.
 */
#include "engine/core/AssetPack.h"

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>

namespace fs = std::filesystem;

namespace {

constexpr size_t kMagicBytes = 8;
constexpr size_t kHeadBytes = kMagicBytes + 4 + 4;
// Write refuses a larger index and Find treats one as damage, so a corrupt size field can't ask
// for a huge buffer.
constexpr uint32_t kMaxIndexBytes = 1 << 20;

using AssetPack::IndexReader;
using AssetPack::NoteOnce;

// A checksum of eight bytes a step (a damaged entry is refused, not drawn). Not for adversaries: the
// pack is the build's own file; this catches a file cut, overwritten or flipped on the way.
uint64_t Checksum(std::string_view bytes) {
    // The length is part of the seed, so it counts as well as the content. With 20 bytes, the
    // first loop takes two words and the last 4 bytes go in singly. Changing a constant or a step
    // makes the entries of existing packs fail their check.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ bytes.size();
    size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        uint64_t w;
        // memcpy because the data need not be aligned for a uint64_t.
        std::memcpy(&w, bytes.data() + i, 8);
        h = (h ^ w) * 0xFF51AFD7ED558CCDull;
        h ^= h >> 29;
    }
    for (; i < bytes.size(); ++i) h = (h ^ uint8_t(bytes[i])) * 0x100000001B3ull;
    h ^= h >> 32;
    return h;
}

// A pack's index once read and checked, by the pack's path; `identity` names the file it came from.
struct IndexEntry {
    AssetPack::Stamp stamp;
    uint64_t offset = 0, length = 0, checksum = 0;
};
struct Index {
    // Empty until an index has been read and checked in full; Find's identity strings are never
    // empty, so an empty one always means reading again.
    std::string identity;
    // std::less<> lets Find look up a string_view without building a string.
    std::map<std::string, IndexEntry, std::less<>> entries;
};
std::map<std::string, Index>& Indexes() {
    static std::map<std::string, Index> indexes;
    // Registers the cache-clearing hook once, on first use, however often the map is asked for.
    static const bool hooked = [] {
        Assets::OnClearCache(AssetPack::ForgetIndexes);
        return true;
    }();
    (void)hooked;
    return indexes;
}

}  // namespace

namespace AssetPack {

// Lowest byte first, whatever the host's byte order: 300 in 2 bytes becomes 0x2C 0x01. `bytes`
// must not exceed 8, and higher bits of `v` that don't fit are dropped.
void PutNumber(std::string& out, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out += char((v >> (8 * i)) & 0xFF);
}

// On failure nothing moves: `v`, `p` and `left` keep their values.
bool IndexReader::Take(uint64_t& v, int bytes) {
    if (left < size_t(bytes)) return false;
    v = 0;
    for (int i = 0; i < bytes; ++i) v |= uint64_t(p[i]) << (8 * i);
    p += bytes;
    left -= size_t(bytes);
    return true;
}

// The view points into the index buffer and doesn't own its characters, so a name that must
// outlive the buffer has to be copied. `length` is compared in 64 bits before it is narrowed.
bool IndexReader::Take(std::string_view& s, uint64_t length) {
    if (left < length) return false;
    s = std::string_view(reinterpret_cast<const char*>(p), size_t(length));
    p += length;
    left -= size_t(length);
    return true;
}

void NoteOnce(const Kind& kind, const fs::path& pack, bool warning, const std::string& message) {
    static std::map<std::string, std::string, std::less<>> last;  // per kind
    std::optional<Stamp> stamp = StampOf(pack);
    // The message isn't part of the key: a second, different message about an unchanged pack is
    // dropped. A missing pack has "-" for its stamp, so a pack that appears later can log again.
    std::string key = pack.string() + "|" + (stamp ? std::to_string(stamp->size) + "|" + std::to_string(stamp->mtimeNs) : "-");
    std::string& seen = last[kind.label];
    if (key == seen) return;
    seen = key;
    if (warning)
        Debug::LogWarning(message);
    else
        Debug::Log(message);
}

bool WriteWhole(const fs::path& out, const std::vector<std::string_view>& parts, std::string& error) {
    // Beside the target, so the rename stays within one folder.
    const fs::path partial = out.string() + ".partial";
    std::error_code ec;
    {
        std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(partial.c_str(), "wb"), &std::fclose);
        bool ok = file != nullptr;
        // `ok` is tested first, so a failed open never reaches fwrite with a null file, and
        // nothing is written after a failure.
        for (std::string_view part : parts) ok = ok && std::fwrite(part.data(), 1, part.size(), file.get()) == part.size();
        // Closed by hand because buffered bytes may only reach the disk here and a full disk shows
        // up in fclose's result; release() keeps the deleter from closing it twice.
        if (file && std::fclose(file.release()) != 0) ok = false;
        if (!ok) {
            fs::remove(partial, ec);
            error = out.string() + ": cannot be written";
            return false;
        }
    }
    fs::rename(partial, out, ec);
    if (ec) {
        fs::remove(partial, ec);
        error = out.string() + ": cannot be written";
        return false;
    }
    return true;
}

void ForgetIndexes() { Indexes().clear(); }

std::optional<Stamp> StampOf(const fs::path& file) {
    struct stat info {};
    if (stat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
#ifdef __APPLE__
    const auto& t = info.st_mtimespec;
#else
    const auto& t = info.st_mtim;
#endif
    return Stamp{uint64_t(info.st_size), int64_t(t.tv_sec) * 1000000000 + int64_t(t.tv_nsec)};
}

bool Matches(const Stamp& packed, const std::optional<Stamp>& now) {
    constexpr int64_t kSecond = 1000000000;
    if (!now || now->size != packed.size) return false;
    if (now->mtimeNs == packed.mtimeNs) return true;
    // Packed at 5.7 s, a file now at exactly 5 s matches and one at 6 s doesn't. The reverse, a
    // whole packed second against a fractional time now, doesn't match either. Negative times are
    // left out because division rounds them toward zero, not down.
    return now->mtimeNs % kSecond == 0 && packed.mtimeNs >= 0 && now->mtimeNs == packed.mtimeNs / kSecond * kSecond;
}

bool Write(const Kind& kind, const fs::path& out, std::vector<Entry> entries, std::string& error) {
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.name < b.name; });
    size_t indexBytes = 0;
    for (const Entry& e : entries) {
        if (e.name.size() > 0xFFFF) {
            error = e.name + ": the name is too long for a pack";
            return false;
        }
        // Must equal what the loop below writes per entry: 2 bytes of name length, the name and
        // five 8-byte numbers, so a 20-character name takes 62.
        indexBytes += 2 + e.name.size() + 8 * 5;
    }
    if (indexBytes > kMaxIndexBytes) {
        error = out.string() + ": too many entries for one pack";
        return false;
    }
    // Offsets count from the start of the file. With names of 10 and 20 characters the index is 52
    // + 62 = 114 bytes, so the first entry's bytes begin at 16 + 114 = 130.
    uint64_t offset = kHeadBytes + indexBytes;
    std::string head(kind.magic, kMagicBytes);
    PutNumber(head, entries.size(), 4);
    PutNumber(head, indexBytes, 4);
    for (const Entry& e : entries) {
        PutNumber(head, e.name.size(), 2);
        head += e.name;
        PutNumber(head, e.stamp.size, 8);
        PutNumber(head, uint64_t(e.stamp.mtimeNs), 8);
        PutNumber(head, offset, 8);
        PutNumber(head, e.bytes.size(), 8);
        PutNumber(head, Checksum(e.bytes), 8);
        offset += e.bytes.size();
    }
    // Views only: `head` and `entries` must stay unchanged until WriteWhole returns.
    std::vector<std::string_view> parts{head};
    for (const Entry& e : entries) parts.push_back(e.bytes);
    return WriteWhole(out, parts, error);
}

std::optional<std::string> Find(const Kind& kind, const fs::path& pack, std::string_view relative, const fs::path& file) {
    if (pack.empty()) return std::nullopt;
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(std::fopen(pack.c_str(), "rb"), &std::fclose);
    if (!in) {
        NoteOnce(kind, pack, false, std::string(kind.label) + ": no pack at " + pack.string() + "; each " + kind.item + " is read from " + kind.source);
        return std::nullopt;
    }
    auto damaged = [&](const char* what) -> std::optional<std::string> {
        NoteDamaged(kind, pack, what);
        return std::nullopt;
    };
    struct stat info {};
    // Asks the open file rather than the path, so size and identity belong to the bytes read below
    // even if a new pack is renamed into place meanwhile.
    if (fstat(fileno(in.get()), &info) != 0 || !S_ISREG(info.st_mode)) return damaged("no size");
    const uint64_t fileSize = uint64_t(info.st_size);
    // The index as read and checked before, while the file is the same one (rewritten, it is read again).
#ifdef __APPLE__
    const auto& t = info.st_mtimespec;
#else
    const auto& t = info.st_mtim;
#endif
    const std::string identity = std::to_string(info.st_dev) + "|" + std::to_string(info.st_ino) + "|" + std::to_string(fileSize) + "|" +
                                 std::to_string(t.tv_sec) + "." + std::to_string(t.tv_nsec);
    Index& index = Indexes()[pack.string()];
    if (index.identity != identity) {
        // Cleared before reading, so a damaged return below leaves no old entries behind and the
        // next lookup tries again.
        index = Index{};
        unsigned char head[kHeadBytes];
        if (std::fread(head, 1, sizeof head, in.get()) != sizeof head || std::memcmp(head, kind.magic, kMagicBytes) != 0)
            return damaged("not such a pack");
        IndexReader h{head + kMagicBytes, 8};
        uint64_t count = 0, indexBytes = 0;
        (void)h.Take(count, 4);
        (void)h.Take(indexBytes, 4);
        if (indexBytes > kMaxIndexBytes || kHeadBytes + indexBytes > fileSize) return damaged("index past the end");
        std::vector<unsigned char> bytes(indexBytes);
        if (std::fread(bytes.data(), 1, bytes.size(), in.get()) != bytes.size()) return damaged("short index");
        // Every entry is checked, not only up to the one asked for: a pack cut short is damaged as a whole.
        IndexReader r{bytes.data(), bytes.size()};
        std::map<std::string, IndexEntry, std::less<>> entries;
        // `count` is not trusted for any allocation: an entry takes at least 42 bytes, so too
        // large a count soon runs out of index and fails a Take.
        for (uint64_t i = 0; i < count; ++i) {
            uint64_t nameLength = 0, mtime = 0;
            std::string_view name;
            IndexEntry e{};
            if (!r.Take(nameLength, 2) || !r.Take(name, nameLength) || !r.Take(e.stamp.size, 8) || !r.Take(mtime, 8) ||
                !r.Take(e.offset, 8) || !r.Take(e.length, 8) || !r.Take(e.checksum, 8))
                return damaged("short index");
            e.stamp.mtimeNs = int64_t(mtime);
            // The offset is checked first so that the subtraction can't wrap; adding offset and
            // length could overflow.
            if (e.offset < kHeadBytes + indexBytes || e.offset > fileSize || e.length > fileSize - e.offset) return damaged("bytes past the end");
            entries.emplace(std::string(name), e);
        }
        if (r.left != 0) return damaged("index longer than its entries");
        // Set only once the whole index has passed, which is what makes it reusable.
        index.identity = identity;
        index.entries = std::move(entries);
    }
    auto found = index.entries.find(relative);
    if (found == index.entries.end()) return std::nullopt;  // not packed (a file added since): the file itself
    const IndexEntry* match = &found->second;
    if (!Matches(match->stamp, StampOf(file))) {
        NoteOnce(kind, pack, false,
                 std::string(kind.label) + ": " + std::string(relative) + " changed since the pack was made; a changed " + kind.item +
                     " is read from " + kind.source);
        return std::nullopt;
    }
    std::string bytes(size_t(match->length), '\0');
    // An absolute seek, since the read position depends on whether the index was just read or came
    // from the map.
    if (std::fseek(in.get(), long(match->offset), SEEK_SET) != 0 || std::fread(bytes.data(), 1, bytes.size(), in.get()) != bytes.size())
        return damaged("short entry");
    // Refuses this entry alone; the index stays, and other entries can still be served.
    if (Checksum(bytes) != match->checksum) return damaged("an entry's checksum differs");
    return bytes;
}

// Goes through the same key as Find's own lines, so it stays silent if the latest line of this
// kind was about the same unchanged pack.
void NoteDamaged(const Kind& kind, const fs::path& pack, const char* what) {
    NoteOnce(kind, pack, true,
             std::string(kind.label) + ": the pack " + pack.string() + " is damaged (" + what + "); each " + kind.item + " is read from " + kind.source);
}

fs::path Folder() {
    const fs::path& build = Resources::BuildFolder();
    return build.empty() ? Resources::DataRoot() : build;
}

}  // namespace AssetPack
