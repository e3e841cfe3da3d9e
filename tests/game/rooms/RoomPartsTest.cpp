// The camera follow, the texture tiling, a wide room's whole floor and the room controller's setup.
#include <gtest/gtest.h>

#include "engine/render/Render.h"
#include "engine/scene/Instantiate.h"
#include "game/combat/AutoTiltTexture.h"
#include "game/combat/CameraFollowTo.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/RoomController.h"
#include "tests/game/rooms/RoomFixture.h"

TEST_F(RoomTest, CameraStaysOffUntilThePlayerExistsThenKeepsItsOffset) {
    GameObject* cameraObject = GameObject::Create("Main Camera");
    cameraObject->transform()->SetPosition({0, 10, -8});
    auto* camera = cameraObject->AddComponent<Camera>();
    auto* follow = cameraObject->AddComponent<CameraFollowTo>();
    Engine::RunFrames(2);
    EXPECT_FALSE(camera->enabled());
    EXPECT_EQ(follow->Target(), nullptr);

    GameObject* player = GameObject::Create("Player");
    player->transform()->SetPosition({-5, 0, 0});
    Engine::RunFrames(1);
    EXPECT_TRUE(camera->enabled());
    player->transform()->SetPosition({-3, 0, 1});
    Engine::RunFrames(1);
    Vector3 at = cameraObject->transform()->position();
    EXPECT_NEAR(at.x, 2, 1e-4);
    EXPECT_NEAR(at.y, 10, 1e-4);
    EXPECT_NEAR(at.z, -7, 1e-4);

    // A player destroyed and built again is found again: the camera takes its offset from where it stands.
    Destroy(player);
    Engine::RunFrames(1);
    GameObject* next = GameObject::Create("Player");
    next->transform()->SetPosition({0, 0, 0});
    Engine::RunFrames(2);
    EXPECT_EQ(follow->Target(), next->transform());
    next->transform()->SetPosition({1, 0, 0});
    Engine::RunFrames(1);
    EXPECT_NEAR(cameraObject->transform()->position().x, 3, 1e-4);
    EXPECT_NEAR(cameraObject->transform()->position().z, -7, 1e-4);
}

TEST_F(RoomTest, AutoTiltTextureRepeatsTheTextureAlongTheStretchedSides) {
    // The kit's 3 × 1 floor piece: its top shows the texture about three times along x.
    GameObject* piece = Instantiate(TemplateRef("templates/rooms/FloorCube11"));
    ASSERT_NE(piece, nullptr);
    auto* top = piece->transform()->Find("Top")->gameObject()->GetComponent<MeshRenderer>();
    Engine::RunFrames(1);
    EXPECT_NEAR(top->material()->mainTextureScale.x, 2.97f, 1e-4);
    EXPECT_NEAR(top->material()->mainTextureScale.y, 0.97f, 1e-4);
    EXPECT_FLOAT_EQ(Assets::Load<Material>("materials/rooms/Tile")->mainTextureScale.x, 1) << "the shared material is left alone";
}

TEST_F(RoomTest, AWideRoomGetsAFloorAsWideAsItselfWithItsOwnPlates) {
    // Rooms 4 and 35 are wide with a whole-room floor: the one-place floor would leave half of them a pit.
    LevelText level;
    level.width = 22;
    level.sizeType = 10;
    level.Cell(15, 2, 8).Cell(3, 2, 8);
    WriteLevel(88, level.Json());
    EnterRoom({3, 0});
    ASSERT_NE(BuildGameScene(), nullptr);
    GameObject* floor = GameObject::Find("FloorQuadDoubleWidth");
    ASSERT_NE(floor, nullptr);
    Transform* hole = LevelBuilderGame::FindPlate(floor->transform(), 15, 2);
    Transform* twin = LevelBuilderGame::FindPlate(floor->transform(), 4, 2);  // same number in the left half
    ASSERT_TRUE(hole && twin);
    EXPECT_FALSE(hole->gameObject()->activeSelf());
    EXPECT_TRUE(twin->gameObject()->activeSelf());
    EXPECT_NEAR(hole->position().x, -10.5f + 15, 1e-4);
    EXPECT_FALSE(LevelBuilderGame::FindPlate(floor->transform(), 3, 2)->gameObject()->activeSelf());
    ASSERT_NE(GameObject::Find("Player"), nullptr);
    EXPECT_NEAR(GameObject::Find("Player")->transform()->position().y, 0, 1e-3) << "stands on the floor";
}

TEST_F(RoomTest, SetupRoomLightsDarkRoomsOpensSolvedRoomsAndCountsEnemies) {
    struct Case {
        const char* what;
        Vector2Int place;
        int room;
        bool solved;
        float ambient;
        DoorStatus upDoor;
    };
    const Case cases[] = {
        {"dark room 41 before its power is on", {4, 4}, 41, false, 0.1f, DoorStatus::EnemiesLocked},
        {"dark room 41 once solved", {4, 4}, 41, true, 1.0f, DoorStatus::Opened},
        {"an ordinary room", {3, 0}, 88, false, 1.0f, DoorStatus::EnemiesLocked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        LevelText level;
        level.hide = true;
        level.Cell(2, 2, 2).Cell(8, 4, 85);  // a melee enemy and a hidden turret (its gun is tagged too)
        level.doors = R"([{"direction":1,"status":1},{"direction":4,"status":3}])";
        WriteLevel(c.room, level.Json());
        EnterRoom(c.place);
        if (c.solved) WorldData::GetWorld().ActivateRoom(c.room);
        ASSERT_NE(BuildGameScene(), nullptr);
        auto* room = FindObjectOfType<RoomController>();
        ASSERT_NE(room, nullptr);
        EXPECT_FLOAT_EQ(RenderSettings::ambientIntensity, c.ambient);
        ASSERT_NE(room->MainLightObject.get(), nullptr);
        EXPECT_EQ(room->MainLightObject->activeSelf(), c.ambient > 0.5f);
        EXPECT_EQ(room->Doors[0]->DoorStatus, c.upDoor);
        EXPECT_EQ(room->Doors[1]->DoorStatus, DoorStatus::LockedSilver) << "key locks stay";
        EXPECT_EQ(room->ObjectsLocked, !c.solved);
        // The melee enemy; the hidden turret waits switched off and is not counted.
        EXPECT_EQ(room->EnemiesCount(), 1);
    }
}
