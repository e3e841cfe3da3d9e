// Headless rendering: a lit floor with cubes seen from above, read back pixel by pixel and as a PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <set>

#include "engine/core/Core.h"
#include "engine/render/Render.h"

namespace {
constexpr int kWidth = 320, kHeight = 180;

struct Rgb {
    int r, g, b;
};

// One display for the whole suite: making a GL context per test costs more than the tests.
class RenderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        RenderSystem::Install();
        ASSERT_TRUE(Display::Create(kWidth, kHeight, true));
    }
    static void TearDownTestSuite() {
        Display::Destroy();
        RenderSystem::Uninstall();
    }
    void SetUp() override {
        Engine::Reset();
        RenderSettings::Reset();
        Assets::ClearCache();
    }
    void TearDown() override { Engine::Reset(); }

    static std::shared_ptr<Material> Flat(Color c) {
        auto m = std::make_shared<Material>();
        m->color = c;
        return m;
    }
    static MeshRenderer* Prim(const char* mesh, Vector3 at, Color c, Vector3 scale = Vec3::one, Transform* parent = nullptr) {
        GameObject* go = GameObject::Create(mesh, parent);
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = AssetRef<Mesh>(std::string(mesh));
        r->SetSharedMaterial(Flat(c));
        return r;
    }
    // Floor, sun and a camera above and behind the origin looking down at it.
    Camera* Stage() {
        Prim("Plane", {0, 0, 0}, {0.85f, 0.85f, 0.85f, 1});
        GameObject* sun = GameObject::Create("Sun");
        sun->transform()->SetEulerAngles({50, 30, 0});
        sun->AddComponent<Light>()->intensity = 0.8f;
        GameObject* cam = GameObject::Create("Camera");
        cam->transform()->SetPosition({0, 9, -6});
        cam->transform()->LookAt(Vector3(0, 0, 0));
        return cam->AddComponent<Camera>();
    }
    static Rgb At(const std::vector<uint8_t>& pixels, Vector2 p) {
        int x = std::clamp(int(p.x), 0, kWidth - 1), y = std::clamp(int(p.y), 0, kHeight - 1);
        size_t i = (size_t(y) * kWidth + size_t(x)) * 4;
        return {pixels[i], pixels[i + 1], pixels[i + 2]};
    }
    static Vector2 Screen(Camera* cam, Vector3 world) {
        Vector3 s = cam->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
};

TEST_F(RenderTest, FloorAndCubesShowWhereTheCameraSeesThem) {
    Camera* cam = Stage();
    MeshRenderer* red1 = Prim("Cube", {-2, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
    Prim("Cube", {-2, 0.5f, -2}, {})->SetSharedMaterial(red1->sharedMaterials()[0]);
    Prim("Cube", {2, 0.5f, 1}, {0.1f, 0.2f, 0.9f, 1});
    Engine::Step(1.0f / 60);
    auto pixels = Display::ReadPixels();
    ASSERT_EQ(pixels.size(), size_t(kWidth * kHeight * 4));

    Rgb red = At(pixels, Screen(cam, {-2, 1, 0}));   // top face of the red cube
    Rgb blue = At(pixels, Screen(cam, {2, 1, 1}));   // top face of the blue cube
    Rgb floor = At(pixels, Screen(cam, {0, 0, 2}));  // bare floor between them
    Rgb sky = At(pixels, {2, kHeight - 2});          // top-left corner, past the floor's far edge
    EXPECT_GT(red.r, 120);
    EXPECT_LT(red.g, 60);
    EXPECT_LT(red.b, 60);
    EXPECT_GT(blue.b, 120);
    EXPECT_LT(blue.r, 60);
    EXPECT_GT(floor.r, 120);  // lit pale grey
    EXPECT_NEAR(floor.r, floor.b, 40);
    EXPECT_NEAR(sky.r, 46, 2);  // the camera's background colour (0.18)
    EXPECT_NEAR(sky.g, 46, 2);
    // Left-handed and not mirrored: the cube at -X is drawn left of the one at +X.
    EXPECT_LT(Screen(cam, {-2, 1, 0}).x, Screen(cam, {2, 1, 1}).x);
    // The plane, the two red cubes in one instanced call, the blue one.
    EXPECT_EQ(RenderSystem::LastFrameStats().drawCalls, 3);
    EXPECT_EQ(RenderSystem::LastFrameStats().instances, 4);
}

// Frames drawn with or without presenting them never pile up in GL's queue.
TEST_F(RenderTest, AtMostTwoFramesAreInFlight) {
    Stage();
    for (int i = 0; i < 20; ++i) Prim("Cube", {float(i % 5) - 2, 0.5f, float(i / 5) - 2}, {0.2f, 0.6f, 0.3f, 1});
    int most = 0;
    for (int frame = 0; frame < 12; ++frame) {
        Engine::Step(1.0f / 60);
        if (frame % 3 == 0) Display::Present();
        most = std::max(most, Display::FramesInFlight());
    }
    EXPECT_EQ(most, Display::kFramesInFlight);
}

TEST_F(RenderTest, MultisampledViewShowsTheSamePictureWithSmoothedEdges) {
    Camera* cam = Stage();
    Prim("Cube", {0, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
    Engine::Step(1.0f / 60);
    auto plain = Display::ReadPixels();
    Display::SetMultisampling(4);
    Engine::Step(1.0f / 60);
    auto smooth = Display::ReadPixels();
    Display::SetMultisampling(0);
    Rgb top = At(smooth, Screen(cam, {0, 1, 0}));
    EXPECT_GT(top.r, 120);
    EXPECT_LT(top.g, 60);
    // Edge pixels take in-between values that a single sample per pixel never gives.
    std::set<int> plainReds, smoothReds;
    for (size_t i = 0; i < plain.size(); i += 4) {
        plainReds.insert(plain[i]);
        smoothReds.insert(smooth[i]);
    }
    EXPECT_GT(smoothReds.size(), plainReds.size());
}

TEST_F(RenderTest, ScreenshotWritesTheViewAsPngTopRowFirst) {
    Camera* cam = Stage();
    Prim("Cube", {0, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
    Engine::Step(1.0f / 60);
    auto path = (std::filesystem::temp_directory_path() / "gearkeep_render_shot.png").string();
    std::remove(path.c_str());
    ASSERT_TRUE(Display::Screenshot(path));
    auto png = Texture::LoadPng(path, "shot");
    ASSERT_TRUE(png);
    ASSERT_EQ(png->width(), kWidth);
    ASSERT_EQ(png->height(), kHeight);
    // The file's first row is the top of the picture: GL's bottom row is the file's last.
    auto gl = Display::ReadPixels();
    Vector2 cube = Screen(cam, {0, 1, 0});
    int x = int(cube.x), yGl = int(cube.y), yFile = kHeight - 1 - yGl;
    const auto& file = png->pixels();
    size_t fi = (size_t(yFile) * kWidth + size_t(x)) * 4, gi = (size_t(yGl) * kWidth + size_t(x)) * 4;
    EXPECT_EQ(file[fi], gl[gi]);
    EXPECT_EQ(file[fi + 1], gl[gi + 1]);
    EXPECT_GT(file[fi], 120);
    EXPECT_EQ(file[fi + 3], 255);
}

TEST_F(RenderTest, LightsAmbientAndEmissionChangeThePicture) {
    Camera* cam = Stage();
    MeshRenderer* cube = Prim("Cube", {0, 0.5f, 0}, {0.5f, 0.5f, 0.5f, 1});
    Vector2 top = Screen(cam, {0, 1, 0});
    Vector2 floorSpot = Screen(cam, {3, 0, -1});
    Engine::Step(1.0f / 60);
    Rgb litTop = At(Display::ReadPixels(), top);

    // A dark room: no sun, ambient 0.1. Only the emissive cube and a point light's pool read.
    FindObjectOfType<Light>()->gameObject()->SetActive(false);
    RenderSettings::ambientIntensity = 0.1f;
    cube->material()->emissionColor = {0, 0.6f, 0};
    GameObject* lamp = GameObject::Create("Lamp");
    lamp->transform()->SetPosition({3, 1, -1});
    Light* point = lamp->AddComponent<Light>();
    point->type = LightType::Point;
    point->range = 3;
    point->color = {1, 0.8f, 0.2f, 1};
    Engine::Step(1.0f / 60);
    auto dark = Display::ReadPixels();
    Rgb glowTop = At(dark, top);
    Rgb pool = At(dark, floorSpot);
    Rgb farFloor = At(dark, Screen(cam, {-3, 0, 2}));
    EXPECT_GT(litTop.r, 90);
    EXPECT_LT(glowTop.r, 20);
    EXPECT_GT(glowTop.g, 140);
    EXPECT_GT(pool.r, 150);
    EXPECT_LT(farFloor.r, 20);
    EXPECT_LT(farFloor.g, 20);

    // Three lamps share the four-light shader; its empty slot must add nothing, anywhere.
    for (float x : {-40.0f, 40.0f}) {
        GameObject* far = GameObject::Create("FarLamp");
        far->transform()->SetPosition({x, 1, 0});
        Light* l = far->AddComponent<Light>();
        l->type = LightType::Point;
        l->range = 2;
    }
    Engine::Step(1.0f / 60);
    auto three = Display::ReadPixels();
    EXPECT_EQ(At(three, floorSpot).r, pool.r);
    EXPECT_LT(At(three, Screen(cam, {-3, 0, 2})).r, 20);
}

TEST_F(RenderTest, NoEnabledCameraClearsToBlackAndTheFirstEnabledOneDraws) {
    Camera* first = Stage();
    first->backgroundColor = {1, 0, 0, 1};
    GameObject* second = GameObject::Create("Second");
    second->transform()->SetPosition({0, 9, -6});
    second->AddComponent<Camera>()->backgroundColor = {0, 0, 1, 1};
    Engine::Step(1.0f / 60);
    EXPECT_GT(At(Display::ReadPixels(), {1, kHeight - 2}).r, 200);
    first->SetEnabled(false);
    Engine::Step(1.0f / 60);
    EXPECT_GT(At(Display::ReadPixels(), {1, kHeight - 2}).b, 200);
    second->GetComponent<Camera>()->SetEnabled(false);
    Engine::Step(1.0f / 60);
    Rgb none = At(Display::ReadPixels(), {kWidth / 2.0f, kHeight / 2.0f});
    EXPECT_EQ(none.r + none.g + none.b, 0);
}

TEST_F(RenderTest, StaticBatchDrawsTheSamePictureInFewerCallsAndDissolvesWhenAnObjectMoves) {
    Camera* cam = Stage();
    GameObject* root = GameObject::Create("LevelRoot");
    auto wall = Flat({0.3f, 0.4f, 0.6f, 1});
    std::vector<MeshRenderer*> walls;
    for (int i = 0; i < 6; ++i) {
        MeshRenderer* r = Prim("Cube", {-3.0f + float(i) * 1.2f, 0.75f, 2}, {}, {1, 1.5f, 1}, root->transform());
        r->SetSharedMaterial(wall);
        r->gameObject()->isStatic = true;
        walls.push_back(r);
    }
    MeshRenderer* loose = Prim("Sphere", {0, 0.5f, 0}, {0.9f, 0.6f, 0.1f, 1}, Vec3::one, root->transform());
    Engine::Step(1.0f / 60);
    auto before = Display::ReadPixels();
    int callsBefore = RenderSystem::LastFrameStats().drawCalls;

    EXPECT_EQ(StaticBatching::Combine(root), 1);
    EXPECT_TRUE(walls[0]->isPartOfStaticBatch());
    EXPECT_FALSE(loose->isPartOfStaticBatch());  // not static
    Engine::Step(1.0f / 60);
    auto after = Display::ReadPixels();
    EXPECT_EQ(RenderSystem::LastFrameStats().batchedObjects, 6);
    EXPECT_EQ(RenderSystem::LastFrameStats().drawCalls, callsBefore);  // one instanced call became one batch call
    int differing = 0;
    for (size_t i = 0; i < before.size(); ++i) differing += std::abs(int(before[i]) - int(after[i])) > 8;
    EXPECT_LT(differing, 40) << "the batch must look like the objects it replaced";

    // Moving a batched wall dissolves the batch; the wall is drawn where it now stands.
    walls[2]->transform()->SetPosition({0, 0.75f, -2});
    Engine::Step(1.0f / 60);
    EXPECT_EQ(StaticBatching::BatchCount(), 0);
    EXPECT_FALSE(walls[0]->isPartOfStaticBatch());
    Rgb moved = At(Display::ReadPixels(), Screen(cam, {0, 1.5f, -2}));
    EXPECT_LT(moved.r, moved.b);

    // A destroyed root takes its batches with it.
    EXPECT_EQ(StaticBatching::Combine(root), 1);
    DestroyImmediate(root);
    EXPECT_EQ(StaticBatching::BatchCount(), 0);
}

TEST_F(RenderTest, StaticBatchKeepsTheMaterialOfEverySubmesh) {
    Camera* cam = Stage();
    // Two floor tiles facing up in one mesh, one submesh each (clockwise seen from above).
    std::vector<MeshVertex> v;
    for (float x0 : {-2.0f, 0.0f})
        for (Vector3 p : {Vector3(x0, 0, -1), Vector3(x0, 0, 1), Vector3(x0 + 2, 0, 1), Vector3(x0 + 2, 0, -1)})
            v.push_back({p, {0, 1, 0}, {0, 0}});
    auto tiles = std::make_shared<Mesh>("Tiles", v, std::vector<std::vector<uint32_t>>{{0, 1, 2, 0, 2, 3}, {4, 5, 6, 4, 6, 7}});
    GameObject* root = GameObject::Create("LevelRoot");
    GameObject* go = GameObject::Create("Tiles", root->transform());
    go->isStatic = true;
    go->transform()->SetPosition({0, 0.01f, 0});
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = AssetRef<Mesh>(tiles);
    r->SetSharedMaterials({Flat({0.9f, 0.1f, 0.1f, 1}), Flat({0.1f, 0.8f, 0.1f, 1})});
    Vector2 left = Screen(cam, {-1, 0, 0}), right = Screen(cam, {1, 0, 0});
    for (bool batched : {false, true}) {
        if (batched) {
            EXPECT_EQ(StaticBatching::Combine(root), 2);
        }
        Engine::Step(1.0f / 60);
        auto pixels = Display::ReadPixels();
        EXPECT_GT(At(pixels, left).r, 150) << "batched " << batched;
        EXPECT_LT(At(pixels, left).g, 60) << "batched " << batched;
        EXPECT_GT(At(pixels, right).g, 150) << "batched " << batched;
        EXPECT_LT(At(pixels, right).r, 60) << "batched " << batched;
    }
}

// Palette surfaces (one texel per triangle) are sampled once per vertex instead of per pixel: they must show
// the texel a per-pixel lookup shows, follow the material's offset, and other uv layouts keep per-pixel lookups.
TEST_F(RenderTest, PaletteSurfacesShowTheTexelOfTheirTrianglesAndFollowTheOffset) {
    Camera* cam = Stage();
    // Texels red, green, blue, white; nearest filtering, so a per-pixel lookup anywhere in a texel gives it.
    auto palette = std::make_shared<Texture>(
        4, 1, std::vector<uint8_t>{230, 20, 20, 255, 20, 230, 20, 255, 20, 20, 230, 255, 240, 240, 240, 255});
    palette->filterLinear = false;
    auto material = std::make_shared<Material>();
    material->mainTexture = AssetRef<Texture>(palette);
    material->unlit = true;  // the texel's own colour on screen
    // Two tiles facing up: one samples the centre of texel 1 at every corner, the other spreads its corners
    // over texel 1.
    auto tile = [](const char* name, float x0, std::array<float, 4> u) {
        std::vector<MeshVertex> v;
        int i = 0;
        for (Vector3 p : {Vector3(x0, 0, -1), Vector3(x0, 0, 1), Vector3(x0 + 2, 0, 1), Vector3(x0 + 2, 0, -1)})
            v.push_back({p, {0, 1, 0}, {u[size_t(i++)], 0.5f}});
        return std::make_shared<Mesh>(name, v, std::vector<std::vector<uint32_t>>{{0, 1, 2, 0, 2, 3}});
    };
    auto flat = tile("Flat", -2.2f, {0.375f, 0.375f, 0.375f, 0.375f});
    auto spread = tile("Spread", 0.2f, {0.26f, 0.3f, 0.45f, 0.49f});
    EXPECT_TRUE(flat->OneUvPerTriangle(0));
    EXPECT_FALSE(spread->OneUvPerTriangle(0));
    EXPECT_FALSE(flat->OneUvPerTriangle(1));  // no such submesh
    EXPECT_FALSE(Mesh::BuiltIn("Cube")->OneUvPerTriangle(0));
    for (const auto& mesh : {flat, spread}) {
        GameObject* go = GameObject::Create(mesh->name());
        go->transform()->SetPosition({0, 0.01f, 0});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = AssetRef<Mesh>(mesh);
        r->SetSharedMaterial(material);
    }
    Vector2 left = Screen(cam, {-1.2f, 0, 0}), right = Screen(cam, {1.2f, 0, 0});
    auto expectTexel = [&](Rgb want, const char* what) {
        Engine::Step(1.0f / 60);
        auto pixels = Display::ReadPixels();
        for (Vector2 at : {left, right}) {
            Rgb got = At(pixels, at);
            EXPECT_NEAR(got.r, want.r, 2) << what << " at x " << at.x;
            EXPECT_NEAR(got.g, want.g, 2) << what << " at x " << at.x;
            EXPECT_NEAR(got.b, want.b, 2) << what << " at x " << at.x;
        }
    };
    expectTexel({20, 230, 20}, "texel 1");
    material->mainTextureOffset.x = 0.25f;
    expectTexel({20, 20, 230}, "offset by a texel");
}

// Round primitives small on screen are drawn from coarser stand-ins of the same size and outline.
TEST_F(RenderTest, SmallRoundPrimitivesDrawFewerTrianglesWithTheSameOutline) {
    for (const char* name : {"Sphere", "Cylinder", "Capsule"}) {
        Mesh& full = *Mesh::BuiltIn(name);
        Mesh& near = full.ForScreenRadius(100), &mid = full.ForScreenRadius(10), &far = full.ForScreenRadius(2);
        EXPECT_EQ(&near, &full) << name;
        EXPECT_LT(mid.submeshes()[0].size(), full.submeshes()[0].size()) << name;
        EXPECT_LT(far.submeshes()[0].size(), mid.submeshes()[0].size()) << name;
        for (Mesh* m : {&mid, &far}) {
            EXPECT_EQ(m->subMeshCount(), full.subMeshCount()) << name;
            EXPECT_NEAR(glm::length(m->bounds().extents - full.bounds().extents), 0, 1e-4f) << name;
        }
    }
    EXPECT_EQ(&Mesh::BuiltIn("Cube")->ForScreenRadius(1), Mesh::BuiltIn("Cube").get());

    // Drawn: the same ball near the camera and far from it.
    GameObject* cam = GameObject::Create("Camera");
    Camera* camera = cam->AddComponent<Camera>();
    MeshRenderer* ball = Prim("Sphere", {0, 0, 3}, {0.9f, 0.5f, 0.1f, 1});
    std::vector<int64_t> triangles;
    for (float z : {3.0f, 60.0f}) {
        ball->transform()->SetPosition({0, 0, z});
        Engine::Step(1.0f / 60);
        triangles.push_back(RenderSystem::LastFrameStats().triangles);
        Rgb centre = At(Display::ReadPixels(), Screen(camera, {0, 0, z}));
        EXPECT_GT(centre.r, 60) << "at " << z;  // orange under the ambient light
        EXPECT_GT(centre.r, 3 * centre.b) << "at " << z;
    }
    EXPECT_EQ(triangles[0], int64_t(Mesh::BuiltIn("Sphere")->submeshes()[0].size() / 3));
    EXPECT_LT(triangles[1], triangles[0]);
}

TEST_F(RenderTest, TransparentDrawsOverOpaqueAndLinesScrollTheirTexture) {
    Camera* cam = Stage();
    MeshRenderer* glass = Prim("Cube", {0, 0.5f, 0}, {0.1f, 0.1f, 0.9f, 0.5f});
    glass->sharedMaterial()->transparent = true;
    Prim("Cube", {0, 0.25f, 0}, {0.9f, 0.1f, 0.1f, 1}, {0.5f, 0.5f, 0.5f});  // inside the glass
    Engine::Step(1.0f / 60);
    Rgb mixed = At(Display::ReadPixels(), Screen(cam, {0, 1, 0}));
    EXPECT_GT(mixed.r, 30);  // red shows through
    EXPECT_GT(mixed.b, 60);  // tinted blue

    // A beam from left to right with a two-texel black/white texture scrolled by half a texel.
    glass->gameObject()->SetActive(false);
    GameObject* beam = GameObject::Create("Beam");
    auto* line = beam->AddComponent<LineRenderer>();
    line->positions = {{-3, 0.5f, -2}, {3, 0.5f, -2}};
    line->startWidth = line->endWidth = 0.5f;
    auto tex = std::make_shared<Texture>(2, 1, std::vector<uint8_t>{0, 0, 0, 255, 255, 255, 255, 255});
    tex->filterLinear = false;
    auto beamMaterial = std::make_shared<Material>();
    beamMaterial->mainTexture = AssetRef<Texture>(tex);
    line->SetSharedMaterial(beamMaterial);
    Vector2 leftQuarter = Screen(cam, {-1.5f, 0.5f, -2});
    Engine::Step(1.0f / 60);
    Rgb before = At(Display::ReadPixels(), leftQuarter);
    line->material()->mainTextureOffset.x -= 0.5f;
    Engine::Step(1.0f / 60);
    Rgb after = At(Display::ReadPixels(), leftQuarter);
    EXPECT_LT(before.r, 30);
    EXPECT_GT(after.r, 220);
    EXPECT_EQ(beamMaterial->mainTextureOffset.x, 0);  // the shared material is untouched
}

// Still frames start from a kept picture of what stands still; a change to anything in it shows in the
// frame of the change, exactly as the frame drawn whole.
TEST_F(RenderTest, TheKeptSceneShowsEveryChangeInTheFrameItIsMade) {
    RenderSystem::SetSceneKeeping(RenderSystem::SceneKeeping::On);
    Camera* cam = Stage();
    MeshRenderer* red = Prim("Cube", {-2, 0.5f, 0}, {0.9f, 0.1f, 0.1f, 1});
    MeshRenderer* blue = Prim("Cube", {2, 0.5f, 1}, {0.1f, 0.2f, 0.9f, 1});
    MeshRenderer* ball = Prim("Sphere", {0, 0.5f, -1}, {0.9f, 0.7f, 0.1f, 1});
    // A patch lying in the floor's plane: where the two are exactly as deep, the one drawn later wins.
    MeshRenderer* patch = Prim("Plane", {1, 0, -2}, {0.1f, 0.8f, 0.8f, 1}, {0.2f, 1, 0.2f});
    MeshRenderer* floor = FindObjectOfType<MeshRenderer>();
    GameObject* root = GameObject::Create("LevelRoot");
    MeshRenderer* wall = Prim("Cube", {0, 0.75f, 2.5f}, {0.3f, 0.4f, 0.6f, 1}, {4, 1.5f, 0.5f}, root->transform());
    wall->gameObject()->isStatic = true;
    ASSERT_EQ(StaticBatching::Combine(root), 1);
    Light* sun = FindObjectOfType<Light>();

    // The picture is in use once everything has stood still long enough, and then each frame draws
    // only what is not in it.
    // (30 frames at rest to join it, at most one new picture every 30 frames.)
    auto settle = [] {
        for (int frame = 0; frame < 65; ++frame) Engine::Step(1.0f / 60);
        return RenderSystem::LastFrameStats().sceneKept;
    };
    auto whole = [] {
        RenderSystem::SetSceneKeeping(RenderSystem::SceneKeeping::Off);
        Engine::Step(1.0f / 60);
        auto pixels = Display::ReadPixels();
        RenderSystem::SetSceneKeeping(RenderSystem::SceneKeeping::On);
        return pixels;
    };
    auto differing = [](const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    };
    ASSERT_TRUE(settle());
    EXPECT_EQ(RenderSystem::LastFrameStats().drawCalls, 0);
    EXPECT_EQ(RenderSystem::LastFrameStats().keptObjects, 6);  // the floor, four primitives, the batched wall
    EXPECT_EQ(differing(Display::ReadPixels(), whole()), 0);

    auto tex = std::make_shared<Texture>(1, 1, std::vector<uint8_t>{255, 255, 255, 255});
    struct Change {
        const char* what;
        std::function<void()> make;
    };
    // One change a line.
    // clang-format off
    std::vector<Change> changes = {
        {"a moved cube", [&] { red->transform()->SetPosition({-1, 0.5f, 0.5f}); }},
        {"the patch moved in the floor's plane", [&] { patch->transform()->SetPosition({0.7f, 0, -1.8f}); }},
        {"the floor moved in its plane", [&] { floor->transform()->SetPosition({0.3f, 0, 0.2f}); }},
        {"a colour of the renderer's own material", [&] { blue->material()->color = {0.1f, 0.9f, 0.2f, 1}; }},
        {"the same material's colour again", [&] { blue->material()->color = {0.9f, 0.9f, 0.2f, 1}; }},
        {"an emission", [&] { ball->material()->emissionColor = {0.5f, 0, 0.5f}; }},
        {"a texture given", [&] { blue->material()->mainTexture = AssetRef<Texture>(tex); }},
        {"the texture's pixels", [&] { tex->SetPixels(1, 1, {40, 40, 40, 255}); }},
        {"a material turned transparent", [&] { ball->material()->color.a = 0.4f, ball->material()->transparent = true; }},
        {"a hidden object", [&] { red->gameObject()->SetActive(false); }},
        {"an object shown again", [&] { red->gameObject()->SetActive(true); }},
        {"a new object", [&] { Prim("Cube", {0, 0.5f, 1}, {0.9f, 0.9f, 0.9f, 1}); }},
        {"a destroyed object", [&] { DestroyImmediate(blue->gameObject()); }},
        {"a batched wall moved", [&] { wall->transform()->SetPosition({0, 0.75f, 1.5f}); }},
        {"the light", [&] { sun->intensity = 0.3f; }},
        {"the ambient", [&] { RenderSettings::ambientIntensity = 0.5f; }},
        {"the background", [&] { cam->backgroundColor = {0.5f, 0.1f, 0.1f, 1}; }},
        {"the camera", [&] { cam->transform()->SetPosition({0.5f, 9, -6}); }},
    };
    // clang-format on
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        ASSERT_TRUE(settle());
        change.make();
        Engine::Step(1.0f / 60);
        auto changed = Display::ReadPixels();
        auto expected = whole();
        EXPECT_EQ(differing(changed, expected), 0);
        // The picture kept before the change is no longer shown.
        Engine::Step(1.0f / 60);
        EXPECT_EQ(differing(Display::ReadPixels(), expected), 0);
    }
    RenderSystem::SetSceneKeeping(RenderSystem::SceneKeeping::Auto);
}

TEST_F(RenderTest, RenderSettingsGoBackToDefaultsWhenAnotherSceneLoads) {
    SceneManager::RegisterScene("DarkRoom", [](Scene&) { RenderSettings::ambientIntensity = 0.1f; });
    SceneManager::RegisterScene("PlainRoom", [](Scene&) {});
    SceneManager::LoadSceneImmediate("DarkRoom");
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 0.1f);  // set while building: kept
    SceneManager::LoadSceneImmediate("PlainRoom");
    EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, 1.0f);
}
}  // namespace
