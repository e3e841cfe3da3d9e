/*
 * Checks how a world is created, stored, unlocked door by door and upgraded. WorldData::GetWorld
 * is the way in: it hands out one shared world, loaded from the world-data key or made new when
 * the key is absent, and an old record is upgraded during that load. A test that needs a second
 * load clears the static state first, since the shared object would otherwise answer. The upgrade
 * can also add to the Inventory, so both are checked together.
 */
#include "PersistenceFixture.h"
#include "engine/json/Json.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldData.h"

namespace {

using T = LevelObjectType;

TEST_F(PersistenceTest, NewWorldIsCurrentButNotStoredUntilSaved) {
    WorldData& world = WorldData::GetWorld();
    EXPECT_EQ(world.Version, 1);
    ASSERT_EQ(world.specialDoors.size(), 12u);
    EXPECT_EQ(world.specialDoors[0], DoorData({1, 3}, {2, 3}, DoorStatus::BombLocked));
    EXPECT_EQ(world.specialDoors[7], DoorData({10, 7}, {11, 7}, DoorStatus::LockedGold));
    EXPECT_EQ(world.specialDoors[11], DoorData({9, 7}, {9, 8}, DoorStatus::Hidden));
    EXPECT_FALSE(SettingsStore::HasKey("world-data"));

    // The same room activated twice is listed twice: duplicates are kept, as the [42,42] below
    // pins.
    world.ActivateRoom(42);
    world.ActivateRoom(42);
    world.ActivateCollectable(57);
    world.Save();
    const std::string text = SettingsStore::GetString("world-data");
    // The start and the end of the text are pinned literally, so the field order and the number
    // written for a status, 4 for BombLocked, are part of the stored format.
    EXPECT_TRUE(text.starts_with(R"({"specialDoors":[{"roomsCoordinates":[{"x":1,"y":3},{"x":2,"y":3}],"status":4},)")) << text;
    EXPECT_NE(text.find(R"(],"activatedRooms":[42,42],"activatedCollectables":[57],"Version":1})"), std::string::npos);
    EXPECT_TRUE(world.IsRoomActivated(42));
    EXPECT_FALSE(world.IsRoomActivated(41));

    // Read back in a later run, byte for byte.
    WorldData::ClearStaticState();
    EXPECT_EQ(WorldData::GetWorld().activatedRooms, (std::vector<int32_t>{42, 42}));
    EXPECT_EQ(Json::Write(WorldData::GetWorld()), text);

    // Reset removes the stored key and the shared world together, so the next GetWorld starts anew
    // with no ClearStaticState in between.
    WorldData::Reset();
    EXPECT_FALSE(SettingsStore::HasKey("world-data"));
    EXPECT_TRUE(WorldData::GetWorld().activatedRooms.empty());
}

TEST_F(PersistenceTest, UnlockDoorOpensTheFirstLockedDoorJoiningBothPlaces) {
    for (bool reversed : {false, true}) {
        WorldData world = WorldData::CreateNewWorld();
        Vector2Int a{4, 3}, b{5, 3};
        if (reversed) std::swap(a, b);
        world.UnlockDoor(a, b);
        // Door 3 joins (4, 3) and (5, 3); it must be the one opened door, whichever end is named
        // first.
        for (size_t i = 0; i < world.specialDoors.size(); ++i)
            EXPECT_EQ(world.specialDoors[i].status == DoorStatus::Opened, i == 3) << "door " << i << " reversed " << reversed;
    }
    WorldData world = WorldData::CreateNewWorld();
    const WorldData untouched = world;
    world.UnlockDoor({4, 3}, {6, 3});  // not joined by a special door
    world.UnlockDoor({3, 0}, {3, 0});
    EXPECT_EQ(world, untouched);

    // An opened door is skipped, so a second locked door of the same pair would be the next to open.
    world.specialDoors.push_back(DoorData({5, 3}, {4, 3}, DoorStatus::LockedGold));
    world.UnlockDoor({4, 3}, {5, 3});
    world.UnlockDoor({4, 3}, {5, 3});
    EXPECT_EQ(world.specialDoors[3].status, DoorStatus::Opened);
    EXPECT_EQ(world.specialDoors.back().status, DoorStatus::Opened);
}

// A record of the first format: no Version key, eleven special doors.
std::string VersionZeroRecord(bool withRoom57) {
    // Starts from a current world, takes off the hidden twelfth door and opens door 1 as progress
    // that must survive the upgrade. Version is the last key written, so cutting at its last
    // occurrence and adding the brace removes that key alone.
    WorldData old = WorldData::CreateNewWorld();
    old.specialDoors.pop_back();
    old.specialDoors[1].status = DoorStatus::Opened;
    if (withRoom57) old.activatedCollectables = {12, 57};
    std::string text = Json::Write(old);
    return text.substr(0, text.rfind(",\"Version\"")) + "}";
}

TEST_F(PersistenceTest, VersionZeroWorldIsUpgradedOnce) {
    SettingsStore::SetString("world-data", VersionZeroRecord(true));
    LogCapture log;
    WorldData& world = WorldData::GetWorld();
    EXPECT_TRUE(log.Contains("World updated from ver. 0 to 1"));
    EXPECT_EQ(world.Version, 1);
    ASSERT_EQ(world.specialDoors.size(), 12u);
    EXPECT_EQ(world.specialDoors.back(), DoorData({9, 7}, {9, 8}, DoorStatus::Hidden));
    EXPECT_EQ(world.specialDoors[1].status, DoorStatus::Opened);
    EXPECT_EQ(Inventory::GetInstance().ItemCount(T::ChestRocketBoots), 1);
    // Nothing here calls Save: the upgrade itself must have stored the world.
    EXPECT_EQ(SettingsStore::GetString("world-data"), Json::Write(world));
    const std::string stored = SettingsStore::GetString("world-data");
    const std::string inventory = SettingsStore::GetString("inventory-data");

    // Loading it again (a later run) changes nothing.
    GameData::ClearStaticState();
    log.Clear();
    EXPECT_EQ(WorldData::GetWorld().specialDoors.size(), 12u);
    EXPECT_FALSE(log.Contains("World updated"));
    EXPECT_EQ(SettingsStore::GetString("world-data"), stored);
    EXPECT_EQ(SettingsStore::GetString("inventory-data"), inventory);
}

TEST_F(PersistenceTest, UpgradeGivesRocketBootsOnlyForRoom57AndOnlyOnce) {
    struct Case {
        bool room57;
        int bootsBefore;
        int bootsAfter;
    };
    // In turn: no room 57, so no boots; room 57 with boots already held, so the count stays 1;
    // room 57 without boots, so one is given.
    for (Case c : {Case{false, 0, 0}, Case{true, 1, 1}, Case{true, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << c.room57 << c.bootsBefore);
        GameData::ClearStaticState();
        SettingsStore::DeleteAll();
        if (c.bootsBefore) Inventory::GetInstance().AddItem(T::ChestRocketBoots, c.bootsBefore);
        SettingsStore::SetString("world-data", VersionZeroRecord(c.room57));
        EXPECT_EQ(WorldData::GetWorld().Version, 1);
        EXPECT_EQ(Inventory::GetInstance().ItemCount(T::ChestRocketBoots), c.bootsAfter);
    }
}

TEST_F(PersistenceTest, OtherVersionsAreKeptAsTheyAre) {
    const std::string future = R"({"specialDoors":[],"activatedRooms":[1],"activatedCollectables":[],"Version":2,"extra":true})";
    SettingsStore::SetString("world-data", future);
    WorldData& world = WorldData::GetWorld();
    EXPECT_EQ(world.Version, 2);
    EXPECT_EQ(world.activatedRooms, std::vector<int32_t>{1});
    EXPECT_EQ(SettingsStore::GetString("world-data"), Json::Write(world));
}

}  // namespace
