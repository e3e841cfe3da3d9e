// The level editor on a full 22 × 7 room (every cell a box): the frame of a click that replaces one
// cell's object (its template instantiated and stripped), and a save of the whole room to new.json.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>

#include "bench/BenchSupport.h"
#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/input/Input.h"
#include "engine/json/Json.h"
#include "engine/render/Render.h"
#include "engine/scene/SceneData.h"
#include "engine/ui/UI.h"
#include "game/tools/LevelEditorController.h"

namespace {

namespace fs = std::filesystem;

// Each benchmark keeps one of these in a function static, so the level file is written once even
// if the function is called again, while Open reloads the scene from it on every call.
struct EditorBench : bench::ScratchFolder {
    EditorBench() : ScratchFolder("gearkeep-editor-bench-") {
        Debug::SetEcho(false);
        LevelData full;
        full.width = 22;
        // Cells are one flat list of width times 7 rows, here 154 boxes, so the count has to
        // change together with the width.
        full.cells.assign(22 * 7, LevelCell{LevelObjectType::Box, 0});
        full.theme = LevelTheme::Storehouse;
        full.SizeType = LevelSizeType::WideA;
        full.doors = {{Direction::Left, DoorStatus::Opened}, {Direction::Right, DoorStatus::Opened}};
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before Open can read it.
        std::ofstream(scratch / "1.json") << Json::Write(full);
        bench::InstallSceneModules(bench::Sound::Off);
    }
    ~EditorBench() {
        LevelEditorController::s_LevelsFolder.clear();
        LevelEditorController::s_LevelToOpen = 0;
    }
    // Points the editor at the scratch folder and level 1 before the scene loads, then steps one
    // frame so the new scene has run once. The result is null when the scene holds no editor,
    // which callers check.
    LevelEditorController* Open() {
        Resources::SetDataRoot(bench::SourceRoot());
        LevelEditorController::s_LevelsFolder = scratch;
        LevelEditorController::s_LevelToOpen = 1;
        Engine::Reset();
        SceneManager::LoadSceneImmediate("LevelEditor");
        Engine::Step(1.0f / 60);
        return FindObjectOfType<LevelEditorController>();
    }
};

double Milliseconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void BM_LevelEditorClickOnAFullWideRoom(benchmark::State& state) {
    static EditorBench bench;
    LevelEditorController* editor = bench.Open();
    if (!editor) return state.SkipWithError("no level editor in the scene");
    editor->NextEnemy();  // the second enemy: a template with children and behaviours to strip
    // Cell centres lie half a unit off the edges of a 22 × 7 room around the origin: column 7 is
    // at x = -3.5 and row 3 at z = 0. The projection needs the loaded scene's camera, so it comes
    // after Open.
    const Vector3 cell = Camera::main()->WorldToScreenPoint({-10.5f + 7, 0, -3.0f + 3});
    auto click = [&] {
        Input::BeginFrame();
        Input::FingerDown(0, {cell.x, cell.y});
        Engine::Step(1.0f / 60);
        Input::BeginFrame();
        Input::FingerUp(0, {cell.x, cell.y});
        Engine::Step(1.0f / 60);
    };
    click();  // the template's first load is the room build's cost, not a click's
    double worst = 0;
    for (auto _ : state) {
        Input::BeginFrame();
        Input::FingerDown(0, {cell.x, cell.y});
        auto start = std::chrono::steady_clock::now();
        Engine::Step(1.0f / 60);
        double ms = Milliseconds(std::chrono::steady_clock::now() - start);
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
        // The release gets its own frame outside the timing, so the next iteration starts with a
        // fresh press.
        Input::BeginFrame();
        Input::FingerUp(0, {cell.x, cell.y});
        Engine::Step(1.0f / 60);
    }
    state.counters["worst_ms"] = worst;
    Engine::Reset();
}
// Only the time passed to SetIterationTime counts, in seconds: 3 ms goes in as 0.003.
BENCHMARK(BM_LevelEditorClickOnAFullWideRoom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

void BM_LevelEditorSaveOfAFullWideRoom(benchmark::State& state) {
    static EditorBench bench;
    LevelEditorController* editor = bench.Open();
    if (!editor) return state.SkipWithError("no level editor in the scene");
    double worst = 0;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        bool saved = editor->Save();
        double ms = Milliseconds(std::chrono::steady_clock::now() - start);
        // Checked after the clock is read, so a failed save ends the run without entering the
        // worst time.
        if (!saved) return state.SkipWithError("the save failed");
        worst = std::max(worst, ms);
        state.SetIterationTime(ms / 1000);
    }
    state.counters["worst_ms"] = worst;
    Engine::Reset();
}
BENCHMARK(BM_LevelEditorSaveOfAFullWideRoom)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace
