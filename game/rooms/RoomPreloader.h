// Loads what a room will need before it is built, so that building it only instantiates from the caches.
// - On a menu or the story (`_scene` set): the scene's file with every template and asset it names, then
//   the catalogue templates of the current room, which follows the menu.
// - In the game scene (`_roomsBehindDoors`): once the room stands built, the catalogue templates of every
//   room behind its doors, so a walk through any door builds from warm caches.
// One step a frame (a scene file, a level file, or one template), the first after the scene's first frame
// is drawn, so no frame waits for more than one file. Then it bounds the asset cache: what no live object
// holds may stay cached up to a budget, the most recently used first (the current room's templates and
// what was just warmed), and the rest is dropped, a few assets a frame.
#pragma once

#include "engine/core/Core.h"
#include "engine/core/TemplateRef.h"

#include <memory>
#include <string>
#include <vector>

class LevelObjects;

class RoomPreloader : public Component {
public:
    static constexpr const char* kTypeName = "RoomPreloader";
    void VisitFields(FieldVisitor& v) override {
        v.Field("_scene", _scene);
        v.Field("_roomsBehindDoors", _roomsBehindDoors);
        v.Field("_unusedAssetsBudgetKB", _unusedAssetsBudgetKB);
    }
    void Update() override;

    // True once everything is warm (the cache may still be being trimmed).
    bool done() const { return _step > 0 && _listed && _rooms.empty() && _pending.empty(); }
    // True once the cache is within its budget too.
    bool trimmed() const { return _trimmed; }

private:
    // Queues the catalogue templates the room's build instantiates that are not queued yet.
    void ListTemplatesOf(int room);
    // The rooms behind the built room's doors, once the room's second pass is done; false before.
    bool ListRoomsBehindDoors();
    // One frame's share of bringing the cache within the budget.
    void TrimCache();

    std::string _scene = "GameScene";  // the scene whose files are read; empty: none
    bool _roomsBehindDoors = false;    // warm the rooms behind the current room's doors instead of the current room
    int _unusedAssetsBudgetKB = 4096;  // assets nothing holds that stay cached, at most
    int _step = 0;
    bool _listed = false;
    bool _released = false;
    bool _trimmed = false;
    std::shared_ptr<LevelObjects> _catalogue;  // the catalogue the queued templates belong to
    std::vector<int> _rooms;                   // rooms whose level files are still to be read
    std::vector<const TemplateRef*> _pending;  // templates not loaded yet
    std::vector<const TemplateRef*> _queued;   // every template queued so far
};
