// Opening the in-game menus: the tap's work and the first frame that shows the menu (the menu's own
// set-up, the UI layout and the draw batch of the whole canvas), for the map of a fully explored world
// and for the inventory with every carriable item and with an entry of every object type.
#include "bench/BenchSupport.h"
#include "engine/app/TestHarness.h"
#include "engine/core/Core.h"
#include "engine/scene/Instantiate.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIBatch.h"
#include "engine/ui/UISystem.h"
#include "game/persistence/GameData.h"
#include "game/persistence/Inventory.h"
#include "game/ui/InterfaceController.h"
#include "game/ui/MapMenuController.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct MenuFixture {
    std::unique_ptr<TestHarness> h;
    InterfaceController* hud = nullptr;

    MenuFixture() {
        bench::Workspace{bench::SourceRoot(), {}}.Use();
        GameData::ClearStaticState();
        TestHarness::Options o;
        o.width = 1280;
        o.height = 720;
        h = std::make_unique<TestHarness>(o);
    }
    ~MenuFixture() { GameData::ClearStaticState(); }
    void MakeHud() {
        GameObject* root = Instantiate(TemplateRef("templates/hud/HUD"), Vector3(0, 0, 0), Quaternion(1, 0, 0, 0));
        hud = root ? root->GetComponent<InterfaceController>() : nullptr;
        h->StepFrame();
    }
    // The tap's frame: the menu opens, lays out and is batched for drawing.
    void OpenFrame(void (InterfaceController::*open)(), UIBatch& batch) {
        (hud->*open)();
        h->StepFrame();
        UISystem::Get().BuildBatch(batch);
        benchmark::DoNotOptimize(batch.vertices.data());
    }
    // Each iteration is the tap's frame; the same button then closes the menu again, outside the
    // timing, its cells gone at the end of the frame stepped after. `batch` keeps the last frame's.
    void TimeOpenings(benchmark::State& state, void (InterfaceController::*open)(), UIBatch& batch) {
        for (auto _ : state) {
            OpenFrame(open, batch);
            state.PauseTiming();
            (hud->*open)();
            h->StepFrame();
            state.ResumeTiming();
        }
    }
};

void BM_OpenMapFullyExplored(benchmark::State& state) {
    MenuFixture f;
    WorldFogData& fog = GameData::GetWorldFog();
    fog.world.assign(96, true);
    GameData::SaveWorldFog();
    GameData::SetNewRoom({9, 3}, true);
    MapMenuController::teleportation = state.range(0) != 0;
    f.MakeHud();
    if (!f.hud) {
        state.SkipWithError("no HUD");
        return;
    }
    UIBatch batch;
    f.TimeOpenings(state, &InterfaceController::OpenMap, batch);
    state.counters["vertices"] = double(batch.vertices.size());
    MapMenuController::teleportation = false;
}
BENCHMARK(BM_OpenMapFullyExplored)->Arg(0)->Arg(1)->ArgName("teleport")->Unit(benchmark::kMillisecond);

void BM_OpenInventoryFull(benchmark::State& state) {
    MenuFixture f;
    Inventory& inventory = Inventory::GetInstance();
    const int entries = static_cast<int>(state.range(0));
    static constexpr LevelObjectType kCarried[] = {
        LevelObjectType::SilverKey, LevelObjectType::GoldKey, LevelObjectType::MedicalKit, LevelObjectType::Bomb,
        LevelObjectType::ChestPersonalMap, LevelObjectType::ChestPersonalTeleportRecipe, LevelObjectType::ChestBackpackRecipe,
        LevelObjectType::ChestRocketBoots, LevelObjectType::Backpack, LevelObjectType::PersonalTeleport,
        LevelObjectType::FishFeedRegular, LevelObjectType::FishFeedTasty, LevelObjectType::FishFeedPremium};
    if (entries <= static_cast<int>(std::size(kCarried))) {
        for (int i = 0; i < entries; ++i) inventory.Collection.push_back(InventoryItem(kCarried[i], 3));
    } else {
        for (int t = 1; t <= entries; ++t) inventory.Collection.push_back(InventoryItem(static_cast<LevelObjectType>(t), 3));
    }
    f.MakeHud();
    if (!f.hud) {
        state.SkipWithError("no HUD");
        return;
    }
    UIBatch batch;
    f.TimeOpenings(state, &InterfaceController::OpenInventory, batch);
    state.counters["vertices"] = double(batch.vertices.size());
}
BENCHMARK(BM_OpenInventoryFull)->Arg(13)->Arg(LevelObjectTypeCount - 1)->ArgName("entries")->Unit(benchmark::kMillisecond);

}  // namespace
