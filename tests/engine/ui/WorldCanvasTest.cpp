// World-space canvases: drawn in the 3D scene through the camera, hidden by nearer geometry, reached by
// pointers cast through their camera; overlays keep drawing and catching pointers over them.
#include "UITestSupport.h"
#include "engine/render/Render.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/Instantiate.h"
#include "engine/scene/Template.h"
#include "engine/ui/UISystem.h"

#include <cstdlib>

namespace {
const Color kSky(0.2f, 0.4f, 0.8f, 1);
const Color kGreen(0.1f, 0.8f, 0.2f, 1);
const Color kRed(0.9f, 0.1f, 0.1f, 1);
}  // namespace

class WorldCanvasTest : public UIDisplayTest {
protected:
    void SetUp() override {
        UIDisplayTest::SetUp();
        if (IsSkipped()) return;
        Assets::ClearCache();
        RenderSettings::Reset();
        GameObject* cam = GameObject::Create("Camera");
        camera = cam->AddComponent<Camera>();
        camera->backgroundColor = kSky;
        // Full light from behind the camera, so a lit cube keeps its own colour (near enough).
        RenderSettings::ambientLight = Color(1, 1, 1, 1);
    }

    // A 200 × 100 unit world canvas (2 × 1 world units at scale 0.01) with a green panel filling it and
    // a red 40 × 40 square 50 units left of its centre.
    Canvas* MakeWorldPanel(Vector3 at, Vector3 euler = {0, 0, 0}, float scale = 0.01f) {
        GameObject* go = GameObject::Create("Sign");
        auto* canvas = go->AddComponent<Canvas>();
        canvas->renderMode = CanvasRenderMode::WorldSpace;
        go->AddComponent<RectTransform>()->sizeDelta = {200, 100};
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        go->transform()->SetLocalScale({scale, scale, scale});
        panel = MakeImage("Panel", go, {0, 0}, {200, 100});
        panel->color = kGreen;
        mark = MakeImage("Mark", panel->gameObject(), {-50, 0}, {40, 40});
        mark->color = kRed;
        return canvas;
    }
    MeshRenderer* MakeCube(Vector3 at, float size, Color c) {
        GameObject* go = GameObject::Create("Cube");
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale({size, size, size});
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = AssetRef<Mesh>(std::string("Cube"));
        auto m = std::make_shared<Material>();
        m->color = c;
        r->SetSharedMaterial(m);
        return r;
    }

    Vector2 ScreenOf(Vector3 world) const {
        Vector3 s = camera->WorldToScreenPoint(world);
        return {s.x, s.y};
    }
    Color At(Vector3 world) {
        Vector2 s = ScreenOf(world);
        int x = std::clamp(int(s.x), 0, kWidth - 1), y = std::clamp(int(s.y), 0, kHeight - 1);
        const uint8_t* p = &pixels[(size_t(y) * kWidth + size_t(x)) * 4];
        return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1);
    }
    void Draw() {
        Frame();
        pixels = Display::ReadPixels();
        ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight * 4);
    }

    Camera* camera = nullptr;
    Image* panel = nullptr;
    Image* mark = nullptr;
    std::vector<uint8_t> pixels;
};

TEST_F(WorldCanvasTest, PanelDrawsWhereItsTransformPlacesItInTheWorld) {
    struct Case {
        const char* name;
        Vector3 euler;
        float scale;
        Vector3 markAt;    // world centre of the red square
        Vector3 panelAt;   // a green point of the panel
        Vector3 outside;   // just beyond the panel's edge
    };
    // The canvas centre is at (1, 0.5, 5); the camera at the origin looks along +Z.
    const Case cases[] = {
        {"upright", {0, 0, 0}, 0.01f, {0.5f, 0.5f, 5}, {1.6f, 0.5f, 5}, {2.15f, 0.5f, 5}},
        {"turned half about z", {0, 0, 180}, 0.01f, {1.5f, 0.5f, 5}, {0.4f, 0.5f, 5}, {1, 1.15f, 5}},
        {"twice as big", {0, 0, 0}, 0.02f, {0, 0.5f, 5}, {2.6f, 0.5f, 5}, {1, 1.6f, 5}},
        {"turned about y", {0, 60, 0}, 0.01f, {1 - 0.25f, 0.5f, 5 + 0.433f}, {1, 0.8f, 5}, {1 + 0.55f, 0.5f, 5 - 0.95f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas* canvas = MakeWorldPanel({1, 0.5f, 5}, c.euler, c.scale);
        Draw();
        EXPECT_THAT(At(c.markAt), NearColor(kRed, 0.02f));
        EXPECT_THAT(At(c.panelAt), NearColor(kGreen, 0.02f));
        EXPECT_THAT(At(c.outside), NearColor(kSky, 0.02f));
        EXPECT_THAT(At({-2, 0.5f, 5}), NearColor(kSky, 0.02f));
        canvas->gameObject()->SetActive(false);
    }
}

TEST_F(WorldCanvasTest, NearerGeometryHidesThePanelAndOverlaysStayOnTop) {
    MakeWorldPanel({1, 0.5f, 5});
    MakeCube({1.6f * 0.6f, 0.5f * 0.6f, 3}, 0.3f, Color(0.9f, 0.9f, 0.1f, 1));  // on the way to (1.6, 0.5) of the panel
    MakeCube({0.5f, 0.5f, 7}, 3.0f, Color(0.1f, 0.1f, 0.9f, 1));  // behind the panel, larger than it
    // An overlay square over the red mark: screen canvases still draw over everything.
    GameObject* hud = MakeCanvas("Hud");
    hud->GetComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
    Vector2 markScreen = ScreenOf({0.5f, 0.5f, 5});
    Image* overlay = MakeImage("Overlay", hud, markScreen - Vector2(kWidth, kHeight) * 0.5f, {10, 10});
    overlay->color = Color(1, 1, 1, 1);
    Draw();
    if (const char* path = std::getenv("GEARKEEP_WORLD_CANVAS_SNAPSHOT")) Display::Screenshot(path);

    Color front = At({1.6f, 0.5f, 5});
    EXPECT_GT(front.r, 0.5f) << "the near cube covers the panel";
    EXPECT_LT(front.b, 0.3f);
    EXPECT_THAT(At({1.2f, 0.5f, 5}), NearColor(kGreen, 0.02f)) << "the panel covers the far cube";
    EXPECT_THAT(At({0.5f, 0.5f, 5}), NearColor(Color(1, 1, 1, 1), 0.02f)) << "the overlay covers the panel";
    EXPECT_THAT(At({0.5f, 0.8f, 5}), NearColor(kGreen, 0.02f));
    Color behind = At({0.5f, 1.9f, 7});
    EXPECT_GT(behind.b, 0.5f) << "the far cube shows above the panel";

    // The world canvas is no part of the overlay batch or the screen-point walk.
    UIBatch batch;
    UISystem::Get().BuildBatch(batch);
    EXPECT_EQ(batch.vertices.size(), 4u);
    EXPECT_FALSE(UIQuery::FindScreenRect("Mark").has_value());
}

TEST_F(WorldCanvasTest, PointersReachTheCanvasThroughItsCamera) {
    Canvas* canvas = MakeWorldPanel({1, 0.5f, 5});
    EXPECT_EQ(canvas->eventCamera(), camera) << "the main camera while none is set";
    EXPECT_EQ(EventSystem::RaycastTopmost(ScreenOf({0.5f, 0.5f, 5})), mark->gameObject());
    EXPECT_EQ(EventSystem::RaycastTopmost(ScreenOf({1.6f, 0.5f, 5})), panel->gameObject());
    EXPECT_EQ(EventSystem::RaycastTopmost(ScreenOf({2.2f, 0.5f, 5})), nullptr);

    // Through another camera, turned away: the same screen point no longer meets the canvas; a point
    // on the canvas as that camera sees it does.
    GameObject* other = GameObject::Create("Other");
    other->transform()->SetPosition({4, 0.5f, 5});
    other->transform()->LookAt(Vector3(1, 0.5f, 5));
    Camera* side = other->AddComponent<Camera>();
    ASSERT_EQ(Camera::main(), camera);
    canvas->worldCamera = Ref<Camera>(side);
    EXPECT_EQ(canvas->eventCamera(), side);
    EXPECT_EQ(EventSystem::RaycastTopmost(ScreenOf({0.5f, 0.5f, 5})), nullptr) << "seen edge-on from the side";
    canvas->transform()->SetEulerAngles({0, 90, 0});  // its plane now faces the side camera (seen from behind)
    Vector3 s = side->WorldToScreenPoint(Vector3(canvas->planeToWorldMatrix() * Vector4(-50, 0, 0, 1)));
    EXPECT_EQ(EventSystem::RaycastTopmost({s.x, s.y}), mark->gameObject());

    // A canvas behind the pointer's camera is never hit.
    canvas->worldCamera.Reset();
    canvas->transform()->SetEulerAngles({0, 0, 0});
    canvas->transform()->SetPosition({1, 0.5f, -5});
    EXPECT_EQ(EventSystem::RaycastTopmost({kWidth * 0.5f, kHeight * 0.5f}), nullptr);
}

TEST_F(WorldCanvasTest, TapOnAWorldButtonClicksItAndAnOverlayTakesThePointerFirst) {
    MakeWorldPanel({1, 0.5f, 5});
    int clicks = 0;
    auto* button = mark->gameObject()->AddComponent<Button>();
    button->onClick.AddListener([&] { ++clicks; });
    Vector2 at = ScreenOf({0.5f, 0.5f, 5});
    Tap(0, at);
    EXPECT_EQ(clicks, 1);

    GameObject* hud = MakeCanvas("Hud");
    hud->GetComponent<Canvas>()->scaleMode = CanvasScaleMode::ConstantPixelSize;
    Image* cover = MakeImage("Cover", hud, at - Vector2(kWidth, kHeight) * 0.5f, {20, 20});
    Tap(0, at);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(EventSystem::RaycastTopmost(at), cover->gameObject());
}

TEST_F(WorldCanvasTest, SliderOnAWorldCanvasFollowsThePointerAlongThePlane) {
    Canvas* canvas = MakeWorldPanel({1, 0.5f, 5});
    Image* track = MakeImage("Volume", canvas->gameObject(), {0, -30}, {200, 40});
    auto* slider = track->gameObject()->AddComponent<Slider>();
    // Canvas x = 50 of 200 across is three quarters along; the plane is 0.01 world units per unit.
    Down(0, ScreenOf({1.5f, 0.2f, 5}));
    EXPECT_NEAR(slider->value(), 0.75f, 0.02f);
    MoveTo(0, ScreenOf({0.5f, 0.2f, 5}));
    EXPECT_NEAR(slider->value(), 0.25f, 0.02f);
    Up(0, ScreenOf({0.5f, 0.2f, 5}));
    EXPECT_TRUE(track->rectTransform()->ContainsScreenPoint(ScreenOf({1.9f, 0.2f, 5})));
    EXPECT_FALSE(track->rectTransform()->ContainsScreenPoint(ScreenOf({1.9f, 0.5f, 5})));
}

TEST_F(WorldCanvasTest, TemplateDataMakesAWorldCanvasWithItsCamera) {
    constexpr const char* kSign = R"({
      "name": "Sign",
      "components": [{"type": "Canvas", "renderMode": 1, "worldCamera": "Eye"},
                     {"type": "RectTransform", "sizeDelta": [300, 150], "pivot": [0, 0]}],
      "children": [{"name": "Eye", "components": [{"type": "Camera"}]}]
    })";
    RegisterEngineComponents();  // the camera is known to data by name
    LogCapture log;
    auto tmpl = Template::Parse(kSign, "templates/Sign.json");
    for (auto& line : log.Lines()) ADD_FAILURE() << line.text;
    ASSERT_TRUE(tmpl);
    GameObject* sign = Instantiate(tmpl.get());
    ASSERT_TRUE(sign);
    auto* canvas = sign->GetComponent<Canvas>();
    EXPECT_TRUE(canvas->isWorldSpace());
    EXPECT_EQ(canvas->worldCamera.get(), sign->transform()->Find("Eye")->gameObject()->GetComponent<Camera>());
    UIRect root = canvas->RootFrame().rect;
    EXPECT_EQ(root.x, 0);
    EXPECT_EQ(root.y, 0);
    EXPECT_EQ(root.width, 300);
    EXPECT_EQ(root.height, 150);
}
