// The asset cache's bound: a trim drops only what nothing outside the cache holds, the longest unused
// first, down to its budget; a dropped asset loads again, a held one is never freed or loaded twice.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "engine/core/Assets.h"

namespace {

// A blob of the given size that may hold another blob, as a template holds a nested template.
struct Blob {
    size_t bytes = 100;
    std::shared_ptr<Blob> inner;
};

class AssetCacheTest : public ::testing::Test {
protected:
    std::map<std::string, int> loads;

    void SetUp() override {
        Assets::ClearCache();
        Assets::RegisterLoader<Blob>([this](const std::string& path) {
            ++loads[path];
            auto blob = std::make_shared<Blob>();
            if (path == "outer") blob->inner = Assets::Load<Blob>("inner");
            return blob;
        });
        Assets::RegisterSizer<Blob>([](const Blob& blob) { return blob.bytes; });
    }
    void TearDown() override { Assets::ClearCache(); }

    static bool Cached(const char* path) { return Assets::IsCached<Blob>(path); }
};

TEST_F(AssetCacheTest, ATrimDropsTheLongestUnusedOfWhatNothingHoldsDownToItsBudget) {
    std::shared_ptr<Blob> held = Assets::Load<Blob>("held");
    for (const char* path : {"a", "b", "c"}) ASSERT_TRUE(Assets::Load<Blob>(path));
    Assets::Load<Blob>("a");  // used again: now the most recent
    EXPECT_EQ(Assets::Use().unheldBytes, 300u);

    EXPECT_EQ(Assets::Trim(150), 2u);
    EXPECT_TRUE(Cached("held"));
    EXPECT_TRUE(Cached("a"));
    EXPECT_FALSE(Cached("b"));
    EXPECT_FALSE(Cached("c"));
    EXPECT_EQ(Assets::Use().unheldBytes, 100u);

    // The held one is the same object and was never read again; a dropped one is read again.
    EXPECT_EQ(Assets::Load<Blob>("held"), held);
    EXPECT_EQ(loads["held"], 1);
    EXPECT_TRUE(Assets::Load<Blob>("b"));
    EXPECT_EQ(loads["b"], 2);

    // Nothing is dropped while everything fits.
    EXPECT_EQ(Assets::Trim(10'000), 0u);
}

TEST_F(AssetCacheTest, AnAssetHeldAtATrimCountsAsJustUsed) {
    std::shared_ptr<Blob> room = Assets::Load<Blob>("room");  // the room just left, loaded first
    ASSERT_TRUE(Assets::Load<Blob>("older"));
    Assets::Trim(10'000);  // "room" is still held here
    room.reset();
    EXPECT_EQ(Assets::Trim(100), 1u);
    EXPECT_TRUE(Cached("room"));
    EXPECT_FALSE(Cached("older"));
}

TEST_F(AssetCacheTest, WhatADroppedAssetHeldGoesAtALaterTrimAndDropsAreSpreadOverCalls) {
    ASSERT_TRUE(Assets::Load<Blob>("outer"));
    for (const char* path : {"x", "y", "z"}) ASSERT_TRUE(Assets::Load<Blob>(path));
    EXPECT_EQ(Assets::Use().assets, 5u);
    EXPECT_EQ(Assets::Use().unheldAssets, 4u) << "the inner blob is held by the outer one";

    EXPECT_EQ(Assets::Trim(0, 2), 2u);  // the outer blob and x, the oldest
    EXPECT_FALSE(Cached("outer"));
    EXPECT_TRUE(Cached("inner")) << "freed with the outer blob's last holder, it waits for the next trim";
    EXPECT_EQ(Assets::Trim(0, 2), 2u);
    EXPECT_EQ(Assets::Trim(0, 2), 1u);
    EXPECT_EQ(Assets::Use().assets, 0u);
}

}  // namespace
