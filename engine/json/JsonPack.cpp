/*
 * Turns parsed JSON documents into tagged bytes and back, and moves them in and out of an asset
 * pack. Write walks a folder, parses and encodes each file it accepts and hands the entries to
 * AssetPack; Find asks AssetPack for one entry's bytes and decodes them. Encoding appends
 * recursively to one string, while decoding moves a cursor forward and gives up at the first thing
 * that does not fit. The two sides share tag letters and field widths, so a change to one needs
 * the same change to the other.
 */
#include "engine/json/JsonPack.h"

#include "engine/core/Resources.h"
#include "engine/json/JsonText.h"

#include <bit>
#include <cstring>

namespace fs = std::filesystem;

// Put32, Put64 and Take copy integers as they lie in memory, with no byte swapping, so the
// machine's order is the file's order.
static_assert(std::endian::native == std::endian::little, "packed documents are little-endian");

namespace {

// Containers at depth 0 to 255 are decoded: 256 nested arrays pass, a 257th fails. This bounds the
// recursion of Decoder::Value.
constexpr int kMaxDepth = 256;

// Returned by reference so that SetFile can assign it; an empty path means no override.
fs::path& Override() {
    static fs::path file;
    return file;
}

void Put32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }
void Put64(std::string& out, uint64_t v) { out.append(reinterpret_cast<const char*>(&v), 8); }

// {"a":1} becomes 'o', count 1, key length 1, "a", 'u' and eight bytes of value: 1+4+4+1+1+8 = 19
// bytes.
void EncodeValue(const nlohmann::ordered_json& v, std::string& out) {
    using T = nlohmann::ordered_json::value_t;
    switch (v.type()) {
        case T::null: out += 'n'; return;
        case T::boolean: out += v.get<bool>() ? 't' : 'f'; return;
        // Signed and unsigned keep separate tags so the decoded number has the type it had in the
        // document; the cast keeps the bits of a negative value.
        case T::number_integer: out += 'i'; Put64(out, uint64_t(v.get<int64_t>())); return;
        case T::number_unsigned: out += 'u'; Put64(out, v.get<uint64_t>()); return;
        case T::number_float: out += 'd'; Put64(out, std::bit_cast<uint64_t>(v.get<double>())); return;
        case T::string: {
            const auto& s = v.get_ref<const std::string&>();
            out += 's';
            Put32(out, uint32_t(s.size()));
            out += s;
            return;
        }
        case T::array:
            out += 'a';
            Put32(out, uint32_t(v.size()));
            for (const auto& item : v) EncodeValue(item, out);
            return;
        case T::object:
            out += 'o';
            Put32(out, uint32_t(v.size()));
            for (const auto& [key, item] : v.items()) {
                Put32(out, uint32_t(key.size()));
                out += key;
                EncodeValue(item, out);
            }
            return;
        default:  // binary and discarded values are never in a document read from text
            out += 'n';
            return;
    }
}

// Reads one value; every read checks the bounds, every count is checked against the bytes left (each
// item takes at least one byte) before anything is made for it.
template <class J>
class Decoder {
public:
    explicit Decoder(std::string_view bytes) : _p(bytes.data()), _left(bytes.size()) {}
    bool Document(J& out) { return Value(out, 0) && _left == 0; }

private:
    // Copies with memcpy because values follow strings of any length and so may be unaligned. On
    // false the cursor has not moved.
    bool Take(void* out, size_t n) {
        if (_left < n) return false;
        std::memcpy(out, _p, n);
        _p += n;
        _left -= n;
        return true;
    }
    bool Text(std::string& out) {
        uint32_t length = 0;
        if (!Take(&length, 4) || _left < length) return false;
        // As the text reader would have it: a string that is not UTF-8 is no document's.
        if (!JsonText::IsUtf8(std::string_view(_p, length))) return false;
        out.assign(_p, length);
        _p += length;
        _left -= length;
        return true;
    }
    // `depth` counts the containers around this value. On false `out` may be half filled, which is
    // why Decode drops the whole document.
    bool Value(J& out, int depth) {
        char kind = 0;
        if (!Take(&kind, 1)) return false;
        switch (kind) {
            case 'n': out = nullptr; return true;
            case 'f': out = false; return true;
            case 't': out = true; return true;
            case 'i': {
                int64_t v = 0;
                if (!Take(&v, 8)) return false;
                out = typename J::number_integer_t(v);
                return true;
            }
            case 'u': {
                uint64_t v = 0;
                if (!Take(&v, 8)) return false;
                out = typename J::number_unsigned_t(v);
                return true;
            }
            case 'd': {
                uint64_t v = 0;
                if (!Take(&v, 8)) return false;
                out = std::bit_cast<double>(v);
                return true;
            }
            case 's': {
                std::string s;
                if (!Text(s)) return false;
                out = std::move(s);
                return true;
            }
            case 'a': {
                uint32_t count = 0;
                if (depth >= kMaxDepth || !Take(&count, 4) || count > _left) return false;
                out = J::array();
                // Works on the underlying array, so the items are made once as nulls and each is
                // decoded in place.
                auto& items = out.template get_ref<typename J::array_t&>();
                items.resize(count);
                for (J& item : items)
                    if (!Value(item, depth + 1)) return false;
                return true;
            }
            case 'o': {
                uint32_t count = 0;
                // With 12 bytes left at most 2 members can follow. Dividing the bytes left avoids
                // a product of `count` that could wrap.
                if (depth >= kMaxDepth || !Take(&count, 4) || count > _left / 5) return false;  // a key length and a kind at least
                out = J::object();
                auto& object = out.template get_ref<typename J::object_t&>();
                // ordered_json keeps its members in a vector, which can reserve; json uses a
                // std::map, which cannot. The same kind of test below picks the insertion, where
                // the end hint is cheap for keys arriving in ascending order.
                if constexpr (requires { object.reserve(size_t(1)); }) object.reserve(count);
                for (uint32_t i = 0; i < count; ++i) {
                    std::string key;
                    J value;
                    if (!Text(key) || !Value(value, depth + 1)) return false;
                    // Keys were written from a document, so they do not repeat (not looked for: that was most
                    // of the text reader's cost in large objects; a changed entry fails its checksum first).
                    if constexpr (requires { object.emplace_back(std::move(key), std::move(value)); })
                        object.emplace_back(std::move(key), std::move(value));
                    else
                        object.emplace_hint(object.end(), std::move(key), std::move(value));
                }
                return true;
            }
            default:
                return false;
        }
    }

    // Both move together, so _p + _left stays at the end of the input. The bytes are not owned and
    // must outlive the decoder.
    const char* _p;
    size_t _left;
};

}  // namespace

namespace JsonPack {

std::string Encode(const nlohmann::ordered_json& doc) {
    std::string out;
    EncodeValue(doc, out);
    return out;
}

template <class J>
std::optional<J> Decode(std::string_view bytes) {
    J doc;
    if (!Decoder<J>(bytes).Document(doc)) return std::nullopt;
    return doc;
}
// The template's body is visible only here, so another document type needs a line here and an
// extern one in the header.
template std::optional<nlohmann::json> Decode<nlohmann::json>(std::string_view);
template std::optional<nlohmann::ordered_json> Decode<nlohmann::ordered_json>(std::string_view);

template <class J>
std::optional<J> Find(std::string_view relative, const fs::path& file) {
    // Taken once, so the lookup and the damage note name the same pack.
    const fs::path pack = File();
    std::optional<std::string> bytes = AssetPack::Find(kKind, pack, relative, file);
    if (!bytes) return std::nullopt;
    std::optional<J> doc = Decode<J>(*bytes);
    if (!doc) AssetPack::NoteDamaged(kKind, pack, "an entry is not a whole document");
    return doc;
}
template std::optional<nlohmann::json> Find<nlohmann::json>(std::string_view, const fs::path&);
template std::optional<nlohmann::ordered_json> Find<nlohmann::ordered_json>(std::string_view, const fs::path&);

// Entries are gathered first and the pack is written last, so an unreadable file or a failed walk
// returns before `out` is touched.
bool Write(const fs::path& assetsFolder, const fs::path& out, std::string& error) {
    std::vector<AssetPack::Entry> entries;
    std::error_code ec;
    // An error during the walk ends the loop just as reaching the end does; the check of `ec`
    // afterwards tells them apart.
    for (fs::recursive_directory_iterator it(assetsFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        // Forward slashes on every platform, as the prefix test below and the names given to Find
        // expect.
        const std::string name = it->path().lexically_relative(assetsFolder).generic_string();
        if (name.starts_with("meshes/")) continue;
        // Stamped before reading: an edit between the two leaves an old stamp beside new text, not
        // a new stamp beside old text.
        std::optional<AssetPack::Stamp> stamp = AssetPack::StampOf(it->path());
        std::optional<std::string> text = Resources::ReadFile(it->path());
        if (!stamp || !text) {
            error = it->path().string() + ": cannot be read";
            return false;
        }
        auto doc = JsonText::Parse<nlohmann::ordered_json>(*text);
        if (doc.is_discarded()) continue;
        entries.push_back({name, *stamp, Encode(doc)});
    }
    if (ec) {
        error = assetsFolder.string() + ": " + ec.message();
        return false;
    }
    return AssetPack::Write(kKind, out, std::move(entries), error);
}

void SetFile(fs::path file) { Override() = std::move(file); }

fs::path File() {
    if (!Override().empty()) return Override();
    const fs::path folder = AssetPack::Folder();
    // Joining an empty folder with the name would give a path relative to the working directory,
    // so an empty path is returned instead.
    return folder.empty() ? fs::path() : folder / kFileName;
}

}  // namespace JsonPack
