// The level builder's choices on small level fixtures, built through the real game scene and room kit.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <random>

#include "engine/animation/Animation.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/Template.h"
#include "game/app/SoundController.h"
#include "game/persistence/WorldData.h"
#include "game/rooms/DoorController.h"
#include "game/rooms/RoomController.h"
#include "tests/game/rooms/RoomFixture.h"
#include "support/ScopedScene.h"

namespace {

// The result keeps the order in which the scene is walked, and SidePlacesAndWallsPerSizeType
// relies on it. Objects waiting to be destroyed are left out, as are inactive ones unless
// activeOnly is false.
std::vector<GameObject*> Named(const std::string& name, bool activeOnly = true) {
    std::vector<GameObject*> out;
    ForEachSceneObject([&](GameObject& go) {
        if (go.name == name && !go.IsDestroyPending() && (!activeOnly || go.activeInHierarchy())) out.push_back(&go);
    });
    return out;
}

// The name the catalogue's template of the type gives its objects.
std::string TemplateName(LevelObjectType type) {
    // A missing catalogue, entry or template gives an empty name instead of a crash, so the
    // failure shows up in the caller's count or lookup.
    auto catalogue = Assets::Load<LevelObjects>(LevelObjects::DefaultPath);
    const TemplateRef* prefab = catalogue ? catalogue->GetPrefab(type) : nullptr;
    return prefab && prefab->get() ? prefab->get()->name() : "";
}

Vector3 Flat(Vector3 v) { return {v.x, 0, v.z}; }

void ExpectNear(Vector3 actual, Vector3 expected, const std::string& what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-3) << what;
}

}  // namespace

// The expected numbers fit (6 - y) * 11 + x, written after a fixed "0" with at least two digits:
// (3, 5) gives 11 + 3 = 14, so "014", while (0, 7) gives -11, so "0-11".
TEST(LevelBuilderRules, PlateNamesFollowTheGridAndRunNegativeAboveTheSeventhRow) {
    EXPECT_EQ(LevelBuilderGame::PlateName(0, 6), "plate_floor.000");
    EXPECT_EQ(LevelBuilderGame::PlateName(10, 0), "plate_floor.076");
    EXPECT_EQ(LevelBuilderGame::PlateName(3, 5), "plate_floor.014");
    EXPECT_EQ(LevelBuilderGame::PlateName(0, 7), "plate_floor.0-11");
    EXPECT_EQ(LevelBuilderGame::PlateName(10, 13), "plate_floor.0-67");
}

TEST(LevelBuilderRules, TileNextToHolesFollowsTheTable) {
    using T = LevelObjectType;
    struct Row {
        // Whether there is a hole to the left, right, down (y - 1) and up (y + 1) of the tested
        // cell.
        bool l, r, d, u;
        T tile;
        int turn;
    };
    // All sixteen combinations are listed. The table is not symmetric: holes to the right and
    // below give FloorCube2, while the other three corner pairs give a plain Floor, and so does a
    // single hole above or below.
    const Row rows[] = {
        {true, true, true, true, T::FloorCube4, 0},     {false, true, true, true, T::FloorCube7, 180},
        {true, false, true, true, T::FloorCube7, 0},    {false, false, true, true, T::FloorCube6, 0},
        {true, true, true, false, T::FloorCube7, 270},  {true, true, false, true, T::FloorCube7, 90},
        {true, true, false, false, T::FloorCube6, 90},  {true, false, false, false, T::FloorCube3, 270},
        {false, true, false, false, T::FloorCube3, 90}, {false, true, true, false, T::FloorCube2, 90},
        {true, false, true, false, T::Floor, 0},        {true, false, false, true, T::Floor, 0},
        {false, true, false, true, T::Floor, 0},        {false, false, false, true, T::Floor, 0},
        {false, false, true, false, T::Floor, 0},       {false, false, false, false, T::Floor, 0},
    };
    for (const Row& row : rows) {
        // A fresh 3 by 3 grid for each row keeps the holes of one combination out of the next; the
        // tested cell is the middle one, (1, 1).
        LevelCellTable cells;
        cells.width = 3;
        cells.height = 3;
        cells.cells.assign(9, LevelCell{});
        if (row.l) cells.At(0, 1).type = T::FloorHole;
        if (row.r) cells.At(2, 1).type = T::FloorHole;
        if (row.d) cells.At(1, 0).type = T::FloorHole;
        if (row.u) cells.At(1, 2).type = T::FloorHole;
        auto tile = LevelBuilderGame::TileNextToHoles(cells, 1, 1);
        // The four flags print as digits, so a failure ending in 0110 means holes to the right and
        // below.
        EXPECT_EQ(tile.tile, row.tile) << row.l << row.r << row.d << row.u;
        EXPECT_EQ(tile.turn, row.turn) << row.l << row.r << row.d << row.u;
    }
    // Outside the grid counts as solid: a corner cell with holes right and above.
    LevelCellTable corner;
    corner.width = 2;
    corner.height = 2;
    corner.cells.assign(4, LevelCell{});
    corner.At(1, 0).type = T::FloorHole;
    corner.At(0, 1).type = T::FloorHole;
    // This is the row with right and up set. If the outside counted as holes, all four flags would
    // be set and the tile would be FloorCube4.
    EXPECT_EQ(LevelBuilderGame::TileNextToHoles(corner, 0, 0).tile, T::Floor);
}

// Five holes still leave one whole floor with single plates hidden; a sixth makes the room tiled.
// Hidden objects also lead to a tiled room, even without any holes, and the kind of hatch then
// depends on what the scan meets first.
TEST_F(RoomTest, FloorKindAndPlates) {
    struct Case {
        const char* what;
        LevelText level;
        bool wholeFloor;
        // A room of 11 by 7 has 77 cells, and the cases subtract those that get no plain tile. The
        // last one loses six floor pieces, the ball's cell and the hatch's cell: 77 - 7 - 1 = 69.
        int tiles;  // plain Floor tiles of a tiled room
        const char* hatch;
    };
    LevelText fiveHoles;
    for (int i = 0; i < 5; ++i) fiveHoles.Cell(i, 2, 8);
    LevelText sixHoles = fiveHoles;
    sixHoles.Cell(5, 2, 8);
    LevelText puzzle;
    puzzle.hide = true;
    puzzle.Cell(0, 0, 21).Cell(4, 4, 11);  // a ball first in scan order, then a hidden chest
    LevelText lateFloorless;
    lateFloorless.hide = true;
    // Cells are scanned column by column, so (0, 0) to (0, 5) are cells 0 to 5 and the ball at (1,
    // 0) is cell 7. It is met after six floorless cells, and the hatch becomes the plain
    // ActivatableFloor.
    for (int i = 0; i < 6; ++i) lateFloorless.Cell(0, i, 94);  // six floor pieces, then the puzzle cell
    lateFloorless.Cell(1, 0, 21).Cell(4, 4, 11);
    const Case cases[] = {
        {"five holes", fiveHoles, true, 0, nullptr},
        {"six holes", sixHoles, false, 77 - 6, nullptr},
        {"puzzle room", puzzle, false, 77 - 2, "ActivatableFloorPuzzle"},
        {"puzzle after six floorless", lateFloorless, false, 77 - 7 - 1, "ActivatableFloor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        // The file's number has to be that of the room entered. The pairs in these tests fit (7 -
        // y) * 12 + x + 1, so (3, 0) is 84 + 4 = 88.
        WriteLevel(88, c.level.Json());
        EnterRoom({3, 0});
        ASSERT_NE(BuildGameScene(), nullptr);
        EXPECT_EQ(Named("FloorQuad").size(), c.wholeFloor ? 1u : 0u);
        EXPECT_EQ(Named("DownFloor").size(), c.wholeFloor ? 0u : 1u);
        EXPECT_EQ(static_cast<int>(Named("Floor").size()), c.tiles);
        if (c.wholeFloor) {
            GameObject* floor = Named("FloorQuad").front();
            Transform* plates = floor->transform()->Find("floor");
            ASSERT_NE(plates, nullptr);
            int inactive = 0;
            for (Transform* plate : plates->children()) inactive += plate->gameObject()->activeSelf() ? 0 : 1;
            EXPECT_EQ(inactive, 5);
            for (int x = 0; x < 5; ++x) EXPECT_FALSE(plates->Find(LevelBuilderGame::PlateName(x, 2))->gameObject()->activeSelf());
            // The plate right after the last hole is still shown, so the hiding stops where the
            // holes do.
            EXPECT_TRUE(plates->Find(LevelBuilderGame::PlateName(5, 2))->gameObject()->activeSelf());
            EXPECT_EQ(floor->transform()->parent(), GameObject::Find("LevelRoot")->transform()) << "batched under LevelRoot";
            // Rays from above (on the floor's layer) meet the floor where plates are shown and nowhere else;
            // the rows above and below the holes collide as one box each, the rest of the holes' row a third.
            EXPECT_EQ(plates->gameObject()->GetComponents<BoxCollider>().size(), 3u);
            // The three boxes cover rows 0 and 1, rows 3 to 6, and columns 5 to 10 of row 2. Each
            // ray starts 2 above its plate and ends 1 below it, and hitting another object does
            // not count as floor.
            for (Transform* plate : plates->children()) {
                auto hit = Physics::Raycast(plate->position() + Vector3{0, 2, 0}, {0, -1, 0}, 3.0f,
                                            1 << plates->gameObject()->layer, QueryTriggerInteraction::Ignore);
                bool onFloor = hit && hit->collider->gameObject() == plates->gameObject();
                EXPECT_EQ(onFloor, plate->gameObject()->activeSelf()) << plate->gameObject()->name;
            }
        }
        if (c.hatch) {
            auto hatches = Named(c.hatch);
            ASSERT_EQ(hatches.size(), 1u);
            Transform* holder = hatches[0]->transform()->Find("hatch/hatch_floor");
            ASSERT_NE(holder, nullptr);
            // Transform::Find is asked on the platform itself, so a chest placed directly in the
            // room would not satisfy this. It has to be a child of the platform to rise with it.
            Transform* chest = holder->Find(TemplateName(LevelObjectType::ChestSword));
            ASSERT_NE(chest, nullptr) << "the chest stands on the hatch's platform";
            EXPECT_LT(chest->position().y, -0.5f) << "below the floor until the hatch opens";
            // Cell (5, 3) is the middle of an 11 by 7 room, so cell (4, 4) lies at x = 4 - 5 = -1
            // and z = 4 - 3 = 1. The height is dropped because only the place on the grid matters.
            ExpectNear(Flat(hatches[0]->transform()->position()), {-1, 0, 1}, "hatch at cell (4, 4)");
        }
    }
}

TEST_F(RoomTest, HoleAwareTilesStandUnderButtonsNextToHoles) {
    LevelText level;
    // These six holes are there just to make the room tiled. They stand in the last column, away
    // from both buttons, so they don't change which tile the buttons get.
    for (int i = 0; i < 6; ++i) level.Cell(10, i, 8);  // tiled: six holes
    level.Cell(2, 3, 5).Cell(1, 3, 8);                 // a button with a hole on its left
    level.Cell(7, 3, 5).Cell(8, 3, 8);                 // and one with a hole on its right
    WriteLevel(88, level.Json());
    EnterRoom({3, 0});
    ASSERT_NE(BuildGameScene(), nullptr);
    auto cubes = Named("FloorCube3");
    ASSERT_EQ(cubes.size(), 2u);
    for (GameObject* cube : cubes) {
        float x = cube->transform()->position().x;
        float yaw = Rotation::ToEuler(cube->transform()->rotation()).y;
        // The cubes may come in either order, so the side is told by position: the button in
        // column 2 is at x = -3, the one in column 7 at x = 2. The angles are those of the rule
        // table for a single hole left or right.
        if (x < 0)
            EXPECT_NEAR(yaw, 270, 0.01) << "left hole";
        else
            EXPECT_NEAR(yaw, 90, 0.01) << "right hole";
    }
}

TEST_F(RoomTest, DoorTemplatePerStatusWithLocksAndDestinations) {
    LevelText level;
    level.doors =
        R"([{"direction":1,"status":0},{"direction":2,"status":6},{"direction":4,"status":4},{"direction":1,"status":3}])";
    WriteLevel(40, level.Json());
    EnterRoom({3, 4});
    ASSERT_NE(BuildGameScene(), nullptr);

    auto* room = FindObjectOfType<RoomController>();
    ASSERT_NE(room, nullptr);
    // Four entries give three doors, because the last one names the Up side again. The indexes
    // below follow the order of the sides, Up, Right, Down, and not the order of the list.
    ASSERT_EQ(room->Doors.size(), 3u);
    DoorController* up = room->Doors[0].get();
    DoorController* right = room->Doors[1].get();
    DoorController* down = room->Doors[2].get();
    ASSERT_TRUE(up && right && down);

    EXPECT_EQ(up->gameObject()->name, "Door");
    EXPECT_EQ(up->DoorStatus, DoorStatus::Opened) << "the second Up door of the list is ignored";
    // The destination is the neighbour on the door's side: from (3, 4), up leads to (3, 5), right
    // to (4, 4) and down to (3, 3).
    EXPECT_EQ(up->DestinationRoomCoordinate, Vector2Int(3, 5));
    EXPECT_EQ(right->gameObject()->name, "HiddenDoor");
    EXPECT_EQ(right->DoorStatus, DoorStatus::Hidden) << "hidden doors keep the template's status";
    EXPECT_EQ(right->DestinationRoomCoordinate, Vector2Int(4, 4));
    EXPECT_EQ(down->DoorStatus, DoorStatus::BombLocked);
    EXPECT_EQ(down->DestinationRoomCoordinate, Vector2Int(3, 3));
    EXPECT_EQ(Named("EmptyDoorPlace").size(), 1u) << "the left side has no door";

    Transform* downDoor = down->transform();
    // A bomb lock shows the rubble, the hint and the closed light. The two lights exclude each
    // other, so a door that changes its state has to switch both.
    EXPECT_TRUE(downDoor->Find("Rubble")->gameObject()->activeSelf());
    EXPECT_TRUE(downDoor->Find("Hint")->gameObject()->activeSelf());
    EXPECT_TRUE(downDoor->Find("ClosedLight")->gameObject()->activeSelf());
    EXPECT_FALSE(downDoor->Find("OpenLight")->gameObject()->activeSelf());
    EXPECT_FALSE(up->transform()->Find("Hint")->gameObject()->activeSelf());
    EXPECT_TRUE(up->transform()->Find("OpenLight")->gameObject()->activeSelf());

    // The lock, rubble, hint and light are checked before any frame has run, so they must change
    // within this call. Only the animator's state is read after a step.
    down->UnlockWithAnimation();
    EXPECT_FALSE(down->IsLocked());
    EXPECT_FALSE(downDoor->Find("Rubble")->gameObject()->activeSelf());
    EXPECT_FALSE(downDoor->Find("Hint")->gameObject()->activeSelf());
    EXPECT_TRUE(downDoor->Find("OpenLight")->gameObject()->activeSelf());
    auto* animator = down->GetComponent<Animator>();
    ASSERT_NE(animator, nullptr);
    Engine::Step(1.0f / 60.0f);
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(0).name, "Openning");

    // The key locks change the gate's mesh to one with a padlock.
    auto* gate = up->transform()->Find("Leaf/Gate")->gameObject()->GetComponent<MeshRenderer>();
    // The hint was off while this door was open, as checked above, so finding it on afterwards
    // shows that Lock updates the door's look as well as its status.
    up->Lock(DoorStatus::LockedGold);
    EXPECT_EQ(gate->mesh.path(), "meshes/rooms/DoorLeafGoldLock");
    EXPECT_TRUE(up->transform()->Find("Hint")->gameObject()->activeSelf());
}

TEST_F(RoomTest, SidePlacesAndWallsPerSizeType) {
    struct Case {
        int sizeType, width, height;
        const char* walls;
        std::vector<std::pair<Vector3, float>> sides;  // position, yaw of every door place
    };
    // A door place stands half a unit outside the grid and faces inwards: 7 / 2 + 0.5 = 4 and 22 /
    // 2 + 0.5 = 11.5. In WallsWideB the doors sit at x = 5.5 and -5.5, the middle of each 11 wide
    // half.
    const Case cases[] = {
        {0, 11, 7, "WallsDefault", {{{0, 0, 4}, 180}, {{0, 0, -4}, 0}, {{6, 0, 0}, 270}, {{-6, 0, 0}, 90}}},
        {1, 11, 14, "WallsHigh", {{{0, 0, 7.5f}, 180}, {{0, 0, -7.5f}, 0}}},
        {10, 22, 7, "WallsWideA", {{{11.5f, 0, 0}, 270}, {{-11.5f, 0, 0}, 90}}},
        {11, 22, 7, "WallsWideB", {{{5.5f, 0, 4}, 180}, {{-5.5f, 0, -4}, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.walls);
        Engine::Reset();
        LevelText level;
        level.width = c.width;
        level.height = c.height;
        level.sizeType = c.sizeType;
        WriteLevel(88, level.Json());
        EnterRoom({3, 0});
        ASSERT_NE(BuildGameScene(), nullptr);
        EXPECT_EQ(Named(c.walls).size(), 1u);
        auto places = Named("EmptyDoorPlace");
        // This level has no doors, so each side the size type offers is filled with an
        // EmptyDoorPlace. The sizes must agree before the loop below uses one index for both
        // lists.
        ASSERT_EQ(places.size(), c.sides.size());
        for (size_t i = 0; i < places.size(); ++i) {
            ExpectNear(places[i]->transform()->position(), c.sides[i].first, "door place " + std::to_string(i));
            EXPECT_NEAR(Rotation::ToEuler(places[i]->transform()->rotation()).y, c.sides[i].second, 0.01);
        }
    }
}

TEST_F(RoomTest, PlayerSpawnAndFacingPerTransition) {
    struct Case {
        const char* what;
        int sizeType, width, height;
        Vector2Int coordinates, transition;
        Vector3 position;
        Vector3 facing;
    };
    // The player enters by the side opposite to the walk, one unit inside the door place: walking
    // right starts at x = -6 + 1 = -5. The facing is towards the room's centre, which in the wide
    // B room is slanted: (5.5, 3) divided by its length 6.265 gives (0.8779, 0.4789).
    const Case cases[] = {
        {"walked right", 0, 11, 7, {3, 0}, {1, 0}, {-5, 0, 0}, {1, 0, 0}},
        {"walked up", 0, 11, 7, {3, 0}, {0, 1}, {0, 0, -3}, {0, 0, 1}},
        {"walked left", 0, 11, 7, {3, 0}, {-1, 0}, {5, 0, 0}, {-1, 0, 0}},
        {"tall room from above", 1, 11, 14, {3, 0}, {0, -1}, {0, 0, 6.5f}, {0, 0, -1}},
        {"out of a tall room's down door", 0, 11, 7, {3, 0}, {0, -2}, {0, 0, 3}, {0, 0, -1}},
        {"wide room from the right", 10, 22, 7, {3, 0}, {-1, 0}, {10.5f, 0, 0}, {-1, 0, 0}},
        {"wide B room from below", 11, 22, 7, {3, 0}, {0, 1}, {-5.5f, 0, -3}, {0.8779f, 0, 0.4789f}},
        {"wide B room from above", 11, 22, 7, {3, 0}, {0, -1}, {5.5f, 0, 3}, {-0.8779f, 0, -0.4789f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine::Reset();
        LevelText level;
        level.width = c.width;
        level.height = c.height;
        level.sizeType = c.sizeType;
        WriteLevel(88, level.Json());
        EnterRoom(c.coordinates, c.transition);
        ASSERT_NE(BuildGameScene(), nullptr);
        GameObject* player = GameObject::Find("Player");
        ASSERT_NE(player, nullptr);
        ExpectNear(player->transform()->position(), c.position, "spawn");
        // The facing is read from the Body child, since that is the part turned towards the room.
        ExpectNear(player->transform()->Find("Body")->forward(), c.facing, "facing");
        SoundController* sound = SoundController::GetInstance();
        ASSERT_NE(sound, nullptr);
        EXPECT_NE(sound->lastPlayed().find("RoomEnter"), std::string::npos) << "the room-enter sound";
    }
}

TEST_F(RoomTest, TeleportOrRestartUsesTheSpawnPointLoweredOntoTheFloor) {
    LevelText level;
    // Column 2 and row 5 give x = 2 - 5 = -3 and z = 5 - 3 = 2. No transition is passed to
    // EnterRoom below, so the spawn point decides the place and not a door.
    level.Cell(2, 5, 22);  // the spawn point at (−3, ·, 2)
    WriteLevel(88, level.Json());
    EnterRoom({3, 0});
    ASSERT_NE(BuildGameScene(), nullptr);
    GameObject* player = GameObject::Find("Player");
    ASSERT_NE(player, nullptr);
    ExpectNear(player->transform()->position(), {-3, 0, 2}, "at the spawn point, on the floor's top");
    ASSERT_NE(SoundController::GetInstance(), nullptr);
    EXPECT_EQ(SoundController::GetInstance()->lastPlayed().find("RoomEnter"), std::string::npos) << "no room-enter sound";
}

TEST_F(RoomTest, SpecialDoorsAreLockedFromTheWorldRecord) {
    // Room 51 at (2, 3): special door 0 joins it to (1, 3) on its left, bomb-locked in a new world.
    LevelText level;
    // The file lists the left door (8) before the right one (2) and calls both open. The room
    // still puts the right door first, and the world record overrides the file's status for the
    // left one.
    level.doors = R"([{"direction":8,"status":0},{"direction":2,"status":0}])";
    WriteLevel(51, level.Json());
    EnterRoom({2, 3});
    ASSERT_NE(BuildGameScene(), nullptr);
    auto* room = FindObjectOfType<RoomController>();
    ASSERT_EQ(room->Doors.size(), 2u);
    EXPECT_EQ(room->Doors[0]->DoorStatus, DoorStatus::Opened) << "right";
    EXPECT_EQ(room->Doors[1]->DoorStatus, DoorStatus::BombLocked) << "left, from the world record";

    // Once the world records it open, the next visit finds it open.
    WorldData::GetWorld().UnlockDoor({1, 3}, {2, 3});
    // The reset drops the scene, while the level file, the current room and the world record stay,
    // so building again acts as a second visit. The room has to be looked up anew, because the
    // earlier pointer belonged to the old scene.
    Engine::Reset();
    ASSERT_NE(BuildGameScene(), nullptr);
    room = FindObjectOfType<RoomController>();
    ASSERT_EQ(room->Doors.size(), 2u);
    EXPECT_EQ(room->Doors[1]->DoorStatus, DoorStatus::Opened);
}

TEST_F(RoomTest, BoxBecomesBoxWithHealthOnceTheStorylineStarted) {
    // Progress 0 is the last value that keeps the plain box and 1 the first that changes it; 3
    // shows that the change lasts.
    for (int storyline : {0, 1, 3}) {
        SCOPED_TRACE(storyline);
        Engine::Reset();
        GameData::SetData(DataKey::StorylineProgress, storyline);
        WriteLevel(88, LevelText().Cell(3, 3, 10).Json());
        EnterRoom({3, 0});
        LevelBuilderGame* builder = BuildGameScene();
        ASSERT_NE(builder, nullptr);
        LevelObjectType expected = storyline >= 1 ? LevelObjectType::BoxWithHealth : LevelObjectType::Box;
        // The swap is checked both in the builder's level data and in the scene, because the file
        // holds the same type 10 in all three rounds.
        EXPECT_EQ(builder->Level()->CellAt(3, 3).type, expected);
        EXPECT_EQ(Named(TemplateName(expected)).size(), 1u);
    }
}

TEST_F(RoomTest, DoorsWhereTheSizeTypeHasNoDoorPlaceAreSkippedWithAnError) {
    // Room 47 at (10, 4) built as a wide room, which has no door places up and down: its level's Up
    // door and the special doors 9 (towards (10, 5)) and 10 (towards (10, 3)) have nowhere to go.
    LevelText level;
    level.width = 22;
    level.sizeType = 10;  // WideA: no places up or down
    level.doors = R"([{"direction":1,"status":0},{"direction":2,"status":1}])";
    WriteLevel(47, level.Json());
    EnterRoom({10, 4});
    // The capture has to exist before the build, since that is when the errors are logged.
    LogCapture log;
    ASSERT_NE(BuildGameScene(), nullptr);
    EXPECT_TRUE(log.ContainsError("room 47 has a door on the Up side")) << "level door";
    EXPECT_TRUE(log.ContainsError("room 47 has a special door towards (10, 5) on the Up side")) << "special door";
    EXPECT_TRUE(log.ContainsError("room 47 has a special door towards (10, 3) on the Down side")) << "special door";
    auto* room = FindObjectOfType<RoomController>();
    // Only the right door finds a place, so it is the first in the list although the file names it
    // second.
    ASSERT_EQ(room->Doors.size(), 1u);
    EXPECT_EQ(room->Doors[0]->DoorStatus, DoorStatus::EnemiesLocked);
    EXPECT_NE(GameObject::Find("Player"), nullptr) << "the rest of the room is built";
}

// A stored room without a level file (a store of another build, a hand edit) starts the start room;
// when even that has none, the main menu.
TEST_F(RoomTest, ARoomWithoutALevelFileStartsInTheStartRoomOrFallsBackToTheMainMenu) {
    EnterRoom({4, 4}, {1, 0});  // room 41: no fixture
    {
        LogCapture log;
        BuildGameScene(2);
        EXPECT_TRUE(log.ContainsError("the stored room (4, 4) (41) has no level file; starting in the start room"));
        EXPECT_TRUE(log.ContainsError("no level file for the current room 88"));
    }
    Engine::Reset();
    // With a menu scene registered, the fallback has somewhere to go; the object "Menu" proves
    // that its setup really ran.
    ScopedScene menu("MainMenuScene", [](Scene&) { GameObject::Create("Menu"); });
    LogCapture log;
    BuildGameScene(2);
    EXPECT_FALSE(log.ContainsError("there is no scene"));
    EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenuScene");
    EXPECT_NE(GameObject::Find("Menu"), nullptr);

    Engine::Reset();
    WriteLevel(88, LevelText().Json());
    // The room is entered with a transition of (1, 0), so the (0, 0) expected at the end shows
    // that the fallback clears the direction along with changing the room.
    EnterRoom({4, 4}, {1, 0});
    LevelBuilderGame* builder = BuildGameScene();
    ASSERT_NE(builder, nullptr);
    EXPECT_TRUE(builder->SecondPassDone());
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 88);
    EXPECT_EQ(GameData::GetRoomTransitionDirection(), (Vector2Int{0, 0})) << "entered at the spawn point";
}

// A level file that is valid JSON but not a level the game can build is refused like a damaged one:
// one error line naming the file and the first bad field, then the main menu.
TEST_F(RoomTest, ALevelFileWithAValueOutsideItsEnumOrBeyondAnyRoomIsRefused) {
    struct Case {
        std::string text;
        const char* field;
    };
    LevelText typed, doorSide, doorStatus, themed, sized, huge, wide;
    // Cells are stored column by column, seven to a column, so (2, 3) is number 2 * 7 + 3 = 17,
    // the index the message must name.
    typed.Cell(2, 3, 9999);
    // The first door is valid, so the message has to point at index 1 and not merely at the list.
    doorSide.doors = R"([{"direction":1,"status":0},{"direction":77,"status":0}])";
    doorStatus.doors = R"([{"direction":4,"status":9}])";
    themed.theme = 42;
    sized.sizeType = 5;
    // 90000 cells go far beyond the byte limit of 262144, so the file is refused for its length
    // alone. The expected 2160083 bytes depend on how LevelText writes its JSON and change with
    // that layout.
    huge.width = 300;
    huge.height = 300;
    // 46 by 28 is 1288 cells, over both limits in the message, 616 cells and 44 columns. The text
    // stays under the byte limit, so this case gets as far as the cell check.
    wide.width = 22 * 2 + 2;
    wide.height = 14 * 2;
    const Case cases[] = {
        {typed.Json(), "\"cells[17].type\" is 9999, not an object type"},
        {doorSide.Json(), "\"doors[1].direction\" is 77, not one side"},
        {doorStatus.Json(), "\"doors[0].status\" is 9, not a door status"},
        {themed.Json(), "\"theme\" is 42, not a theme"},
        {sized.Json(), "\"SizeType\" is 5, not a size type"},
        {R"({"cells":[{"type":"7"}],"width":1})", "\"cells[0].type\" has the wrong type"},
        {huge.Json(), "the file is 2160083 bytes long, more than any room's level (262144)"},
        {wide.Json(), "the level has 1288 cells 46 wide, more than any room (616 cells, 44 wide)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Engine::Reset();
        // The menu must be registered before the build: a fallback without a scene to go to would
        // log a second error and break the count of exactly one.
        ScopedScene menu("MainMenuScene", [](Scene&) { GameObject::Create("Menu"); });
        WriteLevel(88, c.text);
        EnterRoom({3, 0});
        LogCapture log;
        BuildGameScene(2);
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_TRUE(log.ContainsError("the level file of the current room 88 (Levels/88) could not be read: " + std::string(c.field)))
            << (log.Lines().empty() ? "" : log.Lines().front().text);
        EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenuScene");
    }
}

// Room 89's level file damaged at random, a few edits at a time (unknown and negative object types,
// odd rotations, widths that do not fit the cells, unknown size types and themes, doors on no side or of
// no status, cells missing): every round either builds both passes or says why in an error line and
// falls back to the main menu; nothing crashes (the sanitizer run checks memory too).
TEST_F(RoomTest, DamagedLevelFilesBuildOrFallBackWithAnErrorLine) {
    auto text = Resources::ReadFile(previousRoot / "Resources/Levels/89.json");
    ASSERT_TRUE(text.has_value());
    const nlohmann::json original = nlohmann::json::parse(*text);
    // The seed is fixed and mt19937 gives the same numbers everywhere, so a failing round comes
    // back on the next run. Plain remainders are used because the standard's distributions may
    // differ between libraries.
    std::mt19937 rng(20261223);
    auto pick = [&rng](std::initializer_list<long long> values) { return *(values.begin() + rng() % values.size()); };
    for (int round = 0; round < 60; ++round) {
        // Each round starts from a fresh copy, so the damage doesn't add up over the sixty rounds.
        nlohmann::json level = original;
        auto& cells = level["cells"];
        // One to six edits are made, and the same field may be hit more than once, in which case
        // the later value wins.
        for (int edits = 1 + static_cast<int>(rng() % 6); edits > 0; --edits) {
            switch (rng() % 8) {
                case 0:
                    cells[rng() % cells.size()]["type"] = pick({-5, 9, 21, 26, 47, 53, 61, 123, 126, 131, 138, 139, 2147483647});
                    break;
                case 1: cells[rng() % cells.size()]["rotation"] = pick({-90, 45, 720, 1000000000}); break;
                case 2: level["width"] = pick({0, 1, 5, 12, 22, 1000}); break;
                case 3: level["SizeType"] = pick({-1, 1, 10, 11, 12, 99}); break;
                case 4: level["theme"] = pick({-1, 0, 5, 6, 99}); break;
                case 5:
                    level["doors"].push_back(
                        {{"direction", pick({-1, 0, 1, 3, 4, 16})}, {"status", pick({-1, 0, 1, 3, 6, 7, 99})}});
                    break;
                // Removing a cell also breaks the match between the cell count and the width. At
                // most six cells go in a round, so a full room's list cannot run empty and make
                // the remainder above divide by zero.
                case 6: cells.erase(cells.begin() + static_cast<long>(rng() % cells.size())); break;
                case 7: level["hideActiveObjects"] = rng() % 2 == 0; break;
            }
        }
        // The whole damaged level is put in the trace, so a failure shows the exact input that
        // caused it.
        SCOPED_TRACE(level.dump());
        Engine::Reset();
        WriteLevel(89, level.dump());
        // The step is -1, 0 or 1. The cast comes before the subtraction, because an unsigned 0 - 1
        // would wrap to a huge number.
        EnterRoom({4, 0}, {static_cast<int>(rng() % 3) - 1, 0});
        LogCapture log;
        LevelBuilderGame* builder = BuildGameScene(3);
        // The extra frames let a room that was built run for a while with its odd contents, so
        // trouble that only shows after building also comes out.
        Engine::RunFrames(20);
        const bool built = builder && builder->SecondPassDone();
        // A round that built may still have logged errors, for instance for a door without a
        // place, so the log is checked only when the build failed.
        if (!built) {
            EXPECT_EQ(SceneManager::GetActiveScene()->name(), "MainMenuScene");
            EXPECT_GT(log.Count(LogLevel::Error), 0);
        }
    }
}
