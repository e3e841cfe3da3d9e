// Material and mesh assets: what a good file sets, and that a bad one logs and falls back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"

namespace {
// Checks how material and mesh files become assets, what a renderer shares and what it owns, and
// the shape of the built-in meshes. The fixture points the data root at an empty temporary folder,
// so a test writes a small JSON file there, loads it by name and inspects the result or the
// captured log. The data root and the asset cache are global, so both are put back or cleared
// around each fixture test. The last tests need no fixture and read the built-in meshes and the
// real materials folder.
class RenderAssetTest : public ::testing::Test {
protected:
    std::filesystem::path root;
    std::filesystem::path oldRoot;
    void SetUp() override {
        Engine::Reset();
        Assets::ClearCache();
        RenderSystem::Install();
        // Has to be read before SetDataRoot replaces it below. TearDown restores it, because the
        // shipped materials test looks up its folder through the same global root.
        oldRoot = Resources::DataRoot();
        // The test's own name is part of the path, so tests of this fixture do not share a folder.
        root = std::filesystem::temp_directory_path() /
               ("gearkeep_render_assets_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left. A folder that does not exist is
        // not an error here.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "assets" / "materials");
        std::filesystem::create_directories(root / "assets" / "meshes");
        Resources::SetDataRoot(root);
    }
    void TearDown() override {
        Resources::SetDataRoot(oldRoot);
        // Cached assets are keyed by name and would otherwise outlive the files they came from.
        Assets::ClearCache();
        RenderSystem::Uninstall();
        std::filesystem::remove_all(root);
    }
    // The path is relative to assets/ and includes the extension, and its folder must already
    // exist. An existing file is overwritten. The temporary stream closes at the end of the
    // statement, so the text is on disk before a following Load.
    void Write(const std::string& relative, const std::string& text) {
        std::ofstream(root / "assets" / relative, std::ios::binary) << text;
    }
};

TEST_F(RenderAssetTest, MaterialFileSetsEveryField) {
    Write("materials/Beam.json",
          R"({"color": "#ff000080", "texture": "textures/Stripes", "tiling": [4, 1], "offset": [0.25, 0],
              "emission": [0, 0.5, 1], "unlit": true, "transparent": true})");
    auto m = Assets::Load<Material>("materials/Beam");
    ASSERT_TRUE(m);
    // The last two hex digits are alpha: 0x80 is 128, so 128 / 255, about 0.502.
    EXPECT_EQ(m->color, Color(1, 0, 0, 128 / 255.0f));
    // No such texture exists under the temporary root; the material just has to keep the path.
    EXPECT_EQ(m->mainTexture.path(), "textures/Stripes");
    EXPECT_EQ(m->mainTextureScale, Vector2(4, 1));
    EXPECT_EQ(m->mainTextureOffset, Vector2(0.25f, 0));
    // Three numbers in the file leave alpha at 1.
    EXPECT_EQ(m->emissionColor, Color(0, 0.5f, 1, 1));
    EXPECT_TRUE(m->unlit);
    EXPECT_TRUE(m->transparent);
    EXPECT_EQ(Assets::Load<Material>("materials/Beam"), m);  // cached: one shared asset
}

TEST_F(RenderAssetTest, BrokenOrMissingMaterialLogsOnceAndFallsBackToTheDefault) {
    struct Case {
        const char* file;
        const char* text;  // nullptr: no file at all
        const char* logFragment;
    };
    const Case cases[] = {
        {"Truncated", R"({"color": "#ffffff")", "not valid JSON"},
        {"List", R"([1, 2, 3])", "not a JSON object"},
        {"BadColour", R"({"color": "#ggg000"})", "\"color\""},
        {"ShortColour", R"({"color": [1, 0]})", "\"color\""},
        {"NegativeColour", R"({"color": [1, -2, 0]})", "\"color\""},
        {"BadTiling", R"({"tiling": "wide"})", "\"tiling\""},
        {"BadFlag", R"({"unlit": 1})", "\"unlit\""},
        {"Unknown", R"({"colour": "#ffffff"})", "unknown key \"colour\""},
        {"Escaping", R"({"texture": "../../etc/passwd"})", "leaves assets/"},
        {"Missing", nullptr, "no file"},
    };
    auto reference = Material::Default();
    for (const Case& c : cases) {
        // Each case has its own asset name, so the cache cannot answer with the result of an
        // earlier case.
        std::string path = std::string("materials/") + c.file;
        if (c.text) Write(path + ".json", c.text);
        // Created anew for each case, so the count of one error below covers this load alone.
        LogCapture log;
        auto m = Assets::Load<Material>(path);
        ASSERT_TRUE(m) << c.file;
        EXPECT_EQ(m->color, reference->color) << c.file;
        EXPECT_FALSE(m->transparent) << c.file;
        EXPECT_TRUE(m->mainTexture.empty()) << c.file;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << c.file;
        EXPECT_TRUE(log.ContainsError(c.logFragment)) << c.file << ": " << (log.Lines().empty() ? "" : log.Lines()[0].text);
        EXPECT_TRUE(log.ContainsError(path)) << "the line names the asset";
    }
}

TEST_F(RenderAssetTest, RendererOwnMaterialLeavesTheSharedAssetAlone) {
    Write("materials/Wall.json", R"({"color": "#336699", "tiling": [1, 1]})");
    GameObject* a = GameObject::Create("a");
    GameObject* b = GameObject::Create("b");
    auto* ra = a->AddComponent<MeshRenderer>();
    auto* rb = b->AddComponent<MeshRenderer>();
    auto wall = Assets::Load<Material>("materials/Wall");
    ra->SetSharedMaterial(wall);
    rb->SetSharedMaterial(wall);
    // The first call to material() gives this renderer its own copy. The scale goes from (1, 1) to
    // (3, 2) there, while the loaded asset stays at (1, 1).
    ra->material()->mainTextureScale *= Vector2(3, 2);  // a stretched wall repeats its texture instead
    EXPECT_EQ(ra->material(), ra->material());          // one own copy, made once
    EXPECT_EQ(ra->material()->mainTextureScale, Vector2(3, 2));
    EXPECT_EQ(wall->mainTextureScale, Vector2(1, 1));
    EXPECT_EQ(rb->sharedMaterial(), wall.get());

    // Code that holds "a renderer" reaches the same materials through the base.
    Renderer* asRenderer = rb;
    asRenderer->material()->color = Color::Red();
    // Once a renderer has its own copy, sharedMaterial() returns that copy and no longer the asset
    // it was given.
    EXPECT_EQ(rb->sharedMaterial()->color, Color::Red());
    EXPECT_NE(wall->color, Color::Red());

    LogCapture log;
    // The renderer has one slot, so index 4 is refused with an error; the slot list does not grow
    // to fit it.
    rb->SetSharedMaterial(4, wall);  // no such slot
    EXPECT_TRUE(log.ContainsError("no material at index 4"));
    EXPECT_EQ(rb->materialCount(), 1);
}

TEST_F(RenderAssetTest, AnimatedColourChangesOnlyThisRenderersOwnMaterialAndLightsTheirColour) {
    auto shared = Material::Default();
    GameObject* box = GameObject::Create("Box");
    auto* r = box->AddComponent<MeshRenderer>();
    r->SetSharedMaterial(shared);
    GameObject* lamp = GameObject::Create("Lamp");
    auto* light = lamp->AddComponent<Light>();
    // Bind looks up a property by name on the object and returns a setter that reads floats
    // through a pointer: four for a colour, one for an intensity. The same name reaches the
    // material on the box and the light on the lamp.
    auto boxColour = AnimationProperties::Bind("color", *box);
    auto lampColour = AnimationProperties::Bind("color", *lamp);
    auto lampIntensity = AnimationProperties::Bind("intensity", *lamp);
    ASSERT_TRUE(boxColour && lampColour && lampIntensity);
    const float red[4] = {1, 0, 0, 0.5f}, half = 0.5f;
    boxColour(red);
    lampColour(red);
    lampIntensity(&half);
    EXPECT_EQ(r->sharedMaterial()->color, Color(1, 0, 0, 0.5f));
    EXPECT_NE(r->sharedMaterial(), shared.get());
    EXPECT_EQ(shared->color, Material::Default()->color);
    EXPECT_EQ(light->color, Color(1, 0, 0, 0.5f));
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);
    // The box has no light, so nothing matches and the returned setter is empty.
    EXPECT_FALSE(AnimationProperties::Bind("intensity", *box));
}

TEST_F(RenderAssetTest, MeshFilesParseAndBadOnesFallBackToTheCube) {
    // A single triangle without normals: shaded flat, facing up (clockwise seen from above).
    Write("meshes/Tri.json", R"({"vertices": [[0,0,0],[0,0,1],[1,0,0]], "indices": [0,1,2]})");
    auto tri = Assets::Load<Mesh>("meshes/Tri");
    ASSERT_TRUE(tri);
    ASSERT_EQ(tri->vertices().size(), 3u);
    // The edges from the first vertex are (0,0,1) and (1,0,0), and their cross product is (0,1,0).
    // All three vertices get that face normal.
    for (const auto& v : tri->vertices()) EXPECT_EQ(v.normal, Vector3(0, 1, 0));
    // Extents are half sizes: the triangle spans 0 to 1 in x and z and is flat in y.
    EXPECT_EQ(tri->bounds().extents, Vector3(0.5f, 0, 0.5f));

    const char* bad[] = {
        R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,3]})",  // index past the vertices
        R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1]})",    // not whole triangles
        R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]]})",                      // no indices
        R"({"vertices": [[0,0],[1,0,0],[0,1,0]], "indices": [0,1,2]})",    // a 2D vertex
        R"({"vertices": [[0,0,0],[1,0,0],[0,1,0]], "indices": [0,1,2], "uv": [[0,0]]})",
        R"(not json)",
    };
    for (const char* text : bad) {
        Write("meshes/Bad.json", text);
        // The cases reuse one file name, so without this the second and later ones would get the
        // cached result of the first.
        Assets::ClearCache();
        LogCapture log;
        auto mesh = Assets::Load<Mesh>("meshes/Bad");
        EXPECT_EQ(mesh, Mesh::BuiltIn("Cube")) << text;
        EXPECT_EQ(log.Count(LogLevel::Error), 1) << text;
    }
}

TEST(BuiltInMeshTest, PrimitivesHaveTheirSizesAndFaceOutwards) {
    struct Case {
        const char* name;
        Vector3 extents;
    };
    const Case cases[] = {
        {"Cube", {0.5f, 0.5f, 0.5f}}, {"Sphere", {0.5f, 0.5f, 0.5f}}, {"Cylinder", {0.5f, 1, 0.5f}},
        {"Capsule", {0.5f, 1, 0.5f}}, {"Plane", {5, 0, 5}},           {"Quad", {0.5f, 0.5f, 0}},
    };
    for (const Case& c : cases) {
        auto mesh = Mesh::BuiltIn(c.name);
        ASSERT_TRUE(mesh) << c.name;
        for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(mesh->bounds().extents[axis], c.extents[axis], 1e-4f) << c.name;
        // Every triangle winds clockwise seen from the side its normals point to.
        const auto& v = mesh->vertices();
        const auto& idx = mesh->submeshes()[0];
        int inward = 0;
        // Comparing i + 2 with the size avoids a subtraction that would wrap around on an empty
        // index list.
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            Vector3 face = glm::cross(v[idx[i + 1]].position - v[idx[i]].position, v[idx[i + 2]].position - v[idx[i]].position);
            // Only a negative result counts as inward. A triangle with no area gives a zero cross
            // product and passes.
            if (glm::dot(face, v[idx[i]].normal) < 0) ++inward;
        }
        EXPECT_EQ(inward, 0) << c.name;
    }
    EXPECT_EQ(Mesh::BuiltIn("capsule"), Mesh::BuiltIn("Capsule"));
    // An unknown built-in name gives null, unlike a bad mesh file, which falls back to the cube.
    EXPECT_EQ(Mesh::BuiltIn("Teapot"), nullptr);
}
}  // namespace

namespace {
// Every material the game ships parses cleanly (a typo would otherwise only show as a grey object).
TEST(ShippedMaterialsTest, EveryMaterialFileLoadsWithoutALogLine) {
    auto folder = Resources::AssetPath("materials");
    // Stops here if the folder is absent, since the directory iterator would throw on it.
    ASSERT_TRUE(std::filesystem::is_directory(folder)) << folder;
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() != ".json") continue;
        ++files;
        auto text = Resources::ReadFile(entry.path());
        ASSERT_TRUE(text);
        std::string error;
        // Parses directly instead of using Assets::Load, which returns a fallback material for a
        // bad file and so would hide the failure.
        EXPECT_TRUE(Material::Parse(*text, entry.path().stem().string(), &error)) << entry.path() << ": " << error;
    }
    // Without this, a folder with no JSON files would pass with nothing checked.
    EXPECT_GT(files, 0);
}
}  // namespace
