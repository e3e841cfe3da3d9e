// The application's own share of a frame (input, script, the loop around Engine::Step), a scripted
// harness frame, the scene state hash scenario tests take, and parsing a long input script.
#include "engine/app/InputScript.h"
#include "engine/app/TestHarness.h"
#include "engine/core/Core.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct Drifter : Component {
    void Update() override { transform()->Translate({Random::Range(-1.0f, 1.0f) * Time::deltaTime(), 0, 0}); }
};

void FillScene(int objects) {
    for (int i = 0; i < objects; ++i) {
        GameObject* go = GameObject::Create("obj " + std::to_string(i));
        go->AddComponent<Drifter>();
    }
}

// One headless frame of an empty scene: the loop's fixed cost.
void BM_HarnessFrameEmpty(benchmark::State& state) {
    TestHarness h;
    for (auto _ : state) h.StepFrame();
}
BENCHMARK(BM_HarnessFrameEmpty);

// A frame with 200 updating objects while a script holds a finger down and moves it.
void BM_HarnessFrameScripted(benchmark::State& state) {
    TestHarness h;
    FillScene(200);
    std::string script = "finger 0 down 100 100\n";
    for (int i = 0; i < 5000; ++i) script += "finger 0 move " + std::to_string(100 + i % 500) + " 100\nwait 1 frames\n";
    script += "finger 0 up\n";
    h.app().PlayScript(script, "bench");
    for (auto _ : state) {
        if (h.app().script()->finished()) {
            state.PauseTiming();
            h.app().PlayScript(script, "bench");
            state.ResumeTiming();
        }
        h.StepFrame();
    }
}
BENCHMARK(BM_HarnessFrameScripted);

void BM_StateHash(benchmark::State& state) {
    TestHarness h;
    FillScene(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(h.StateHash());
}
BENCHMARK(BM_StateHash)->Arg(200)->Arg(1000);

void BM_ParseScript(benchmark::State& state) {
    std::string script;
    for (int i = 0; i < 1000; ++i)
        script += "# step " + std::to_string(i) + "\njoystick MoveJoystick hold 0.5 -0.5\nwait 0.25 seconds\ntap \"Map Button\"\n";
    for (auto _ : state) benchmark::DoNotOptimize(ParseInputScript(script, "bench"));
    state.SetItemsProcessed(state.iterations() * 4000);
}
BENCHMARK(BM_ParseScript);

}  // namespace
