// A fresh data folder with assets written by the test, the scene loaders installed, the engine reset.
#pragma once

#include "engine/core/Core.h"
#include "engine/scene/SceneData.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

class SceneDataTest : public ::testing::Test {
protected:
    std::filesystem::path root;
    std::filesystem::path previousRoot;

    // The old root is saved before it is replaced. The cache and engine are cleared once the new
    // root is set, so nothing from an earlier test answers for this folder.
    void SetUp() override {
        previousRoot = Resources::DataRoot();
        std::random_device seed;
        root = std::filesystem::temp_directory_path() / ("gearkeep-scene-" + std::to_string(seed()));
        std::filesystem::create_directories(root / "assets");
        Resources::SetDataRoot(root);
        Assets::ClearCache();
        Engine::Reset();
        Random::InitState(1234);
        SceneData::Install();
    }

    void TearDown() override {
        Engine::Reset();
        Assets::ClearCache();
        Resources::SetDataRoot(previousRoot);
        // The error_code overload reports a failed removal here instead of throwing out of
        // TearDown.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Writes assets/<relative>.
    void WriteAsset(const std::string& relative, const std::string& text) {
        auto path = root / "assets" / relative;
        std::filesystem::create_directories(path.parent_path());
        // The temporary stream closes at the end of the statement, so the file is complete when
        // the caller loads it.
        std::ofstream(path, std::ios::binary) << text;
    }
};
