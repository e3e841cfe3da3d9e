// Render cost at 1280 × 720 headless (Mesa llvmpipe on the CPU) of a room like the engine demo: a lit
// floor, walls, ~300 boxes in four materials, a directional light and two point lights, seen from the
// game's three-quarter camera. Each iteration draws a frame and waits for the drawing to finish.
// Run once as is (all cores) and once with LP_NUM_THREADS=2 (a phone-like core budget):
//   build/benchmarks --benchmark_filter=Render
//   LP_NUM_THREADS=2 build/benchmarks --benchmark_filter=Render
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Core.h"
#include "engine/render/Render.h"

namespace {
struct DemoRoom {
    GameObject* levelRoot = nullptr;
    int boxes = 0;
};

std::shared_ptr<Material> Flat(Color c, Color emission = Color::Black()) {
    auto m = std::make_shared<Material>();
    m->color = c;
    m->emissionColor = emission;
    return m;
}

DemoRoom BuildRoom(bool staticBoxes) {
    Engine::Reset();
    RenderSettings::Reset();
    DemoRoom room;
    room.levelRoot = GameObject::Create("LevelRoot");
    auto add = [&](const char* mesh, Vector3 at, Vector3 scale, std::shared_ptr<Material> m, bool isStatic) {
        GameObject* go = GameObject::Create(mesh, room.levelRoot->transform());
        go->isStatic = isStatic;
        go->transform()->SetPosition(at);
        go->transform()->SetLocalScale(scale);
        auto* r = go->AddComponent<MeshRenderer>();
        r->mesh = AssetRef<Mesh>(std::string(mesh));
        r->SetSharedMaterial(std::move(m));
        return r;
    };
    auto floor = Flat({0.86f, 0.87f, 0.9f, 1});
    auto wall = Flat({0.45f, 0.5f, 0.6f, 1});
    add("Plane", {0, 0, 0}, {1.3f, 1, 0.9f}, floor, true);
    add("Cube", {0, 1, 4.5f}, {13, 2, 0.5f}, wall, true);
    add("Cube", {-6.5f, 1, 0}, {0.5f, 2, 9}, wall, true);
    add("Cube", {6.5f, 1, 0}, {0.5f, 2, 9}, wall, true);
    std::shared_ptr<Material> boxMaterials[4] = {Flat({0.8f, 0.55f, 0.3f, 1}), Flat({0.3f, 0.6f, 0.8f, 1}),
                                                 Flat({0.85f, 0.25f, 0.2f, 1}), Flat({0.95f, 0.8f, 0.2f, 1}, {0.2f, 0.15f, 0})};
    for (int z = 0; z < 15; ++z)
        for (int x = 0; x < 20; ++x) {
            float h = 0.4f + 0.1f * float((x * 7 + z * 3) % 5);
            add("Cube", {-5.7f + float(x) * 0.6f, h * 0.5f + float((x + z) % 3) * 0.15f, -4.0f + float(z) * 0.55f},
                {0.4f, h, 0.4f}, boxMaterials[(x + 2 * z) % 4], staticBoxes);
            ++room.boxes;
        }
    GameObject* sun = GameObject::Create("Sun");
    sun->transform()->SetEulerAngles({50, -30, 0});
    sun->AddComponent<Light>()->intensity = 0.8f;
    for (float x : {-3.0f, 3.0f}) {
        GameObject* lamp = GameObject::Create("Lamp");
        lamp->transform()->SetPosition({x, 1.5f, 0});
        Light* l = lamp->AddComponent<Light>();
        l->type = LightType::Point;
        l->range = 4;
        l->color = {1, 0.85f, 0.6f, 1};
    }
    GameObject* cam = GameObject::Create("Main Camera");
    cam->transform()->SetPosition({0, 11, -9});
    cam->transform()->LookAt(Vector3(0, 0, -0.5f));
    cam->AddComponent<Camera>()->fieldOfView = 50;
    return room;
}

bool OpenDisplay(benchmark::State& state) {
    static bool installed = false;
    if (!installed) {
        if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 0);
        RenderSystem::Install();
        installed = Display::Create(1280, 720, true);
    }
    if (!installed) state.SkipWithError("no display (SDL offscreen driver with EGL needed)");
    return installed;
}

void Report(benchmark::State& state, const DemoRoom& room) {
    auto stats = RenderSystem::LastFrameStats();
    state.counters["boxes"] = double(room.boxes);
    state.counters["drawCalls"] = double(stats.drawCalls);
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.SetLabel(std::string("LP_NUM_THREADS=") + (threads ? threads : "all"));
}

// Boxes that move (the demo's falling boxes): drawn instanced, four calls for 300 boxes.
void BM_RenderDemoRoom(benchmark::State& state) {
    if (!OpenDisplay(state)) return;
    DemoRoom room = BuildRoom(false);
    for (auto _ : state) {
        RenderSystem::RenderFrame();
        Display::Finish();
    }
    Report(state, room);
    if (const char* shot = std::getenv("RENDER_BENCH_SHOT")) Display::Screenshot(shot);
    Engine::Reset();
}
BENCHMARK(BM_RenderDemoRoom)->Unit(benchmark::kMillisecond);

// The room with 4× multisampled antialiasing (what a phone GPU does nearly for free).
void BM_RenderDemoRoomMsaa4(benchmark::State& state) {
    if (!OpenDisplay(state)) return;
    DemoRoom room = BuildRoom(false);
    Display::SetMultisampling(4);
    for (auto _ : state) {
        RenderSystem::RenderFrame();
        Display::Finish();  // includes the resolve, as Present would
    }
    Report(state, room);
    state.counters["samples"] = double(Display::Multisampling());
    if (const char* shot = std::getenv("RENDER_BENCH_SHOT_MSAA")) Display::Screenshot(shot);
    Display::SetMultisampling(0);
    Engine::Reset();
}
BENCHMARK(BM_RenderDemoRoomMsaa4)->Unit(benchmark::kMillisecond);

// The same room with everything static under "LevelRoot" and merged into batches, as the level
// builder does for walls, floors and static cell objects.
void BM_RenderDemoRoomStaticBatched(benchmark::State& state) {
    if (!OpenDisplay(state)) return;
    DemoRoom room = BuildRoom(true);
    StaticBatching::Combine(room.levelRoot);
    for (auto _ : state) {
        RenderSystem::RenderFrame();
        Display::Finish();
    }
    Report(state, room);
    Engine::Reset();
}
BENCHMARK(BM_RenderDemoRoomStaticBatched)->Unit(benchmark::kMillisecond);

// A full engine frame with the render system hooked in (frame loop + scene walk + drawing).
void BM_EngineStepWithRender(benchmark::State& state) {
    if (!OpenDisplay(state)) return;
    DemoRoom room = BuildRoom(false);
    for (auto _ : state) {
        Engine::Step(1.0f / 60);
        Display::Finish();
    }
    Report(state, room);
    Engine::Reset();
}
BENCHMARK(BM_EngineStepWithRender)->Unit(benchmark::kMillisecond);

// Baseline: clearing the view with no camera (what any frame costs before drawing anything).
void BM_RenderEmptyView(benchmark::State& state) {
    if (!OpenDisplay(state)) return;
    Engine::Reset();
    for (auto _ : state) {
        RenderSystem::RenderFrame();
        Display::Finish();
    }
}
BENCHMARK(BM_RenderEmptyView)->Unit(benchmark::kMillisecond);

// The room lit by the sun and ambient only: the difference to BM_RenderDemoRoom is the two lamps' cost.
void BM_RenderDemoRoomSunOnly(benchmark::State& state) {
    if (!OpenDisplay(state)) return;
    DemoRoom room = BuildRoom(false);
    for (Light* l : FindObjectsOfType<Light>())
        if (l->type == LightType::Point) l->gameObject()->SetActive(false);
    for (auto _ : state) {
        RenderSystem::RenderFrame();
        Display::Finish();
    }
    Report(state, room);
    Engine::Reset();
}
BENCHMARK(BM_RenderDemoRoomSunOnly)->Unit(benchmark::kMillisecond);

// Reading the 1280 × 720 view back (the part of a screenshot that is not PNG encoding).
void BM_ReadPixels(benchmark::State& state) {
    if (!OpenDisplay(state)) return;
    BuildRoom(false);
    RenderSystem::RenderFrame();
    for (auto _ : state) benchmark::DoNotOptimize(Display::ReadPixels());
    Engine::Reset();
}
BENCHMARK(BM_ReadPixels)->Unit(benchmark::kMillisecond);

// Writing the 1280 × 720 view as a PNG (read back, flip, compress, write).
void BM_Screenshot(benchmark::State& state) {
    if (!OpenDisplay(state)) return;
    DemoRoom room = BuildRoom(false);
    RenderSystem::RenderFrame();
    auto path = (std::filesystem::temp_directory_path() / "gearkeep_bench_shot.png").string();
    for (auto _ : state) benchmark::DoNotOptimize(Display::Screenshot(path));
    Report(state, room);
    std::filesystem::remove(path);
    Engine::Reset();
}
BENCHMARK(BM_Screenshot)->Unit(benchmark::kMillisecond);
}  // namespace
