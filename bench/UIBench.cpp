// UI costs: building the draw batch of a HUD-sized canvas, routing three fingers, baking the font
// atlas once, and whole headless frames at 1280 × 720 with and without the HUD (the difference is
// the UI's GPU-side share; each frame ends with a read-back so the work really finishes).
#include "bench/BenchSupport.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/UI.h"
#include "engine/ui/UISystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {
// About what the game's HUD holds: three joysticks, a dozen buttons with labels, icons, two bars and
// a few counters.
void BuildHud() {
    bench::Workspace{bench::SourceRoot(), {}}.Use();
    // Objects, input and pointer state left by an earlier benchmark go first, so the HUD built
    // below is the only canvas and no old finger is still down.
    Engine::Reset();
    Input::Reset();
    EventSystem::Reset();
    InstallUI();
    Input::SetScreenSize({1280, 720});
    GameObject* canvas = GameObject::Create("Hud");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    // Makes a child object with a RectTransform, so pos is relative to the parent given: the
    // labels at {0, 0} follow their buttons.
    auto rect = [](const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
        GameObject* go = GameObject::Create(name, parent->transform());
        auto* rt = go->AddComponent<RectTransform>();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    };
    // The sticks are centred at x = -700, 0 and 700. Each is a transparent area of 400 × 400
    // holding a ring, which in turn holds the handle.
    for (int i = 0; i < 3; ++i) {
        GameObject* area = rect("Stick" + std::to_string(i), canvas, {-700.0f + 700 * i, -300}, {400, 400});
        area->AddComponent<Image>()->color = Color::Clear();
        GameObject* base = rect("Background", area, {0, 0}, {240, 240});
        base->AddComponent<Image>()->SetSprite(Sprite::Builtin("Ring"));
        GameObject* handle = rect("Handle", base, {0, 0}, {100, 100});
        handle->AddComponent<Image>()->SetSprite(Sprite::Builtin("Circle"));
        auto* j = area->AddComponent<Joystick>();
        // The joystick is told its two parts explicitly, so both must exist with their
        // RectTransform before this point.
        j->background = Ref<RectTransform>(base->GetComponent<RectTransform>());
        j->handle = Ref<RectTransform>(handle->GetComponent<RectTransform>());
    }
    for (int i = 0; i < 12; ++i) {
        // Twelve buttons in one row from x = -800 to 740; a step of 140 with a width of 130 leaves
        // gaps of 10, so none overlap.
        GameObject* b = rect("Button" + std::to_string(i), canvas, {-800.0f + 140 * i, 420}, {130, 90});
        b->AddComponent<Image>()->SetSprite(Sprite::Builtin("RoundedRect"));
        b->AddComponent<Button>();
        GameObject* label = rect("Label", b, {0, 0}, {120, 80});
        auto* t = label->AddComponent<Text>();
        // Odd buttons get a Cyrillic label and even ones a Latin label, so the text draws on
        // glyphs of both scripts.
        t->text = i % 2 ? "Купить" : "Use";
        t->alignment = TextAnchor::MiddleCenter;
    }
    for (int i = 0; i < 2; ++i) {
        GameObject* bar = rect("Bar" + std::to_string(i), canvas, {0, 300.0f - 60 * i}, {600, 40});
        bar->AddComponent<Image>()->fillAmount = 0.6f;
    }
    GameObject* counter = rect("Parts", canvas, {700, 300}, {300, 60});
    counter->AddComponent<Text>()->text = "Детали: 1250";
}
}  // namespace

static void BM_UIBuildBatchHud(benchmark::State& state) {
    BuildHud();
    UIBatch batch;
    for (auto _ : state) {
        UISystem::Get().BuildBatch(batch);
        benchmark::DoNotOptimize(batch.vertices.data());
    }
    // Read from the batch as the last iteration left it; the counters tell how large a HUD the
    // time above stands for.
    state.counters["vertices"] = double(batch.vertices.size());
    state.counters["draws"] = double(batch.commands.size());
    Engine::Reset();
}
BENCHMARK(BM_UIBuildBatchHud);

static void BM_UIPointerRoutingThreeFingers(benchmark::State& state) {
    BuildHud();
    Input::BeginFrame();
    // The three fingers go down at x = 200, 630 and 1060 and are processed once before the timing
    // starts, so the loop measures only the routing of moves by fingers already pressed.
    for (int f = 0; f < 3; ++f) Input::FingerDown(f, {200.0f + 430 * f, 160});
    EventSystem::Process();
    float t = 0;
    for (auto _ : state) {
        Input::BeginFrame();
        t += 1;
        // The offset runs from 1 to 59, drops to 0 and starts again, so every finger has a new
        // position in each frame yet stays within 60 pixels of where it went down.
        for (int f = 0; f < 3; ++f) Input::FingerMove(f, {200.0f + 430 * f + std::fmod(t, 60.0f), 160});
        EventSystem::Process();
    }
    Engine::Reset();
    // The fingers were never lifted, so input and event state are cleared here as well as the
    // objects; otherwise the presses would carry over.
    Input::Reset();
    EventSystem::Reset();
}
BENCHMARK(BM_UIPointerRoutingThreeFingers);

static void BM_UIFontBake(benchmark::State& state) {
    for (auto _ : state) {
        // The font handle is dropped at the end of each pass, so no iteration holds on to the one
        // before.
        auto font = Font::Load("fonts/DejaVuSans");
        benchmark::DoNotOptimize(font.get());
    }
}
BENCHMARK(BM_UIFontBake)->Unit(benchmark::kMillisecond);

static void BM_UIHeadlessFrame(benchmark::State& state) {
    // Set up in the order render system, display, scene; the end of the function undoes it in
    // reverse.
    RenderSystem::Install();
    if (!Display::Create(1280, 720, true)) {
        state.SkipWithError("no GL display");
        return;
    }
    BuildHud();
    Input::SetScreenSize({1280, 720});
    GameObject* cam = GameObject::Create("Camera");
    cam->transform()->SetPosition({0, 5, -10});
    cam->AddComponent<Camera>();
    // The HUD is built in both variants and only switched off for hud:0, so the two differ in
    // nothing but showing it.
    if (state.range(0) == 0) GameObject::Find("Hud")->SetActive(false);
    for (auto _ : state) {
        Engine::Step(1.0f / 60);
        // The read-back costs the same with and without the HUD, so it drops out when the two
        // times are subtracted.
        auto pixels = Display::ReadPixels();
        benchmark::DoNotOptimize(pixels.data());
    }
    // The objects go while the display still exists, then the display, and the render system last.
    Engine::Reset();
    Display::Destroy();
    RenderSystem::Uninstall();
}
BENCHMARK(BM_UIHeadlessFrame)->ArgName("hud")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
