// The build's mesh pack: a packed mesh loads as the mesh its file reads to, and a pack that is missing,
// stale for a file or damaged falls back to the file with one log line, never a wrong or broken mesh.
#include "engine/render/MeshPack.h"

#include "engine/core/Core.h"
#include "engine/render/Mesh.h"
#include "tests/engine/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

void ExpectSameMesh(const Mesh& a, const Mesh& b) {
    ASSERT_EQ(a.vertices().size(), b.vertices().size());
    for (size_t i = 0; i < a.vertices().size(); ++i) {
        const MeshVertex &x = a.vertices()[i], &y = b.vertices()[i];
        ASSERT_TRUE(x.position == y.position && x.normal == y.normal && x.uv == y.uv) << "vertex " << i;
    }
    EXPECT_EQ(a.submeshes(), b.submeshes());
    EXPECT_EQ(a.bounds().center, b.bounds().center);
    EXPECT_EQ(a.bounds().extents, b.bounds().extents);
}

class MeshPackTest : public SceneDataTest {
protected:
    fs::path pack;
    const char* kWedge = "meshes/objects/Wedge";
    void SetUp() override {
        SceneDataTest::SetUp();
        Mesh::RegisterLoader();
        const fs::path real = previousRoot / "assets";
        for (const char* mesh : {"meshes/objects/Wedge.json", "meshes/rooms/WallBox.json"}) {
            fs::create_directories((root / "assets" / mesh).parent_path());
            fs::copy_file(real / mesh, root / "assets" / mesh);
        }
        pack = root / "meshes.pack";
        std::string error;
        ASSERT_TRUE(MeshPack::Write(root / "assets", pack, error)) << error;
        MeshPack::SetFile(pack);
    }
    void TearDown() override {
        MeshPack::SetFile({});
        SceneDataTest::TearDown();
    }
    std::shared_ptr<Mesh> FromText(const std::string& path) {
        std::string error;
        auto mesh = Mesh::Parse(*Resources::ReadFile(root / "assets" / (path + ".json")), path, &error);
        EXPECT_TRUE(mesh) << error;
        return mesh;
    }
    std::shared_ptr<Mesh> Loaded(const std::string& path) {
        Assets::ClearCache();
        return Assets::Load<Mesh>(path);
    }
};

// Every mesh of the game packed and unpacked: the same vertices, normals, uvs and triangles as its file.
TEST(MeshPackGame, EveryGameMeshUnpacksToTheMeshItsFileReadsTo) {
    const fs::path assets = Resources::DataRoot() / "assets";
    const fs::path pack = fs::temp_directory_path() / ("gearkeep-meshes-" + std::to_string(std::random_device{}()) + ".pack");
    std::string error, skipped;
    ASSERT_TRUE(MeshPack::Write(assets, pack, error, &skipped)) << error;
    EXPECT_EQ(skipped, "") << "every game mesh reads";
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assets / "meshes")) {
        if (entry.path().extension() != ".json") continue;
        const std::string relative = entry.path().lexically_relative(assets).generic_string();
        SCOPED_TRACE(relative);
        auto bytes = AssetPack::Find(MeshPack::kKind, pack, relative, entry.path());
        ASSERT_TRUE(bytes);
        auto packed = MeshPack::Decode(*bytes, "packed");
        ASSERT_TRUE(packed);
        auto text = Mesh::Parse(*Resources::ReadFile(entry.path()), "text", &error);
        ASSERT_TRUE(text) << error;
        ExpectSameMesh(*packed, *text);
        ++files;
    }
    EXPECT_GT(files, 5);
    fs::remove(pack);
}

TEST_F(MeshPackTest, TheLoaderTakesAPackedMeshAndSaysNothing) {
    LogCapture log;
    auto loaded = Loaded(kWedge);
    ASSERT_TRUE(loaded);
    ExpectSameMesh(*loaded, *FromText(kWedge));
    EXPECT_EQ(loaded->name(), kWedge);
    EXPECT_FALSE(AssetPack::Find(MeshPack::kKind, pack, "meshes/objects/Nothing.json", root / "assets/meshes/objects/Wedge.json"))
        << "not packed";
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MeshPackTest, AChangedFileIsReadAgainAndSaidOnce) {
    // Another mesh in the same file: the pack's copy must not be used.
    WriteAsset("meshes/objects/Wedge.json", R"({"vertices": [[0, 0, 0], [1, 0, 0], [0, 0, 1]], "indices": [0, 1, 2]})");
    LogCapture log;
    for (int i = 0; i < 2; ++i) {
        auto loaded = Loaded(kWedge);
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->vertices().size(), 3u);
    }
    ASSERT_TRUE(Loaded("meshes/rooms/WallBox"));
    EXPECT_TRUE(AssetPack::Find(MeshPack::kKind, pack, "meshes/rooms/WallBox.json", root / "assets/meshes/rooms/WallBox.json"))
        << "the others still count";
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("changed since the pack was made"));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(MeshPackTest, AMissingOrDamagedPackFallsBackToTheFile) {
    const std::string whole = *Resources::ReadFile(pack);
    auto with = [&](size_t at, char c) {
        std::string s = whole;
        s[at] = c;
        return s;
    };
    // Entries are in name order: Wedge first ("meshes/objects/…" before "meshes/rooms/…").
    const size_t firstEntry = 16, wedgeName = std::string("meshes/objects/Wedge.json").size();
    const size_t firstOffset = firstEntry + 2 + wedgeName + 8 + 8;
    const size_t wedgeBytes = 16 + (size_t(uint8_t(whole[12])) | size_t(uint8_t(whole[13])) << 8);
    // An entry whose checksum holds but whose bytes are no mesh: a pack written wrongly.
    std::string notAMesh;
    {
        const fs::path other = root / "other.pack";
        std::string error;
        auto stamp = AssetPack::StampOf(root / "assets/meshes/objects/Wedge.json");
        ASSERT_TRUE(stamp);
        ASSERT_TRUE(AssetPack::Write(MeshPack::kKind, other, {{"meshes/objects/Wedge.json", *stamp, std::string(40, '\x01')}}, error));
        notAMesh = *Resources::ReadFile(other);
    }
    struct Case {
        const char* name;
        std::string bytes;  // empty: no pack at all
        int warnings;
    };
    const Case cases[] = {
        {"missing", "", 0},
        {"another kind of pack", "GKSPRPK1" + whole.substr(8), 1},
        {"cut short", whole.substr(0, whole.size() - 7), 1},
        {"cut in its index", whole.substr(0, 40), 1},
        {"index size beyond the file", with(15, char(0x7F)), 1},
        {"an offset beyond the file", with(firstOffset + 7, char(0x7F)), 1},
        {"a length beyond the file", with(firstOffset + 8 + 6, char(0x7F)), 1},
        {"a vertex byte flipped", with(wedgeBytes + 100, char(whole[wedgeBytes + 100] ^ 0x40)), 1},
        {"an entry that is not a mesh", notAMesh, 1},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A pack file of its own: two packs written within the clock's step may share a modification time.
        const fs::path file = root / ("case" + std::to_string(n++) + ".pack");
        if (!c.bytes.empty()) std::ofstream(file, std::ios::binary) << c.bytes;
        MeshPack::SetFile(file);
        LogCapture log;
        for (int i = 0; i < 2; ++i) {
            auto loaded = Loaded(kWedge);
            ASSERT_TRUE(loaded);
            ExpectSameMesh(*loaded, *FromText(kWedge));
        }
        EXPECT_EQ(log.Count(LogLevel::Warning), c.warnings);
        EXPECT_EQ(log.Count(LogLevel::Error), 0);
        EXPECT_EQ(log.Lines().size(), 1u) << "one line for the pack as it is";
    }
}

// Whatever the bytes, Decode gives a whole mesh or nothing: every cut of a packed mesh and every byte of
// it changed, read under the sanitizers in CI. A mesh it gives has only indices below its vertex count.
TEST_F(MeshPackTest, DecodeGivesAWholeMeshOrNothingForAnyBytes) {
    const std::string good = MeshPack::Encode(*FromText(kWedge));
    ASSERT_TRUE(MeshPack::Decode(good, "good"));
    auto whole = [](const Mesh& m) {
        for (const auto& sub : m.submeshes())
            for (uint32_t i : sub)
                if (i >= m.vertices().size()) return false;
        return !m.submeshes().empty() && !m.vertices().empty();
    };
    for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(MeshPack::Decode(good.substr(0, n), "cut")) << n;
    EXPECT_FALSE(MeshPack::Decode(good + std::string(4, '\0'), "longer"));
    int refused = 0;
    for (size_t at = 0; at < good.size(); ++at)
        for (unsigned char flip : {0x01, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[at] = char(bytes[at] ^ flip);
            auto mesh = MeshPack::Decode(bytes, "changed");
            if (!mesh) {
                ++refused;
                continue;
            }
            ASSERT_TRUE(whole(*mesh)) << at;
            for (const MeshVertex& v : mesh->vertices()) ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.normal.y)) << at;
        }
    EXPECT_GT(refused, 0) << "counts and indices out of range are refused";
}

}  // namespace

namespace {

// A packed entry counts for the file as packed, and for a copy that kept its time to the second
// (`cmake --install`); any other size or time is a changed file.
TEST(AssetPackStamp, AFileMatchesItsPackedStampOrACopyOfWholeSeconds) {
    const AssetPack::Stamp packed{1234, 1766742219'375103632};
    struct Case {
        const char* name;
        std::optional<AssetPack::Stamp> now;
        bool matches;
    };
    const Case cases[] = {
        {"as packed", packed, true},
        {"installed: the time cut to its second", AssetPack::Stamp{1234, 1766742219'000000000}, true},
        {"another size", AssetPack::Stamp{1235, packed.mtimeNs}, false},
        {"a nanosecond later", AssetPack::Stamp{1234, packed.mtimeNs + 1}, false},
        {"the next second", AssetPack::Stamp{1234, 1766742220'000000000}, false},
        {"the second before", AssetPack::Stamp{1234, 1766742218'000000000}, false},
        {"gone", std::nullopt, false},
    };
    for (const Case& c : cases) EXPECT_EQ(AssetPack::Matches(packed, c.now), c.matches) << c.name;
    const AssetPack::Stamp wholeSecond{10, 5'000000000};
    EXPECT_FALSE(AssetPack::Matches(wholeSecond, AssetPack::Stamp{10, 5'000000001})) << "a finer time is not a copy";
}

}  // namespace
