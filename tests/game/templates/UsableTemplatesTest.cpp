// Every usable object the world's level files place works when used: its template carries a
// UsableObjectController whose Type has an action in the object type table, on the same object as
// its "Usable" trigger. Walks every cell of every room.
#include <map>
#include <set>
#include <string>

#include "TemplateFixture.h"
#include "engine/core/Resources.h"
#include "engine/physics/Physics.h"
#include "game/items/ItemController.h"
#include "game/items/UsableObjectController.h"
#include "game/persistence/LevelLoader.h"
#include "game/persistence/LevelObjects.h"
#include "game/persistence/WorldFacts.h"
#include "game/tools/WorldValidator.h"

namespace {

using T = LevelObjectType;
using UsableTemplatesTest = TemplateFixture;

void CollectUsable(GameObject* go, std::vector<GameObject*>& out) {
    if (go->tag == "Usable") out.push_back(go);
    for (Transform* child : go->transform()->children()) CollectUsable(child->gameObject(), out);
}

bool HoldsFeed(GameObject* go) {
    for (ItemController* item : go->GetComponentsInChildren<ItemController>(true)) {
        const T t = item->Type;
        if (t == T::FishFeedRegular || t == T::FishFeedTasty || t == T::FishFeedPremium) return true;
    }
    return false;
}

TEST_F(UsableTemplatesTest, EveryPlacedUsableObjectHasAnActionAndFeedLiesWhereTheTableSays) {
    std::shared_ptr<LevelObjects> catalogue = LevelObjects::Load();
    ASSERT_NE(catalogue, nullptr);
    std::map<T, std::vector<int>> placed;
    for (int n : WorldValidator::RoomNumbers()) {
        std::optional<LevelData> level = LevelLoader::Load(n);
        ASSERT_TRUE(level) << n;
        for (const LevelCell& cell : level->cells) placed[cell.type].push_back(n);
    }
    int usableObjects = 0;
    for (const auto& [type, rooms] : placed) {
        const TemplateRef* prefab = catalogue->GetPrefab(type);
        if (!prefab) continue;
        SCOPED_TRACE(std::string(LevelObjectTypeName(type)) + " in room " + std::to_string(rooms.front()));
        GameObject* go = Make(prefab->path());
        ASSERT_NE(go, nullptr);
        EXPECT_EQ(HoldsFeed(go), ObjectTypeInfoOf(type).Has(ObjectFlag::HoldsFishFeed));
        std::vector<GameObject*> usable;
        CollectUsable(go, usable);
        for (GameObject* u : usable) {
            SCOPED_TRACE(u->name);
            auto* controller = u->GetComponent<UsableObjectController>();
            // The feed shop has no action of its own; its feed lies in front of it.
            if (type == T::FishFeedShop) {
                EXPECT_EQ(controller, nullptr);
                continue;
            }
            ++usableObjects;
            ASSERT_NE(controller, nullptr);
            EXPECT_NE(ObjectTypeInfoOf(controller->Type).use, UseAction::None) << LevelObjectTypeName(controller->Type);
            bool trigger = false;
            for (Collider* c : u->GetComponents<Collider>()) trigger = trigger || c->isTrigger();
            EXPECT_TRUE(trigger);
        }
        Destroy(go);
        Engine::Step(1.0f / 60);
    }
    EXPECT_GE(usableObjects, 30);

    // Door locks: the hint is usable, and the door gives it its type when it locks.
    for (const char* door : {"templates/rooms/Door", "templates/rooms/HiddenDoor"}) {
        SCOPED_TRACE(door);
        GameObject* go = Make(door);
        ASSERT_NE(go, nullptr);
        std::vector<GameObject*> usable;
        CollectUsable(go, usable);
        ASSERT_EQ(usable.size(), 1u);
        EXPECT_NE(usable[0]->GetComponent<UsableObjectController>(), nullptr);
        Destroy(go);
    }
}

}  // namespace
