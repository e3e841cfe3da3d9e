#include "game/rooms/RoomPreloader.h"

#include "engine/core/Assets.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/SceneData.h"
#include "game/persistence/GameData.h"
#include "game/persistence/LevelLoader.h"
#include "game/persistence/LevelObjects.h"

#include <algorithm>

void RoomPreloader::Update() {
    // The first update comes before the scene's first frame is drawn: wait for the next.
    const int step = _step++;
    if (step == 0 || done()) return;
    if (step == 1) {
        if (!_scene.empty() && SceneData::SceneFileExists(_scene)) SceneData::Preload(_scene);
        return;
    }
    if (!_listed) {
        _listed = true;
        // A missing or broken level is reported when the room is built; nothing to warm then.
        std::optional<LevelData> level = LevelLoader::Load(GameData::GetCurrentRoomNumber());
        std::shared_ptr<LevelObjects> catalogue = Assets::Load<LevelObjects>(LevelObjects::DefaultPath);
        if (!level || !catalogue) return;
        for (const LevelCell& cell : level->cells) {
            const TemplateRef* prefab = cell.type == LevelObjectType::None ? nullptr : catalogue->GetPrefab(cell.type);
            if (prefab && std::find(_pending.begin(), _pending.end(), prefab) == _pending.end()) _pending.push_back(prefab);
        }
        return;
    }
    // The catalogue keeps its templates, so resolving a reference here is what the builder finds later.
    const TemplateRef* next = _pending.back();
    _pending.pop_back();
    next->get();
}

GEARKEEP_REGISTER_COMPONENT(RoomPreloader);
