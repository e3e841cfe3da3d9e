/*
 * Keeps loaded assets in one map keyed by type and path, so loading the same pair again returns
 * the same object. Loaders and sizers are looked up by type key at load time, and both tables are
 * function-local statics, so they can be filled during static initialisation in any order. A use
 * clock, raised on loads and trims, ranks entries by age. Trim reads the shared pointer's count to
 * tell what the cache alone holds. No lock guards this state, so callers must keep to one thread
 * at a time.
 */
#include "engine/core/Assets.h"

#include "engine/core/Log.h"

#include <algorithm>
#include <vector>

namespace {

struct Entry {
    std::shared_ptr<void> asset;
    size_t bytes = 0;
    uint64_t lastUse = 0;
};

using Key = std::pair<AssetTypeKey, std::string>;

std::map<Key, Entry>& Cache() {
    static std::map<Key, Entry> cache;
    return cache;
}

uint64_t g_useClock = 0;

// The entry's own pointer counts as one, so 2 or more means that something else shares the asset.
bool Held(const Entry& entry) { return entry.asset.use_count() > 1; }

}  // namespace

std::map<AssetTypeKey, Assets::ErasedLoader>& Assets::Loaders() {
    static std::map<AssetTypeKey, ErasedLoader> loaders;
    return loaders;
}

std::map<AssetTypeKey, Assets::ErasedSizer>& Assets::Sizers() {
    static std::map<AssetTypeKey, ErasedSizer> sizers;
    return sizers;
}

std::vector<std::function<void()>>& Assets::ClearHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

void Assets::ClearCache() {
    Cache().clear();
    for (const auto& drop : ClearHooks()) drop();
}

void Assets::OnClearCache(std::function<void()> drop) { ClearHooks().push_back(std::move(drop)); }

bool Assets::IsCachedErased(AssetTypeKey type, const std::string& path) { return Cache().count(std::make_pair(type, path)) > 0; }

std::shared_ptr<void> Assets::LoadErased(AssetTypeKey type, const std::string& path) {
    auto key = std::make_pair(type, path);
    auto it = Cache().find(key);
    if (it != Cache().end()) {
        it->second.lastUse = ++g_useClock;
        return it->second.asset;
    }
    auto loader = Loaders().find(type);
    if (loader == Loaders().end()) {
        Debug::LogError(std::string("Assets: no loader for the type of \"") + path + "\"");
        return nullptr;
    }
    auto asset = loader->second(path);
    if (!asset) return nullptr;  // failures are retried, so a fixed file loads on the next try
    auto sizer = Sizers().find(type);
    // The loader may have cached it already (a template's nested loads never name their own template).
    Entry& entry = Cache()[key];
    entry.asset = asset;
    entry.bytes = sizer == Sizers().end() ? 0 : sizer->second(asset.get());
    entry.lastUse = ++g_useClock;
    return asset;
}

Assets::CacheUse Assets::Use() {
    CacheUse use;
    for (const auto& [key, entry] : Cache()) {
        ++use.assets;
        use.bytes += entry.bytes;
        if (Held(entry)) continue;
        ++use.unheldAssets;
        use.unheldBytes += entry.bytes;
    }
    return use;
}

size_t Assets::Trim(size_t budgetBytes, size_t maxDrops) {
    // One tick serves the whole trim, so held entries share a stamp newer than any earlier load.
    const uint64_t now = ++g_useClock;
    std::vector<std::map<Key, Entry>::iterator> unheld;
    size_t unheldBytes = 0;
    for (auto it = Cache().begin(); it != Cache().end(); ++it) {
        if (Held(it->second)) {
            it->second.lastUse = now;
            continue;
        }
        unheld.push_back(it);
        unheldBytes += it->second.bytes;
    }
    std::sort(unheld.begin(), unheld.end(), [](const auto& a, const auto& b) { return a->second.lastUse < b->second.lastUse; });
    size_t dropped = 0;
    for (auto it : unheld) {
        // With unheld sizes 40, 30 and 50, oldest first, and a budget of 60, the 40 goes (80
        // left), then the 30 (50 left), and the loop stops.
        if (unheldBytes <= budgetBytes || dropped == maxDrops) break;
        unheldBytes -= it->second.bytes;
        // Moved out first: freeing it may release other assets, which stay in the cache until a later trim.
        std::shared_ptr<void> asset = std::move(it->second.asset);
        Cache().erase(it);
        asset.reset();
        ++dropped;
    }
    return dropped;
}
