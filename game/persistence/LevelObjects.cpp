/*
 * Builds and serves the catalogue that maps object types to templates. Everything that must touch
 * all slots (naming, indexing, copying, releasing) is a small visitor passed to
 * LevelObjects::Visit, so the slot list exists once. A catalogue is indexed when constructed, then
 * filled from JSON; the index holds slot addresses, so filling does not disturb it. GetPrefab
 * afterwards needs only a range check and an array access.
 */
#include "game/persistence/LevelObjects.h"

#include <algorithm>
#include <cassert>

#include "engine/core/AssetPaths.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/json/Json.h"
#include "game/persistence/WorldFacts.h"

namespace {
// Collects the slot names in declaration order.
struct SlotNameCollector {
    std::vector<std::string> names;
    void Field(const char* name, TemplateRef&) { names.emplace_back(name); }
};

// Runs during static initialisation and registers the loader for LevelObjects assets; the bool
// exists only to give the lambda a place to run.
[[maybe_unused]] const bool g_registered = [] {
    Assets::RegisterLoader<LevelObjects>([](const std::string& path) { return LevelObjects::Load(path); });
    return true;
}();
}  // namespace

// Keeps views of the names without copying them, which works because Visit passes string literals.
struct LevelObjects::SlotPointerCollector {
    std::vector<std::pair<std::string_view, TemplateRef*>> slots;
    void Field(const char* name, TemplateRef& slot) { slots.emplace_back(name, &slot); }
};

// Copies slot by slot, walking both catalogues' slots in the same declaration order.
struct LevelObjects::SlotCopier {
    // Visit is not const, hence the cast; the collector only takes addresses and changes nothing.
    // The pointers are good only while `from` lives.
    explicit SlotCopier(const LevelObjects& from) {
        SlotPointerCollector collector;
        const_cast<LevelObjects&>(from).Visit(collector);
        source = std::move(collector.slots);
    }
    std::vector<std::pair<std::string_view, TemplateRef*>> source;
    size_t next = 0;
    // The n-th call takes the n-th source slot: the third call copies source[2],
    // _floorCube2Prefab. Both walks use the same Visit, so the positions agree and the name can be
    // ignored.
    void Field(const char*, TemplateRef& slot) { slot = *source[next++].second; }
};

LevelObjects::LevelObjects() { IndexSlots(); }

// The slots and the index start empty here; the assignment fills both.
LevelObjects::LevelObjects(const LevelObjects& other) { *this = other; }

LevelObjects& LevelObjects::operator=(const LevelObjects& other) {
    // The copy's index points into the copy's own slots.
    if (this == &other) return *this;
    SlotCopier copier{other};
    Visit(copier);
    IndexSlots();
    return *this;
}

void LevelObjects::ReleaseTemplates() {
    struct Releaser {
        void Field(const char*, TemplateRef& slot) { slot.Release(); }
    } releaser;
    Visit(releaser);
}

// Matches each table row's slot name with a visited slot. Several types may name the same slot and
// then share its address. A name that matches nothing stops a build with assertions; otherwise the
// type stays at nullptr.
void LevelObjects::IndexSlots() {
    SlotPointerCollector collector;
    Visit(collector);
    _slotOfType.fill(nullptr);
    for (const ObjectTypeInfo& row : ObjectTypeTable()) {
        if (row.slot.empty()) continue;
        auto it = std::find_if(collector.slots.begin(), collector.slots.end(), [&](const auto& s) { return s.first == row.slot; });
        assert(it != collector.slots.end() && "an object type names a catalogue slot that does not exist");
        if (it != collector.slots.end()) _slotOfType[static_cast<size_t>(row.type)] = it->second;
    }
}

const TemplateRef* LevelObjects::GetPrefab(LevelObjectType type) const {
    const int i = static_cast<int>(type);
    if (i < 0 || i >= LevelObjectTypeCount) return nullptr;
    const TemplateRef* slot = _slotOfType[static_cast<size_t>(i)];
    // Emptiness is tested at each call, not when indexing, because the index is built before the
    // JSON fills the slots.
    return slot && !slot->empty() ? slot : nullptr;
}

const std::vector<std::string>& LevelObjects::SlotNames() {
    static const std::vector<std::string> names = [] {
        SlotNameCollector collector;
        // A throwaway catalogue supplies the walk. Its constructor indexes through its own
        // collector and does not call SlotNames, so this initialiser does not re-enter itself.
        LevelObjects().Visit(collector);
        return collector.names;
    }();
    return names;
}

std::shared_ptr<LevelObjects> LevelObjects::FromText(std::string_view text, const std::string& origin) {
    std::optional<Json::Value> value = Json::Parse(text);
    if (!value || !value->is_object()) {
        Debug::LogError("LevelObjects: " + origin + " is not a JSON object of slot names and template paths");
        return nullptr;
    }
    const auto& slots = SlotNames();
    // This pass only reports; a bad entry does not stop the load.
    for (auto it = value->begin(); it != value->end(); ++it) {
        if (std::find(slots.begin(), slots.end(), it.key()) == slots.end())
            Debug::LogError("LevelObjects: " + origin + " names an unknown slot \"" + it.key() + "\"");
        else if (!it.value().is_string())
            Debug::LogError("LevelObjects: " + origin + " gives slot \"" + it.key() + "\" a value that is not a template path");
    }
    auto catalogue = std::make_shared<LevelObjects>();
    Json::FromValue(*value, *catalogue);
    return catalogue;
}

std::shared_ptr<LevelObjects> LevelObjects::Load(const std::string& path) {
    const std::optional<std::filesystem::path> file = AssetPaths::Resolve(path, ".json");
    std::optional<std::string> text = file ? Resources::ReadFile(*file) : std::nullopt;
    // Covers both a path that does not resolve and a file that cannot be read. Past this point
    // `file` is set, since text comes only from a resolved file.
    if (!text) {
        Debug::LogError("LevelObjects: cannot read " + (file ? file->string() : "\"" + path + "\", a path outside assets/"));
        return nullptr;
    }
    return FromText(*text, file->string());
}
