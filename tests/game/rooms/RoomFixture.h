// A game scene built headless from level fixtures, on a scratch data root (RoomDataRoot.h) and a fresh
// settings store.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "engine/animation/Animation.h"
#include "engine/audio/Audio.h"
#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "engine/scene/SceneData.h"
#include "engine/store/SettingsStore.h"
#include "engine/ui/UI.h"
#include "game/persistence/GameData.h"
#include "game/rooms/LevelBuilderGame.h"
#include "tests/game/rooms/RoomDataRoot.h"

class RoomTest : public ::testing::Test {
protected:
    std::filesystem::path scratch;
    std::filesystem::path previousRoot;
    std::filesystem::path root;

    virtual bool UseRealLevels() const { return false; }

    void SetUp() override {
        previousRoot = Resources::DataRoot();
        std::random_device seed;
        scratch = std::filesystem::temp_directory_path() / ("gearkeep-rooms-" + std::to_string(seed()));
        root = room_fixture::MakeDataRoot(previousRoot, scratch, UseRealLevels());
        Resources::SetDataRoot(root);
        Assets::ClearCache();
        Engine::Reset();
        Random::InitState(1234);
        ASSERT_TRUE(SettingsStore::Open(scratch / "store"));
        GameData::ClearStaticState();
        SceneData::Install();
        // The asset loaders of materials, meshes and animations (drawing needs a display, loading does not).
        RenderSystem::Install();
        InstallAnimation();
        // The game scene also holds the HUD and the sound controller.
        InstallUI();
        InstallAudio();
    }

    void TearDown() override {
        Engine::Reset();
        RenderSystem::Uninstall();
        Assets::ClearCache();
        GameData::ClearStaticState();
        SettingsStore::Close();
        Resources::SetDataRoot(previousRoot);
        std::error_code ec;
        std::filesystem::remove_all(scratch, ec);
    }

    void WriteLevel(int number, const std::string& json) {
        std::ofstream(root / "Resources" / "Levels" / (std::to_string(number) + ".json")) << json;
    }

    // The current room and the direction of the last move, as a door or a teleport leaves them.
    void EnterRoom(Vector2Int coordinates, Vector2Int transition = {0, 0}) {
        SettingsStore::SetInt("room-x", coordinates.x);
        SettingsStore::SetInt("room-y", coordinates.y);
        SettingsStore::SetInt("room-transition-x", transition.x);
        SettingsStore::SetInt("room-transition-y", transition.y);
        GameData::ClearStaticState();
    }

    // Loads the game scene and runs frames until both passes are built. nullptr when the scene has no builder.
    LevelBuilderGame* BuildGameScene(int maxFrames = 10) {
        EXPECT_TRUE(SceneManager::LoadSceneImmediate("GameScene"));
        LevelBuilderGame* builder = FindObjectOfType<LevelBuilderGame>();
        for (int i = 0; i < maxFrames && builder && !builder->SecondPassDone(); ++i) {
            Engine::Step(1.0f / 60.0f);
            builder = FindObjectOfType<LevelBuilderGame>();
        }
        return builder;
    }
};

// Rooms with an offscreen display, for tests that look at the pictures.
class RoomPictureTest : public RoomTest {
protected:
    void SetUp() override {
        RoomTest::SetUp();
        ASSERT_TRUE(Display::Create(640, 360, true));
    }
    void TearDown() override {
        Display::Destroy();
        RoomTest::TearDown();
    }
};

// A default 11 × 7 level in file form. `cells` maps (x, y) to a type; every other cell is empty.
struct LevelText {
    int width = 11, height = 7;
    std::vector<std::pair<Vector2Int, std::pair<int, int>>> cells;  // place → (type, rotation)
    std::string doors = "[]";
    bool hide = false;
    int theme = 0, sizeType = 0;

    LevelText& Cell(int x, int y, int type, int rotation = 0) {
        cells.push_back({{x, y}, {type, rotation}});
        return *this;
    }
    std::string Json() const {
        std::vector<std::pair<int, int>> grid(static_cast<size_t>(width * height), {0, 0});
        for (const auto& [place, value] : cells) grid[static_cast<size_t>(place.x * height + place.y)] = value;
        std::string text = "{\"cells\":[";
        for (size_t i = 0; i < grid.size(); ++i) {
            if (i) text += ",";
            text += "{\"type\":" + std::to_string(grid[i].first) + ",\"rotation\":" + std::to_string(grid[i].second) + "}";
        }
        text += "],\"doors\":" + doors + ",\"width\":" + std::to_string(width) +
                ",\"hideActiveObjects\":" + (hide ? "true" : "false") + ",\"theme\":" + std::to_string(theme) +
                ",\"SizeType\":" + std::to_string(sizeType) + "}";
        return text;
    }
};
