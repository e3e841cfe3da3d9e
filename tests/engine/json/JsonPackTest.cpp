// The build's JSON pack: a packed document is the one its text reads to (values, number types, key
// order), the template loader takes it while the file is as packed and reads the text otherwise, and no
// bytes make the decoder read past its input or build a broken document.
#include "engine/json/JsonPack.h"

#include "engine/core/Core.h"
#include "engine/json/JsonText.h"
#include "engine/scene/Template.h"
#include "tests/engine/scene/SceneFixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace {

namespace fs = std::filesystem;

// The same value types all the way down (dump() writes a signed 1 and an unsigned 1 alike).
template <class J>
bool SameTypes(const J& a, const J& b) {
    if (a.type() != b.type() || a.size() != b.size()) return false;
    if (a.is_array())
        for (size_t i = 0; i < a.size(); ++i)
            if (!SameTypes(a[i], b[i])) return false;
    if (a.is_object())
        for (auto it = a.begin(), jt = b.begin(); it != a.end(); ++it, ++jt)
            if (it.key() != jt.key() || !SameTypes(*it, *jt)) return false;
    return true;
}

template <class J>
void ExpectSameDocument(const std::optional<J>& packed, const J& text) {
    ASSERT_TRUE(packed);
    EXPECT_EQ(packed->dump(), text.dump());  // tells 1 from 1.0 and keeps key order
    EXPECT_TRUE(SameTypes(*packed, text));
}

// Every JSON file of the game but the meshes, packed as the build packs them and read back both ways.
TEST(JsonPackGame, EveryGameFileUnpacksToTheDocumentItsTextReadsTo) {
    const fs::path assets = Resources::DataRoot() / "assets";
    const fs::path pack = fs::temp_directory_path() / ("gearkeep-json-" + std::to_string(std::random_device{}()) + ".pack");
    std::string error;
    ASSERT_TRUE(JsonPack::Write(assets, pack, error)) << error;
    int files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(assets)) {
        if (entry.path().extension() != ".json") continue;
        const std::string relative = entry.path().lexically_relative(assets).generic_string();
        if (relative.starts_with("meshes/")) continue;
        SCOPED_TRACE(relative);
        auto bytes = AssetPack::Find(JsonPack::kKind, pack, relative, entry.path());
        ASSERT_TRUE(bytes);
        const std::string text = *Resources::ReadFile(entry.path());
        ExpectSameDocument(JsonPack::Decode<nlohmann::ordered_json>(*bytes), JsonText::Parse<nlohmann::ordered_json>(text));
        ExpectSameDocument(JsonPack::Decode<nlohmann::json>(*bytes), JsonText::Parse<nlohmann::json>(text));
        ++files;
    }
    EXPECT_GT(files, 300);
    fs::remove(pack);
}

class JsonPackTest : public SceneDataTest {
protected:
    fs::path pack;
    void SetUp() override {
        SceneDataTest::SetUp();
        WriteAsset("templates/Lamp.json", R"({"name": "LampA", "children": [{"name": "Bulb"}]})");
        WriteAsset("templates/Broken.json", R"({"name": )");
        pack = root / "json.pack";
        std::string error;
        ASSERT_TRUE(JsonPack::Write(root / "assets", pack, error)) << error;
        JsonPack::SetFile(pack);
    }
    void TearDown() override {
        JsonPack::SetFile({});
        SceneDataTest::TearDown();
    }
    std::string LoadedName(const std::string& path) {
        Assets::ClearCache();
        auto t = Assets::Load<Template>(path);
        return t ? t->name() : "";
    }
};

TEST_F(JsonPackTest, TheTemplateLoaderTakesThePackedDocumentWhileTheFileIsAsPacked) {
    const fs::path lamp = root / "assets/templates/Lamp.json";
    LogCapture log;
    EXPECT_EQ(LoadedName("templates/Lamp"), "LampA");
    // The same size and time, other bytes: the stamp is what the pack trusts, so the packed name stays.
    const auto time = fs::last_write_time(lamp);
    WriteAsset("templates/Lamp.json", R"({"name": "LampB", "children": [{"name": "Bulb"}]})");
    fs::last_write_time(lamp, time);
    EXPECT_EQ(LoadedName("templates/Lamp"), "LampA") << "read from the pack";
    EXPECT_TRUE(log.Lines().empty());
    // Changed in time too: the text is read, with one line.
    fs::last_write_time(lamp, time + std::chrono::seconds(2));
    EXPECT_EQ(LoadedName("templates/Lamp"), "LampB");
    EXPECT_EQ(LoadedName("templates/Lamp"), "LampB");
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("changed since the pack was made"));
    EXPECT_EQ(log.Count(LogLevel::Warning) + log.Count(LogLevel::Error), 0);
}

TEST_F(JsonPackTest, TextThatIsNotJsonIsLeftOutAndStillNamesItsProblem) {
    EXPECT_FALSE(AssetPack::Find(JsonPack::kKind, pack, "templates/Broken.json", root / "assets/templates/Broken.json"));
    LogCapture log;
    EXPECT_EQ(LoadedName("templates/Broken"), "");
    EXPECT_TRUE(log.Contains("templates/Broken.json: not valid JSON"));
}

TEST_F(JsonPackTest, AnEntryThatIsNoDocumentFallsBackToTheTextWithAWarning) {
    std::string error;
    auto stamp = AssetPack::StampOf(root / "assets/templates/Lamp.json");
    ASSERT_TRUE(stamp);
    ASSERT_TRUE(AssetPack::Write(JsonPack::kKind, pack, {{"templates/Lamp.json", *stamp, std::string("o\x05\x00\x00\x00", 5)}}, error));
    LogCapture log;
    EXPECT_EQ(LoadedName("templates/Lamp"), "LampA");
    EXPECT_EQ(LoadedName("templates/Lamp"), "LampA");
    EXPECT_EQ(log.Count(LogLevel::Warning), 1);
    EXPECT_TRUE(log.Contains("is damaged (an entry is not a whole document)"));
}

// Whatever the bytes, Decode gives a document or nothing and reads no byte past its input: every cut
// of a packed document and every byte of it changed, under the sanitizers in CI.
TEST(JsonPackDecode, AnyBytesGiveADocumentOrNothing) {
    const auto doc = nlohmann::ordered_json::parse(
        R"({"a": [1, -2, 3.5, "x", true, false, null, {"b": {}}], "c": "text", "d": [[[]]], "e": 18446744073709551615})");
    const std::string good = JsonPack::Encode(doc);
    ExpectSameDocument(JsonPack::Decode<nlohmann::ordered_json>(good), doc);
    for (size_t n = 0; n < good.size(); ++n) EXPECT_FALSE(JsonPack::Decode<nlohmann::ordered_json>(good.substr(0, n))) << n;
    EXPECT_FALSE(JsonPack::Decode<nlohmann::json>(good + "n")) << "bytes after the value";
    int refused = 0;
    for (size_t at = 0; at < good.size(); ++at)
        for (unsigned char flip : {0x01, 0x20, 0x80, 0xFF}) {
            std::string bytes = good;
            bytes[at] = char(bytes[at] ^ flip);
            auto ordered = JsonPack::Decode<nlohmann::ordered_json>(bytes);
            auto sorted = JsonPack::Decode<nlohmann::json>(bytes);
            EXPECT_EQ(bool(ordered), bool(sorted)) << at;
            if (!ordered) ++refused;
            else (void)ordered->dump();  // a whole document: every value readable
        }
    EXPECT_GT(refused, 0);
    // Deeper than the text reader goes: refused, not a stack overflow.
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += std::string("a\x01\x00\x00\x00", 5);
    deep += 'n';
    EXPECT_FALSE(JsonPack::Decode<nlohmann::ordered_json>(deep));
}

}  // namespace
