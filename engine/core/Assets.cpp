#include "engine/core/Assets.h"

#include "engine/core/Log.h"

namespace {
std::map<std::pair<AssetTypeKey, std::string>, std::shared_ptr<void>>& Cache() {
    static std::map<std::pair<AssetTypeKey, std::string>, std::shared_ptr<void>> cache;
    return cache;
}
}  // namespace

std::map<AssetTypeKey, Assets::ErasedLoader>& Assets::Loaders() {
    static std::map<AssetTypeKey, ErasedLoader> loaders;
    return loaders;
}

void Assets::ClearCache() { Cache().clear(); }

bool Assets::IsCachedErased(AssetTypeKey type, const std::string& path) { return Cache().count(std::make_pair(type, path)) > 0; }

std::shared_ptr<void> Assets::LoadErased(AssetTypeKey type, const std::string& path) {
    auto key = std::make_pair(type, path);
    auto it = Cache().find(key);
    if (it != Cache().end()) return it->second;
    auto loader = Loaders().find(type);
    if (loader == Loaders().end()) {
        Debug::LogError(std::string("Assets: no loader for the type of \"") + path + "\"");
        return nullptr;
    }
    auto asset = loader->second(path);
    if (asset) Cache()[key] = asset;  // failures are retried, so a fixed file loads on the next try
    return asset;
}
