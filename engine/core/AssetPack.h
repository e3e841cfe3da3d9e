// A pack: files under assets/ put into a compact form once at build time (meshes as their vertices and
// indices), so a first load copies bytes instead of reading text. The files stay the source: an entry is
// used only while its file still has the size and modification time it had when packed, and only when
// its bytes still have the checksum they were written with. A missing pack, a stale entry or a damaged
// pack means the file is read as before, with one log line per pack file as it is (a warning only for a
// damaged one). The pack is opened for each lookup; its index is read and checked once and kept while
// the pack file stays the same one, until the asset cache is cleared (ForgetIndexes).
//
// The file: an 8-byte magic, u32 entry count, u32 index bytes, the index, then the entries' bytes. An
// index entry: u16 name length, the name, u64 file size, i64 file modification time (ns), u64 offset of
// its bytes from the file's start, u64 their length, u64 their checksum. Numbers are little-endian.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace AssetPack {

// A file as it is on disk: what a packed entry must still match.
struct Stamp {
    uint64_t size = 0;
    int64_t mtimeNs = 0;
    bool operator==(const Stamp&) const = default;
};
// Nothing when `file` is not a regular file (links followed).
std::optional<Stamp> StampOf(const std::filesystem::path& file);
// Whether a file stamped `now` is still the one packed as `packed`: the same size and modification
// time. A copy that kept the time to the whole second only (`cmake --install` does, and file systems of
// coarse clocks) matches the packed time's second.
bool Matches(const Stamp& packed, const std::optional<Stamp>& now);

// What kind of pack, for its magic and its log lines ("Meshes: no pack at …; each mesh is read from its
// JSON file").
struct Kind {
    const char* magic;   // 8 characters
    const char* label;   // "Meshes"
    const char* item;    // "mesh"
    const char* source;  // "its JSON file"
};

struct Entry {
    std::string name;  // the file's path under assets/, "meshes/rooms/WallBox.json"
    Stamp stamp;       // of that file when its bytes were made
    std::string bytes;
};

// Writes the entries (in name order, so the same files always make the same pack). False, with the
// reason, when the file cannot be written (a half-written file is removed) or an entry does not fit.
[[nodiscard]] bool Write(const Kind& kind, const std::filesystem::path& out, std::vector<Entry> entries, std::string& error);

// The bytes packed for `relative` when `pack` holds an entry for the file `file` as it is now.
std::optional<std::string> Find(const Kind& kind, const std::filesystem::path& pack, std::string_view relative,
                                const std::filesystem::path& file);

// Drops the indexes Find keeps (Assets::ClearCache calls it): the next lookup reads its pack's index again.
void ForgetIndexes();

// The line Find writes for a damaged pack, for an entry whose bytes the caller cannot use.
void NoteDamaged(const Kind& kind, const std::filesystem::path& pack, const char* what);

// The pieces of reading and writing a pack, for packs of a layout of their own (the sprite pack).
// Appends `v` as `bytes` little-endian bytes.
void PutNumber(std::string& out, uint64_t v, int bytes);
// Reads little-endian numbers and names from an index; every read checks the bounds.
struct IndexReader {
    const unsigned char* p;
    size_t left;
    bool Take(uint64_t& v, int bytes);
    bool Take(std::string_view& s, uint64_t length);
};
// Writes `parts` one after another into `out`, through a partial file renamed at the end, so a reader
// never sees half a pack. False, with the reason, when it cannot be written (the partial file is removed).
[[nodiscard]] bool WriteWhole(const std::filesystem::path& out, const std::vector<std::string_view>& parts, std::string& error);
// One line per pack file as it is (path, size, time) and kind: a pack that stays missing or damaged
// says so once.
void NoteOnce(const Kind& kind, const std::filesystem::path& pack, bool warning, const std::string& message);

// Where the game looks for its packs: the build folder it was built in (packs are made there), else
// its data root (where `cmake --install` puts them). Empty when neither is known.
std::filesystem::path Folder();

}  // namespace AssetPack
