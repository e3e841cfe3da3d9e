// From a fresh store through the whole application: the start room, through each of its doors into the
// neighbour and back, walked with the HUD's move joystick, reading the store after every move.
#include <gtest/gtest.h>

#include "engine/app/SceneLoader.h"
#include "engine/app/TestHarness.h"
#include "engine/store/SettingsStore.h"
#include "game/app/SoundController.h"
#include "game/combat/ResetPositionAfterFallDownController.h"
#include "game/persistence/GameData.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/DoorUser.h"
#include "game/rooms/RoomController.h"
#include "tests/scenarios/ScenarioSupport.h"

namespace {

class DoorsScenario : public scenario::FreshStart {
protected:
    static DoorController* DoorTowards(Vector2Int place) {
        auto* room = FindObjectOfType<RoomController>();
        if (!room) return nullptr;
        for (auto& ref : room->Doors)
            if (DoorController* door = ref.get(); door && door->DestinationRoomCoordinate == place) return door;
        return nullptr;
    }

    // Two steps in front of the door, then walked into it with the HUD's move joystick, held on (as a
    // player does) through the fade out and the rebuild; then the fade in. Reports whether the player
    // counted as falling on the way: the doorway has a floor, so it never should.
    static bool GoThrough(TestHarness& h, DoorController* door, bool* fell) {
        GameObject* player = GameObject::Find("Player");
        if (!player || !door) return false;
        Vector3 inward = door->transform()->forward();  // the room lies ahead of a door place
        Vector3 p = door->transform()->position() + inward * 2.0f;
        p.y = player->transform()->position().y;
        player->transform()->SetPosition(p);
        h.StepFrame();
        if (!h.HoldJoystick("MoveJoystick", {-inward.x, -inward.z})) return false;
        auto falling = [] {
            auto* fall = FindObjectOfType<ResetPositionAfterFallDownController>();
            return fall && fall->IsFallen();
        };
        for (int i = 0; i < 180 && !SceneLoader::Instance()->isLoading(); ++i) h.StepFrame();
        for (int i = 0; i < 60 && SceneLoader::Instance()->isLoading(); ++i) {
            *fell = *fell || falling();
            h.StepFrame();
        }
        if (!h.ReleaseJoystick("MoveJoystick")) return false;
        h.StepSeconds(0.7f);
        *fell = *fell || falling();
        return !SceneLoader::Instance()->isLoading();
    }
};

TEST_F(DoorsScenario, StartRoomIntoEachNeighbourAndBack) {
    TestHarness::Options options;
    options.scene = "GameScene";
    TestHarness h(options);
    ASSERT_TRUE(h.started());
    GameData::FullResetGameData();
    ASSERT_TRUE(h.LoadScene("GameScene"));
    ASSERT_TRUE(h.RunScript("wait 0.5 seconds\n"));
    ASSERT_EQ(GameData::GetCurrentRoomNumber(), 88);
    // The tutorial's door opener solves the start room; its neighbours count as solved as well, so their
    // doors let the player back.
    FindObjectOfType<RoomController>()->ActivateRoomAndSave();
    for (int room : {76, 89, 87}) WorldData::GetWorld().ActivateRoom(room);
    WorldData::GetWorld().Save();

    const Vector2Int start{3, 0};
    for (Vector2Int place : {Vector2Int{3, 1}, Vector2Int{4, 0}, Vector2Int{2, 0}}) {
        int fogPlace = place.x * 8 + place.y;
        SCOPED_TRACE(fogPlace);
        bool fell = false;
        ASSERT_TRUE(GoThrough(h, DoorTowards(place), &fell));
        EXPECT_FALSE(fell);
        scenario::ExpectArrival(GameData::GetRoomNumber(place), place, place - start);
        EXPECT_TRUE(GameData::GetWorldFog().world[static_cast<size_t>(fogPlace)]);
        EXPECT_TRUE(h.log().Contains("Start building level #" + std::to_string(GameData::GetRoomNumber(place))));
        std::string fog = SettingsStore::GetString("world-fog-data", "");
        EXPECT_FALSE(fog.empty());

        ASSERT_TRUE(GoThrough(h, DoorTowards(start), &fell));
        EXPECT_FALSE(fell);
        scenario::ExpectArrival(88, start, start - place);
        EXPECT_TRUE(GameData::GetWorldFog().world[24]);
        // Place 24 was opened by the first way back; later ones leave the stored fog as it was.
        if (place != Vector2Int{3, 1}) {
            EXPECT_EQ(SettingsStore::GetString("world-fog-data", ""), fog);
        }
        EXPECT_EQ(SoundController::GetInstance()->lastPlayed(), "sounds/effects/RoomEnter");
    }
}

}  // namespace
