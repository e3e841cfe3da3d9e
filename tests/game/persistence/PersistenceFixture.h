// A fresh settings store in a temporary folder and no static game state, for every test of the data
// layer. `UseResources` points the text resources at a temporary folder of the test's own.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "engine/core/Core.h"
#include "engine/store/SettingsStore.h"
#include "game/persistence/GameData.h"

class PersistenceTest : public ::testing::Test {
protected:
    std::filesystem::path dir;
    std::filesystem::path savedRoot;

    void SetUp() override {
        Engine::Reset();
        Random::InitState(1234);
        char pattern[] = "/tmp/gearkeep-data-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        savedRoot = Resources::DataRoot();
        ASSERT_TRUE(SettingsStore::Open(dir / "store"));
        GameData::ClearStaticState();
    }
    void TearDown() override {
        GameData::ClearStaticState();
        SettingsStore::Close();
        Resources::SetDataRoot(savedRoot);
        std::filesystem::remove_all(dir);
        Engine::Reset();
    }
    // Writes Resources/<name>.json under a data root of this test.
    void WriteResource(const std::string& name, const std::string& text) {
        auto file = dir / "root" / "Resources" / (name + ".json");
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
        Resources::SetDataRoot(dir / "root");
    }
};
