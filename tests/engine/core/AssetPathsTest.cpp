// Every loader takes its paths through AssetPaths: real assets copied outside assets/ must not load
// through an absolute path, a ".." path or a link inside assets/ that leads out.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "engine/animation/Animation.h"
#include "engine/app/EngineModules.h"
#include "engine/audio/Audio.h"
#include "engine/core/AssetPaths.h"
#include "engine/core/Core.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture.h"
#include "engine/scene/Template.h"
#include "engine/ui/UI.h"

namespace fs = std::filesystem;

namespace {

// Spelling alone decides these. Dots inside a name, as in "x..y", are no step upwards and are
// allowed, while "a/.." is refused although it climbs no higher than the root. Backslashes do not
// hide a step either.
TEST(AssetPathsTest, SpellingAndLinksDecideContainment) {
    for (const char* good : {"materials/Box", "a/./b", "templates/items/x..y"}) EXPECT_TRUE(AssetPaths::IsContained(good)) << good;
    for (const char* bad : {"", "/etc/passwd", "../x", "a/../../x", "a/..", "a\\..\\x"}) EXPECT_FALSE(AssetPaths::IsContained(bad)) << bad;
    // The explicit length 3 keeps the zero byte in the view; as a plain C string the path would
    // end after "a" and be accepted.
    EXPECT_FALSE(AssetPaths::IsContained(std::string_view("a\0b", 3)));
}

// Builds a data root in a temporary folder with the same real assets twice: in "in", where loading
// must work, and in "outside", which can be reached only by leaving the root or following a link.
// Good files on both sides mean that a refusal comes from the path and not from the contents.
class AssetLoaderContainmentTest : public ::testing::Test {
protected:
    fs::path realRoot, scratch;
    void SetUp() override {
        // Kept before SetDataRoot replaces it: the assets are copied from here, and TearDown
        // restores it for later tests.
        realRoot = Resources::DataRoot();
        // A writable array, because mkdtemp replaces the six X characters in place with the name
        // it made.
        char pattern[] = "/tmp/gearkeep-assets-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        scratch = pattern;
        fs::create_directories(scratch / "root" / "assets");
        fs::create_directories(scratch / "outside");
        // Real assets of every kind, outside assets/ where nothing may read them.
        const std::pair<const char*, const char*> copies[] = {
            {"materials/Box.json", "m.json"},          {"meshes/objects/Cone.json", "mesh.json"},
            {"sprites/hud/Heart.png", "s.png"},        {"sounds/effects/PopupBig.wav", "a.wav"},
            {"fonts/DejaVuSans.ttf", "f.ttf"},         {"animations/hud/HudHint.json", "anim.json"},
        };
        // Each copy gets a short name but keeps its extension, since loaders are given paths
        // without one.
        for (auto [from, to] : copies) fs::copy_file(realRoot / "assets" / from, scratch / "outside" / to);
        std::ofstream(scratch / "outside" / "t.json") << R"({"name":"Outside","components":[{"type":"BoxCollider"}]})";
        fs::copy_file(realRoot / "assets/sprites/hud/Heart.png", scratch / "outside" / "tex.png");
        fs::create_directory_symlink(scratch / "outside", scratch / "root" / "assets" / "out");
        fs::create_directories(scratch / "root" / "Resources");
        fs::create_directory_symlink(scratch / "outside", scratch / "root" / "Resources" / "out");
        // The same files inside, where every loader reads them.
        fs::copy(scratch / "outside", scratch / "root" / "assets" / "in");
        fs::copy(scratch / "outside", scratch / "root" / "Resources" / "in");
        // Links further down: a folder two levels below, each file on its own, and a folder link that
        // stays inside (which loads).
        for (const char* folder : {"assets", "Resources"}) {
            // Both folders get the same links, because text resources are tested along with the
            // asset loaders.
            const fs::path base = scratch / "root" / folder;
            fs::create_directories(base / "deep" / "er");
            fs::create_directory_symlink(scratch / "outside", base / "deep" / "er" / "out");
            fs::create_directories(base / "files");
            // Here the folder is real and each file is a link, so checking only the folders of a
            // path would miss it.
            for (const auto& entry : fs::directory_iterator(scratch / "outside")) fs::create_symlink(entry.path(), base / "files" / entry.path().filename());
            // The counterpart to the links that lead out: a link whose target stays within the
            // root has to work, so refusing every link would fail the test.
            fs::create_directory_symlink(base / "in", base / "inner");
        }
        Resources::SetDataRoot(scratch / "root");
        // Anything cached under the former root would otherwise answer for a path without touching
        // the new files.
        Assets::ClearCache();
        InstallEngineModules();
    }
    void TearDown() override {
        Assets::ClearCache();
        Resources::SetDataRoot(realRoot);
        // remove_all deletes the links themselves and does not follow them, so their targets are
        // removed only as part of the scratch folder.
        fs::remove_all(scratch);
    }
};

TEST_F(AssetLoaderContainmentTest, NoLoaderReadsOutsideAssets) {
    struct Loader {
        const char* name;
        const char* file;  // the copy outside, without extension
        std::function<bool(const std::string&)> loads;
    };
    // A refused material still gives an object, with the default colour, and a refused mesh gives
    // one named "Cube", so those two are told apart by contents. The others are judged by a null
    // or empty result. The material texture case parses its JSON from memory, so only the texture
    // path inside it is put to the test.
    const Loader loaders[] = {
        {"material", "m", [](const std::string& p) { return Assets::Load<Material>(p)->color != Material::Default()->color; }},
        {"material texture", "tex",
         [](const std::string& p) {
             std::string error;
             auto material = Material::Parse(R"({"texture":")" + p + R"("})", "x", &error);
             return material && material->mainTexture.get() != nullptr;
         }},
        {"mesh", "mesh", [](const std::string& p) { return Assets::Load<Mesh>(p)->name() != "Cube"; }},
        {"texture", "tex", [](const std::string& p) { return Assets::Load<Texture>(p) != nullptr; }},
        {"sprite", "s", [](const std::string& p) { return Sprite::Load(p) != nullptr; }},
        {"font", "f", [](const std::string& p) { return Font::Load(p) != nullptr; }},
        {"audio", "a", [](const std::string& p) { return AudioClip::LoadAsset(p) != nullptr; }},
        {"animator", "anim", [](const std::string& p) { return AnimatorController::LoadAsset(p) != nullptr; }},
        {"template", "t", [](const std::string& p) { return Template::Load(p) != nullptr; }},
        {"text resource", "m", [](const std::string& p) { return Resources::LoadText(p).has_value(); }},
    };
    for (const Loader& loader : loaders) {
        SCOPED_TRACE(loader.name);
        Assets::ClearCache();
        for (const char* inside : {"in/", "inner/"}) {
            // Cleared before each path, so that every spelling has to go through the loader and is
            // not answered by an earlier load.
            Assets::ClearCache();
            EXPECT_TRUE(loader.loads(inside + std::string(loader.file))) << "inside assets/ it loads: " << inside;
        }
        const std::string outside = (scratch / "outside" / loader.file).string();
        // Five ways out: the absolute path, two steps up from root/assets and down into "outside",
        // a linked folder, the same link two levels further down, and a link to the file itself.
        for (const std::string& path : {outside, "../../outside/" + std::string(loader.file), "out/" + std::string(loader.file),
                                        "deep/er/out/" + std::string(loader.file), "files/" + std::string(loader.file)}) {
            SCOPED_TRACE(path);
            Assets::ClearCache();
            LogCapture log;
            EXPECT_FALSE(loader.loads(path));
        }
    }
}

}  // namespace
