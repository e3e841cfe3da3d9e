/*
 * Converts meshes to and from a flat byte layout and builds the pack from the mesh JSON files.
 * Write walks the meshes folder, parses each file and passes the encoded bytes with the file's
 * stamp to AssetPack. Decode reverses Encode but checks counts, floats and indices before it
 * builds a Mesh. Both copy MeshVertex as raw memory, so a change to that struct changes the
 * format. File and SetFile share one process-wide override path.
 */
#include "engine/render/MeshPack.h"

#include "engine/core/Resources.h"
#include "engine/render/Mesh.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace fs = std::filesystem;

// An entry: u32 vertex count, u32 submesh count, the vertices as they lie in memory (position, normal,
// uv: eight floats), then each submesh as u32 index count and its indices. Little-endian, like every
// device the game runs on.
static_assert(std::endian::native == std::endian::little, "packed meshes are little-endian");
// Eight floats are 32 bytes, which leaves no room for padding. Reordering the fields would still
// pass this check yet change what packed bytes mean.
static_assert(std::is_trivially_copyable_v<MeshVertex> && sizeof(MeshVertex) == 8 * sizeof(float));

namespace {

fs::path& Override() {
    static fs::path file;
    return file;
}

void PutU32(std::string& out, uint32_t v) { out.append(reinterpret_cast<const char*>(&v), 4); }

}  // namespace

namespace MeshPack {

std::string Encode(const Mesh& mesh) {
    std::string out;
    size_t indices = 0;
    for (const auto& sub : mesh.submeshes()) indices += sub.size();
    // One triangle with its own three vertices takes 8 + 96 + 4 + 12 = 120 bytes.
    out.reserve(8 + mesh.vertices().size() * sizeof(MeshVertex) + mesh.submeshes().size() * 4 + indices * 4);
    PutU32(out, uint32_t(mesh.vertices().size()));
    PutU32(out, uint32_t(mesh.submeshes().size()));
    out.append(reinterpret_cast<const char*>(mesh.vertices().data()), mesh.vertices().size() * sizeof(MeshVertex));
    for (const auto& sub : mesh.submeshes()) {
        PutU32(out, uint32_t(sub.size()));
        out.append(reinterpret_cast<const char*>(sub.data()), sub.size() * 4);
    }
    return out;
}

std::shared_ptr<Mesh> Decode(std::string_view bytes, const std::string& name) {
    size_t at = 0;
    auto u32 = [&](uint32_t& v) {
        // The offset never passes the end, so this subtraction cannot wrap.
        if (bytes.size() - at < 4) return false;
        std::memcpy(&v, bytes.data() + at, 4);
        at += 4;
        return true;
    };
    uint32_t vertexCount = 0, submeshCount = 0;
    if (!u32(vertexCount) || !u32(submeshCount) || vertexCount == 0 || submeshCount == 0) return nullptr;
    // Dividing the bytes left, instead of multiplying the count, cannot overflow, and it bounds
    // the allocation below by the input's real size.
    if ((bytes.size() - at) / sizeof(MeshVertex) < vertexCount) return nullptr;
    std::vector<MeshVertex> vertices(vertexCount);
    std::memcpy(vertices.data(), bytes.data() + at, size_t(vertexCount) * sizeof(MeshVertex));
    at += size_t(vertexCount) * sizeof(MeshVertex);
    for (const MeshVertex& v : vertices)
        for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.uv.x, v.uv.y})
            if (!std::isfinite(f)) return nullptr;
    // Every submesh takes at least its count: more than the bytes left can hold is damage, not a reason to allocate.
    if ((bytes.size() - at) / 4 < submeshCount) return nullptr;
    std::vector<std::vector<uint32_t>> submeshes(submeshCount);
    for (auto& sub : submeshes) {
        uint32_t count = 0;
        // u32 moves the offset first, so the space test measures what follows the count. A count
        // of 6 is two triangles; 7 is refused.
        if (!u32(count) || count == 0 || count % 3 != 0 || (bytes.size() - at) / 4 < count) return nullptr;
        sub.resize(count);
        std::memcpy(sub.data(), bytes.data() + at, size_t(count) * 4);
        at += size_t(count) * 4;
        for (uint32_t i : sub)
            if (i >= vertexCount) return nullptr;
    }
    // Leftover bytes mean the counts do not describe this data, so the entry is refused.
    if (at != bytes.size()) return nullptr;
    return std::make_shared<Mesh>(name, std::move(vertices), std::move(submeshes));
}

bool Write(const fs::path& assetsFolder, const fs::path& out, std::string& error, std::string* skipped) {
    std::vector<AssetPack::Entry> entries;
    std::error_code ec;
    const fs::path meshes = assetsFolder / "meshes";
    for (fs::recursive_directory_iterator it(meshes, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        const std::string name = it->path().lexically_relative(assetsFolder).generic_string();
        // The stamp is taken before the text is read: an edit in between leaves an older stamp on
        // newer text, never a new stamp on old text.
        std::optional<AssetPack::Stamp> stamp = AssetPack::StampOf(it->path());
        std::optional<std::string> text = Resources::ReadFile(it->path());
        if (!stamp || !text) {
            error = it->path().string() + ": cannot be read";
            return false;
        }
        std::string why;
        // Cuts the five characters of ".json": "meshes/Rock.json" becomes "meshes/Rock".
        std::shared_ptr<Mesh> mesh = Mesh::Parse(*text, name.substr(0, name.size() - 5), &why);
        if (!mesh) {
            if (skipped) *skipped += name + ": " + why + "\n";
            continue;
        }
        entries.push_back({name, *stamp, Encode(*mesh)});
    }
    // The walk also ends when an error sets ec, so it is examined here. A missing meshes folder is
    // accepted and gives a pack without entries.
    if (ec && ec != std::errc::no_such_file_or_directory) {
        error = meshes.string() + ": " + ec.message();
        return false;
    }
    return AssetPack::Write(kKind, out, std::move(entries), error);
}

void SetFile(fs::path file) { Override() = std::move(file); }

fs::path File() {
    if (!Override().empty()) return Override();
    const fs::path folder = AssetPack::Folder();
    // Without a pack folder the result stays empty; joining would give a bare file name, relative
    // to the working directory.
    return folder.empty() ? fs::path() : folder / kFileName;
}

}  // namespace MeshPack
