/*
 * Spreads the loading for upcoming rooms over frames and then shrinks the asset cache. Update is a
 * small state machine: rooms are listed into _rooms, each room's level file turns into template
 * references in _pending, and those are resolved one by one. When both lists are empty, TrimCache
 * takes over the remaining updates until the cache fits.
 */
#include "game/rooms/RoomPreloader.h"

#include "engine/core/Assets.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneData.h"
#include "game/persistence/GameData.h"
#include "game/persistence/LevelLoader.h"
#include "game/persistence/LevelObjects.h"
#include "game/persistence/WorldFacts.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/LevelBuilderGame.h"
#include "game/rooms/RoomController.h"

#include <algorithm>

// With a scene set, step 1 preloads the scene, step 2 lists the current room, step 3 reads its
// level and step 4 resolves the first pending template, if there is one.
void RoomPreloader::Update() {
    // The first update comes before the scene's first frame is drawn: wait for the next.
    const int step = _step++;
    if (step == 0) return;
    if (done()) {
        TrimCache();
        return;
    }
    if (!_listed) {
        if (_roomsBehindDoors) {
            // While the builder is unfinished this stays false, so the listing is tried again on
            // the next update.
            _listed = ListRoomsBehindDoors();
            return;
        }
        if (step == 1) {
            if (!_scene.empty() && SceneData::SceneFileExists(_scene)) SceneData::Preload(_scene);
            return;
        }
        _listed = true;
        _rooms.push_back(GameData::GetCurrentRoomNumber());
        return;
    }
    if (!_rooms.empty()) {
        const int room = _rooms.back();
        _rooms.pop_back();
        ListTemplatesOf(room);
        return;
    }
    // The catalogue keeps its templates, so resolving a reference here is what the builder finds later.
    const TemplateRef* next = _pending.back();
    _pending.pop_back();
    next->get();
}

void RoomPreloader::TrimCache() {
    constexpr size_t kDropsPerFrame = 8;
    if (_trimmed) return;
    if (!_released) {
        // The catalogue lets go of its templates in a frame of its own before trimming starts,
        // since the budget covers only assets that nothing holds.
        _released = true;
        if (!_catalogue) _catalogue = Assets::Load<LevelObjects>(LevelObjects::DefaultPath);
        if (_catalogue) _catalogue->ReleaseTemplates();
        return;
    }
    const size_t budget = static_cast<size_t>(std::max(_unusedAssetsBudgetKB, 0)) * 1024;
    // A full batch means more may be left, so trimming goes on next frame; fewer than eight drops
    // ends it. Twenty surplus assets go as 8, 8 and 4. A negative budget counts as zero.
    _trimmed = Assets::Trim(budget, kDropsPerFrame) < kDropsPerFrame;
}

bool RoomPreloader::ListRoomsBehindDoors() {
    auto* builder = FindObjectOfType<LevelBuilderGame>();
    if (!builder || !builder->SecondPassDone()) return false;
    auto* controller = FindObjectOfType<RoomController>();
    const int current = GameData::GetCurrentRoomNumber();
    for (const Ref<DoorController>& door : controller ? controller->Doors : std::vector<Ref<DoorController>>{}) {
        if (!door) continue;
        const int room = GameData::GetRoomNumber(GameData::OwnPlaceOf(door->DestinationRoomCoordinate));
        // Two doors into the same room queue it once, and numbers of zero or below are dropped.
        if (room > 0 && room != current && std::find(_rooms.begin(), _rooms.end(), room) == _rooms.end()) _rooms.push_back(room);
    }
    return true;
}

void RoomPreloader::ListTemplatesOf(int room) {
    // A missing or broken level is reported when the room is built; nothing to warm then.
    if (!LevelLoader::Exists(room)) return;
    std::string failure;
    std::optional<LevelData> level = LevelLoader::Load(room, &failure);
    if (!_catalogue) _catalogue = Assets::Load<LevelObjects>(LevelObjects::DefaultPath);
    if (!level || !_catalogue) return;
    for (LevelObjectType type : LevelBuilderGame::TypesBuiltFrom(*level)) {
        const TemplateRef* prefab = _catalogue->GetPrefab(type);
        if (!prefab || std::find(_queued.begin(), _queued.end(), prefab) != _queued.end()) continue;
        // Remembered even when already cached, so a template shared by several rooms is checked
        // once and takes at most one loading frame.
        _queued.push_back(prefab);
        if (!Assets::IsCached<Template>(prefab->path())) _pending.push_back(prefab);
    }
}

GEARKEEP_REGISTER_COMPONENT(RoomPreloader);
