// Shared read-only assets (templates, materials, sprites, clips, animator controllers) by path.
// Each engine module registers a loader for its asset type; loads are cached by path.
//
//   Assets::RegisterLoader<Material>([](const std::string& path) { return LoadMaterialFile(path); });
//   std::shared_ptr<Material> m = Assets::Load<Material>("materials/Floor");
//
// Paths are relative to assets/ and written without the file extension; each loader picks its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A per-type key that works for incomplete types (a template reference is declared before Template).
using AssetTypeKey = const void*;
template <class T>
struct AssetTypeTag {
    static constexpr char tag = 0;
};
template <class T>
constexpr AssetTypeKey AssetTypeOf() {
    return &AssetTypeTag<T>::tag;
}

class Assets {
public:
    template <class T>
    using Loader = std::function<std::shared_ptr<T>(const std::string& path)>;

    template <class T>
    static void RegisterLoader(Loader<T> loader) {
        Loaders()[AssetTypeOf<T>()] = [loader](const std::string& path) -> std::shared_ptr<void> { return loader(path); };
    }

    // The cached asset, or a fresh load; nothing when the loader is missing or fails (the loader logs).
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        return std::static_pointer_cast<T>(LoadErased(AssetTypeOf<T>(), path));
    }

    // How many bytes an asset of the type takes, roughly (its decoded data and the copy a draw makes
    // of it), for the cache's budget. A type without one counts its assets as nothing.
    template <class T>
    static void RegisterSizer(std::function<size_t(const T&)> sizer) {
        Sizers()[AssetTypeOf<T>()] = [sizer](const void* asset) { return sizer(*static_cast<const T*>(asset)); };
    }

    static bool HasLoader(AssetTypeKey type) { return Loaders().count(type) > 0; }
    // True when the asset is in the cache (loaded and not cleared since).
    template <class T>
    static bool IsCached(const std::string& path) {
        return IsCachedErased(AssetTypeOf<T>(), path);
    }
    static bool IsCachedErased(AssetTypeKey type, const std::string& path);
    // Drops every cached asset (tests; a scene load keeps them), and what the hooks below keep.
    static void ClearCache();
    // A hook for what a loader keeps beside the cache (a pack's index read once for many loads), so
    // that after ClearCache a load starts as cold as in a fresh process.
    static void OnClearCache(std::function<void()> drop);

    // What the cache holds: all of it, and the part that nothing outside the cache holds (no live
    // object, no other asset), which Trim may drop.
    struct CacheUse {
        size_t assets = 0, bytes = 0;
        size_t unheldAssets = 0, unheldBytes = 0;
    };
    static CacheUse Use();
    // Drops unheld assets, the longest unused first, until the unheld ones take at most `budgetBytes`,
    // and at most `maxDrops` of them (freeing is work: a caller spreads it over frames). An asset still
    // held stays cached, so it is never freed under its holder and never loaded twice; a dropped one is
    // read again on its next load. An asset counts as used when it is loaded and whenever a trim finds
    // it held. Returns the number dropped.
    static size_t Trim(size_t budgetBytes, size_t maxDrops = SIZE_MAX);
    // Load by type key, for code that only has an AssetRefBase (the template loader checks references).
    static std::shared_ptr<void> LoadErased(AssetTypeKey type, const std::string& path);

private:
    using ErasedLoader = std::function<std::shared_ptr<void>(const std::string&)>;
    using ErasedSizer = std::function<size_t(const void*)>;
    static std::map<AssetTypeKey, ErasedLoader>& Loaders();
    static std::map<AssetTypeKey, ErasedSizer>& Sizers();
    static std::vector<std::function<void()>>& ClearHooks();
};

// A reference to an asset by path, resolved on first use. Empty path: no asset.
class AssetRefBase {
public:
    virtual ~AssetRefBase() = default;
    const std::string& path() const { return _path; }
    void SetPath(std::string path) {
        _path = std::move(path);
        _cached.reset();
        _resolved = false;
    }
    bool empty() const { return _path.empty(); }
    virtual AssetTypeKey type() const = 0;
    // Lets go of the loaded asset, so only its other holders keep it (and the cache, until a trim); the
    // next use loads it again by path. A reference without a path keeps its asset: nothing could reload it.
    void Release() const {
        if (_path.empty()) return;
        _cached.reset();
        _resolved = false;
    }
    // Takes over another reference of the same asset type, a loaded asset without a path included
    // (cloning an object copies its references this way).
    void CopyFrom(const AssetRefBase& other) {
        if (other.type() != type()) return;
        _path = other._path;
        _cached = other._cached;
        _resolved = other._resolved;
    }

protected:
    std::string _path;
    mutable std::shared_ptr<void> _cached;
    mutable bool _resolved = false;
};

template <class T>
class AssetRef : public AssetRefBase {
public:
    AssetRef() = default;
    AssetRef(std::string path) { SetPath(std::move(path)); }
    AssetRef(std::shared_ptr<T> asset, std::string path = {}) {
        _path = std::move(path);
        _cached = std::move(asset);
        _resolved = true;
    }
    AssetTypeKey type() const override { return AssetTypeOf<T>(); }
    // The asset, loaded on first call; nullptr for an empty or broken reference.
    T* get() const {
        if (!_resolved) {
            _resolved = true;
            if (!_path.empty()) _cached = Assets::Load<T>(_path);
        }
        return static_cast<T*>(_cached.get());
    }
    std::shared_ptr<T> shared() const {
        get();
        return std::static_pointer_cast<T>(_cached);
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
};
