/*
 * Checks the game's saved state from both ends: a test writes through GameData and reads the
 * SettingsStore keys, or plants keys and reads through GameData. The current room and the fog are
 * kept in memory after their first read, so a test that plants new values for them calls
 * ClearStaticState first; player and DataKey values planted later are seen at once. Map places are
 * (x, y) on a grid 12 wide and 8 high, and the fog numbers them x * 8 + y, so (4, 0) is 32.
 * FogText builds the stored form of a fog, SeenPlaces lists the one in memory.
 */
#include "PersistenceFixture.h"
#include "engine/json/Json.h"
#include "game/persistence/Inventory.h"
#include "game/persistence/WorldData.h"

namespace {

// Builds the exact text the fog is stored as, so tests can compare whole strings: one bool for
// each of the 12 * 8 = 96 places, without spaces. The indexes in seen must lie in 0..95, since
// they are used unchecked; their order and repeats make no difference.
std::string FogText(const std::vector<int>& seen) {
    std::vector<bool> world(96, false);
    for (int i : seen) world[static_cast<size_t>(i)] = true;
    std::string text = "{\"world\":[";
    for (size_t i = 0; i < world.size(); ++i) text += std::string(i ? "," : "") + (world[i] ? "true" : "false");
    return text + "]}";
}

// Indexes of the opened places in ascending order, so expected lists must be sorted too. Asking
// for the fog loads it if it is not in memory yet, which means a call here also fixes what later
// calls see until ClearStaticState.
std::vector<int> SeenPlaces() {
    std::vector<int> seen;
    const auto& world = GameData::GetWorldFog().world;
    for (size_t i = 0; i < world.size(); ++i)
        if (world[i]) seen.push_back(static_cast<int>(i));
    return seen;
}

// With nothing stored, the player starts at (3, 0), yet the one open fog place is 95, which is
// (11, 7) because 11 * 8 + 7 = 95. The starting room's own place, 24, stays closed until a move
// into it.
TEST_F(PersistenceTest, EmptyStoreStartsInRoom88WithDefaults) {
    EXPECT_EQ(GameData::GetCurrentRoomCoordinates(), Vector2Int(3, 0));
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 88);
    EXPECT_EQ(GameData::GetRoomTransitionDirection(), Vector2Int(0, 0));
    for (int k = 0; k < DataKeyCount; ++k) EXPECT_EQ(GameData::GetData(static_cast<DataKey>(k)), 0);
    EXPECT_EQ(GameData::GetPlayer(), (PlayerData{10, 10, 0, 0, 0, 0}));
    EXPECT_EQ(SeenPlaces(), std::vector<int>{95});
    EXPECT_TRUE(Inventory::GetInstance().Collection.empty());
    EXPECT_FALSE(SettingsStore::HasKey("world-fog-data"));  // a new fog is not stored by reading it
}

// Row y = 7 is the top of the map and holds the lowest numbers: room (7 - y) * 12 + x + 1, so (3,
// 0) gives 7 * 12 + 3 + 1 = 88. Numbers from 9000 up are no rooms but markers on the second place
// of a two-place room: 9001 at (9, 2) belongs to the room above it, 9004 to the room on its left.
TEST_F(PersistenceTest, RoomNumbersOfTheGridAndBeyond) {
    const WorldGrid grid = GameData::GetWorldGrid();
    EXPECT_EQ(grid[0][7], 1);
    EXPECT_EQ(grid[11][0], 96);
    EXPECT_EQ(grid[3][0], 88);
    EXPECT_EQ(grid[4][4], 41);
    struct Case {
        Vector2Int place;
        int number;
    };
    const Case cases[] = {
        {{9, 2}, 9001}, {{2, 7}, 9004}, {{4, 7}, 9004}, {{11, 5}, 9004}, {{9, 3}, 58}, {{9, 8}, 104},
        {{9, 12}, 104}, {{0, 8}, 101},  {{4, 10}, 103}, {{-1, 3}, 0},    {{12, 0}, 0}, {{3, -1}, 0},
        {{0, 2147483647}, 0},  // far beyond the rooms above the grid, and no overflow on the way
    };
    for (const Case& c : cases) EXPECT_EQ(GameData::GetRoomNumber(c.place), c.number) << c.place.x << "," << c.place.y;
    // The grid has 96 places and four of them are markers, at (9, 2), (2, 7), (4, 7) and (11, 5),
    // which leaves 92 that must follow the formula. The count keeps the loop from passing when
    // further places turn into markers and are skipped.
    int ordinary = 0;
    for (int x = 0; x < 12; ++x)
        for (int y = 0; y < 8; ++y)
            if (grid[x][y] < 9000) {
                EXPECT_EQ(grid[x][y], (7 - y) * 12 + x + 1);
                ++ordinary;
            }
    EXPECT_EQ(ordinary, 92);

    const std::pair<int, IconType> icons[] = {{41, IconType::Home},     {12, IconType::Evil}, {6, IconType::Pharmacy},
                                              {91, IconType::Teleport}, {65, IconType::Heal}, {86, IconType::BombShop},
                                              {72, IconType::Wrench},   {3, IconType::None},  {104, IconType::None}};
    for (auto [room, icon] : icons) EXPECT_EQ(GameData::GetRoomIcon(room), icon) << room;
}

TEST_F(PersistenceTest, TheStoredRoomIsReadOnceAndBadCoordinatesFallBack) {
    SettingsStore::SetInt("room-x", 9);
    SettingsStore::SetInt("room-y", 9);
    SettingsStore::SetInt("room-transition-y", 1);
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 104);
    EXPECT_EQ(GameData::GetRoomTransitionDirection(), Vector2Int(0, 1));
    SettingsStore::SetInt("room-x", 0);
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 104);  // not read again

    // Dropping the state in memory forces a new read. The store still holds room-y 9 from above,
    // which is why the message names (-4, 9), and the bad x costs the whole pair: the result is
    // room 88, not a room in row 9.
    GameData::ClearStaticState();
    SettingsStore::SetInt("room-x", -4);
    LogCapture log;
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 88);
    EXPECT_TRUE(log.ContainsError("(-4, 9) lies outside the world"));
}

// Whatever a torn or damaged store holds, "Continue" reaches a room that has a level file.
TEST_F(PersistenceTest, AStoredRoomThatCannotBeBuiltFallsBackWithAnErrorLine) {
    // The lowest int is written -kMax - 1 below because 2147483648 does not fit an int, so
    // negating that literal would give a wider type and a narrowing error inside the braces.
    constexpr int kMax = 2147483647;
    struct Case {
        Vector2Int room, transition;
        Vector2Int expectedRoom, expectedTransition;
        const char* error;  // nullptr: no error line
    };
    // A marker leads to the room that owns it, while a place without a level or off the map leads
    // to the start at (3, 0). Whenever the room is replaced, the transition becomes (0, 0) too,
    // even a well-formed one such as (1, 0), as it described an entry into another place. A bad
    // transition alone leaves the room as stored: (3, 1) stays.
    const Case cases[] = {
        {{4, 7}, {1, 0}, {3, 7}, {0, 0}, "(4, 7) is the second place of the room at (3, 7)"},
        {{9, 2}, {0, -1}, {9, 3}, {0, 0}, "(9, 2) is the second place of the room at (9, 3)"},
        {{0, 12}, {0, 1}, {3, 0}, {0, 0}, "(0, 12) (105) has no level file"},
        {{0, kMax}, {0, 0}, {3, 0}, {0, 0}, "has no level file"},
        {{kMax, kMax}, {0, 0}, {3, 0}, {0, 0}, "lies outside the world"},
        {{3, 1}, {kMax, -kMax - 1}, {3, 1}, {0, 0}, "is no move between rooms"},
        {{5, 2}, {0, -2}, {5, 2}, {0, -2}, nullptr},  // through the down door of a tall room
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.room.x << "," << c.room.y);
        // The room kept from the previous case would hide the new keys. The store itself needs no
        // clearing here, since each case overwrites all four keys.
        GameData::ClearStaticState();
        SettingsStore::SetInt("room-x", c.room.x);
        SettingsStore::SetInt("room-y", c.room.y);
        SettingsStore::SetInt("room-transition-x", c.transition.x);
        SettingsStore::SetInt("room-transition-y", c.transition.y);
        LogCapture log;
        EXPECT_EQ(GameData::GetCurrentRoomCoordinates(), c.expectedRoom);
        EXPECT_EQ(GameData::GetRoomTransitionDirection(), c.expectedTransition);
        if (c.error) {
            // Exactly one line, although both the room and the transition have been asked for: the
            // corrected pair is kept after the first read, so the second getter does not report
            // the damage again.
            EXPECT_EQ(log.Count(LogLevel::Error), 1);
            EXPECT_TRUE(log.ContainsError(c.error));
        } else {
            EXPECT_EQ(log.Count(LogLevel::Error), 0);
        }
    }
}

TEST_F(PersistenceTest, WalkingThroughDoorsStoresTheMoveAndOpensTheFog) {
    GameData::SetNewRoom({4, 0}, false);  // right door of room 88
    // The fallback -1 tells a stored 0 from a missing key, which matters for room-y and
    // transition-y, where 0 is the expected value.
    EXPECT_EQ(SettingsStore::GetInt("room-x", -1), 4);
    EXPECT_EQ(SettingsStore::GetInt("room-y", -1), 0);
    EXPECT_EQ(SettingsStore::GetInt("room-transition-x", -1), 1);
    EXPECT_EQ(SettingsStore::GetInt("room-transition-y", -1), 0);
    // Leaving (3, 0) opens the place entered, 4 * 8 + 0 = 32, and not the one left. Place 24 shows
    // up only after the walk back into it.
    EXPECT_EQ(SettingsStore::GetString("world-fog-data"), FogText({32, 95}));

    GameData::SetNewRoom({3, 0}, false);
    EXPECT_EQ(GameData::GetRoomTransitionDirection(), Vector2Int(-1, 0));
    EXPECT_EQ(SettingsStore::GetString("world-fog-data"), FogText({24, 32, 95}));

    SettingsStore::SetString("world-fog-data", "sentinel");  // an already seen place must not store the fog
    GameData::SetNewRoom({4, 0}, false);
    EXPECT_EQ(SettingsStore::GetString("world-fog-data"), "sentinel");
    EXPECT_EQ(GameData::GetRoomTransitionDirection(), Vector2Int(1, 0));
}

// Follows one continuous walk, so the order of the steps matters: each transition and each list of
// new places depends on where the step before ended and what it had opened. A teleport stores the
// transition (0, 0), whatever the distance.
TEST_F(PersistenceTest, TwoPlaceRoomsTeleportsAndDiagonalMoves) {
    struct Step {
        Vector2Int to;
        bool teleport;
        Vector2Int room, transition;
        std::vector<int> newlySeen;
    };
    // Each step starts from the room the previous one ended in (the first from room 88).
    const Step steps[] = {
        {{1, 7}, true, {1, 7}, {0, 0}, {15, 23}},  // room 2 opens both of its places
        {{9, 3}, true, {9, 3}, {0, 0}, {75, 74}},  // room 58, HightA: its lower place too
        {{9, 1}, false, {9, 1}, {0, -2}, {73}},    // its down door skips the lower place
        {{9, 2}, false, {9, 3}, {0, 1}, {}},       // entering the marker moves onto the room's own place
        {{4, 4}, true, {4, 4}, {0, 0}, {36}},       {{2, 6}, true, {2, 6}, {0, 0}, {22}},
        {{3, 7}, false, {3, 7}, {1, 0}, {31, 39}},   // diagonal, the marker beside says "from the left"
        {{10, 5}, true, {10, 5}, {0, 0}, {85, 93}},  // room 35, wide
        {{11, 6}, false, {11, 6}, {0, 1}, {94}},     // diagonal from its right half: "from below"
    };
    std::vector<int> seen{95};
    for (const Step& s : steps) {
        SCOPED_TRACE(testing::Message() << "to " << s.to.x << "," << s.to.y);
        GameData::SetNewRoom(s.to, s.teleport);
        EXPECT_EQ(GameData::GetCurrentRoomCoordinates(), s.room);
        EXPECT_EQ(GameData::GetRoomTransitionDirection(), s.transition);
        EXPECT_EQ(SettingsStore::GetInt("room-x", -1), s.room.x);
        EXPECT_EQ(SettingsStore::GetInt("room-y", -1), s.room.y);
        // The fallback is -9 because -1 is a real transition value (a move left or down) and would
        // pass for a stored one.
        EXPECT_EQ(SettingsStore::GetInt("room-transition-x", -9), s.transition.x);
        EXPECT_EQ(SettingsStore::GetInt("room-transition-y", -9), s.transition.y);
        seen.insert(seen.end(), s.newlySeen.begin(), s.newlySeen.end());
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(SeenPlaces(), seen);
    }
    // The index formula must not be applied above the grid: 9 * 8 + 8 = 80 is the place (10, 0),
    // which would open although nobody has been there.
    GameData::SetNewRoom({9, 8}, false);  // beyond the map: room 104, no fog place
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 104);
    EXPECT_EQ(SeenPlaces(), seen);
}

TEST_F(PersistenceTest, PartsListenersHearOnlyCoins) {
    std::vector<int> first, second;
    // AddListener hands back the number that RemoveListener needs. Both listeners fill their own
    // list, so the test can see that removing the first leaves the second connected: only second
    // receives the 40.
    int a = GameData::OnPartsAmountChanged.AddListener([&](int v) { first.push_back(v); });
    GameData::OnPartsAmountChanged.AddListener([&](int v) { second.push_back(v); });
    GameData::SetData(DataKey::Coins, 150);
    GameData::SetData(DataKey::StorylineProgress, 2);
    EXPECT_EQ(SettingsStore::GetInt("Coins"), 150);
    EXPECT_EQ(SettingsStore::GetInt("StorylineProgress"), 2);
    EXPECT_EQ(GameData::GetData(DataKey::StorylineProgress), 2);
    EXPECT_EQ(first, std::vector<int>{150});
    EXPECT_EQ(second, std::vector<int>{150});
    GameData::OnPartsAmountChanged.RemoveListener(a);
    GameData::SetData(DataKey::Coins, 40);
    EXPECT_EQ(first, std::vector<int>{150});
    EXPECT_EQ(second, (std::vector<int>{150, 40}));
    // Written past GameData on purpose: GetData has to return the stored value, unlike the current
    // room, which would ignore a change made this way.
    SettingsStore::SetInt("TutorialMoveAnimationCompleted", 1);
    EXPECT_EQ(GameData::GetData(DataKey::TutorialMoveAnimationCompleted), 1);
}

TEST_F(PersistenceTest, PlayerAndFogRecordsInTheirStoredForm) {
    // Key order and the lack of spaces are part of the expected text, so a reordered or renamed
    // field fails here. The second record is planted straight into the store after a save, which
    // also shows that GetPlayer does not answer with the player saved last.
    const char* player = R"({"Health":10,"MaxHealth":10,"SwordType":0,"PistolType":0,"BombsType":0,"WeaponColor":0})";
    GameData::SavePlayer(GameData::GetDefaultPlayer());
    EXPECT_EQ(SettingsStore::GetString("player-data"), player);
    SettingsStore::SetString("player-data",
                             R"({"Health":7,"MaxHealth":12,"SwordType":3,"PistolType":2,"BombsType":1,"WeaponColor":2})");
    EXPECT_EQ(GameData::GetPlayer(), (PlayerData{7, 12, 3, 2, 1, 2}));

    GameData::SaveWorldFog();
    EXPECT_EQ(SettingsStore::GetString("world-fog-data"), FogText({95}));
    EXPECT_EQ(Json::Write(*Json::Read<WorldFogData>(FogText({0, 95}))), FogText({0, 95}));
    // Opening a cell stores the fog at once: 5 * 8 + 4 = 44. The cell (12, 0) would be index 96,
    // one past the last entry; it is refused with an error and the stored text stays as it was.
    GameData::OpenWorldFogCell({5, 4});
    EXPECT_EQ(SettingsStore::GetString("world-fog-data"), FogText({44, 95}));
    LogCapture log;
    GameData::OpenWorldFogCell({12, 0});
    EXPECT_TRUE(log.ContainsError("outside the map"));
    EXPECT_EQ(SettingsStore::GetString("world-fog-data"), FogText({44, 95}));

    // The fog is read once and kept.
    GameData::ClearStaticState();
    SettingsStore::SetString("world-fog-data", FogText({1, 2}));
    EXPECT_EQ(SeenPlaces(), (std::vector<int>{1, 2}));
    SettingsStore::SetString("world-fog-data", FogText({3}));
    EXPECT_EQ(SeenPlaces(), (std::vector<int>{1, 2}));
}

// Each room has its own key, level-player-data- followed by the room number, so data saved for 88
// leaves 87 without any. A room that was never saved gives an empty optional rather than an empty
// grid, and an empty cell is written out as type 0 so that the positions of the others hold.
TEST_F(PersistenceTest, LevelPlayerDataIsKeptPerRoom) {
    EXPECT_FALSE(GameData::LoadLevelPlayerData(88).has_value());
    LevelPlayerData cells;
    cells.cells = {{LevelObjectType::Box, 90}, {}};
    LogCapture log;
    GameData::SaveLevelPlayerData(88, cells);
    const char* text = R"({"cells":[{"type":10,"rotation":90},{"type":0,"rotation":0}]})";
    EXPECT_TRUE(log.Contains(text));
    EXPECT_EQ(SettingsStore::GetString("level-player-data-88"), text);
    EXPECT_EQ(GameData::LoadLevelPlayerData(88), cells);
    EXPECT_FALSE(GameData::LoadLevelPlayerData(87).has_value());
}

TEST_F(PersistenceTest, RestartAfterDeathGoesHomeOnlyOnceRoom42IsActivated) {
    for (bool homeOpen : {false, true}) {
        SCOPED_TRACE(homeOpen);
        // The second pass must not inherit from the first: the state in memory is dropped and the
        // store emptied. Otherwise the MedicalKit count, for one, would reach 2.
        GameData::ClearStaticState();
        SettingsStore::DeleteAll();
        GameData::SetNewRoom({5, 3}, false);
        GameData::SavePlayer({2, 12, 1, 3, 1, 2});
        GameData::SetData(DataKey::Coins, 77);
        Inventory::GetInstance().AddItem(LevelObjectType::MedicalKit, 1);
        if (homeOpen) {
            WorldData::GetWorld().ActivateRoom(42);
            WorldData::GetWorld().Save();
        }
        // Taken before the restart, because the fog and the world must come out of it unchanged.
        // Going home therefore opens no fog place: with home at (4, 4), its place 36 stays closed
        // if it was closed before.
        const std::string fog = SettingsStore::GetString("world-fog-data");
        const std::string world = SettingsStore::GetString("world-data");

        GameData::RestarAfterDeath();
        // Room 42 at (5, 4) lies right beside room 41 at (4, 4), and its activation decides the
        // home. The player record saved with health 2 of 12 returns as 12 of 12, with the weapon
        // fields, coins and items kept.
        const Vector2Int home = homeOpen ? Vector2Int{4, 4} : Vector2Int{3, 0};
        EXPECT_EQ(GameData::GetCurrentRoomCoordinates(), home);
        EXPECT_EQ(GameData::GetCurrentRoomNumber(), homeOpen ? 41 : 88);
        EXPECT_EQ(GameData::GetRoomTransitionDirection(), Vector2Int(0, 0));
        EXPECT_EQ(SettingsStore::GetInt("room-x", -1), home.x);
        EXPECT_EQ(SettingsStore::GetInt("room-y", -1), home.y);
        EXPECT_EQ(SettingsStore::GetInt("room-transition-x", -1), 0);
        EXPECT_EQ(SettingsStore::GetInt("room-transition-y", -1), 0);
        EXPECT_EQ(GameData::GetPlayer(), (PlayerData{12, 12, 1, 3, 1, 2}));
        EXPECT_EQ(GameData::GetData(DataKey::Coins), 77);
        EXPECT_EQ(GameData::GetInventory().ItemCount(LevelObjectType::MedicalKit), 1);
        EXPECT_EQ(SettingsStore::GetString("world-fog-data"), fog);
        EXPECT_EQ(SettingsStore::GetString("world-data"), world);
    }
}

TEST_F(PersistenceTest, FullResetStartsANewGame) {
    GameData::SetNewRoom({4, 0}, false);
    GameData::SavePlayer({3, 10, 1, 0, 0, 0});
    GameData::SetData(DataKey::StorylineProgress, 1);
    // Both references are taken before the reset and used after it. The reset has to empty these
    // objects in place, since code holding such a reference would otherwise go on with the old
    // items and activated rooms.
    Inventory& inventory = Inventory::GetInstance();
    inventory.AddItem(LevelObjectType::SilverKey, 2);
    WorldData& world = WorldData::GetWorld();
    world.ActivateRoom(88);
    world.Save();

    GameData::FullResetGameData();
    EXPECT_FALSE(SettingsStore::HasKey("player-data"));
    EXPECT_FALSE(SettingsStore::HasKey("world-data"));
    EXPECT_FALSE(SettingsStore::HasKey("StorylineProgress"));
    EXPECT_EQ(GameData::GetCurrentRoomNumber(), 88);
    EXPECT_EQ(GameData::GetRoomTransitionDirection(), Vector2Int(0, 0));
    EXPECT_EQ(SeenPlaces(), std::vector<int>{95});
    EXPECT_TRUE(inventory.Collection.empty());  // the same live inventory, now empty
    EXPECT_TRUE(world.activatedRooms.empty());
    EXPECT_EQ(world.specialDoors.size(), 12u);
}

// Text under a record's key that is not its record must not crash, must not pass for a record, and
// must not be lost when the default record is stored over it.
TEST_F(PersistenceTest, BrokenStoredRecordsFallBackAndAreKept) {
    const std::string broken = R"({"Health":7,"MaxHe)";
    struct Case {
        const char* key;
        std::string text;
        std::function<void()> read;
    };
    // The damage comes in several kinds: text cut off in the middle, valid JSON of the wrong shape
    // ([1,2]), and a well-formed fog with 3 entries instead of 96, which must not be taken as a
    // smaller map. In \x01garbage the hex escape ends before the g, as g is no hex digit; a word
    // starting with a to f would be drawn into it.
    const Case cases[] = {
        {"player-data", broken, [] { EXPECT_EQ(GameData::GetPlayer(), GameData::GetDefaultPlayer()); }},
        {"world-data", "[1,2]", [] { EXPECT_EQ(GameData::LoadOrCreateWorld(), WorldData::CreateNewWorld()); }},
        {"inventory-data", "{\"Collection\":[{\"Type\":3,", [] { EXPECT_TRUE(Inventory::CreateInstance().Collection.empty()); }},
        {"world-fog-data", "{\"world\":tru", [] { EXPECT_EQ(SeenPlaces(), std::vector<int>{95}); }},
        {"world-fog-data", R"({"world":[true,false,true]})", [] { EXPECT_EQ(SeenPlaces(), std::vector<int>{95}); }},
        {"level-player-data-12", "\x01garbage", [] { EXPECT_FALSE(GameData::LoadLevelPlayerData(12).has_value()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Emptying the store also removes the .broken copy of the case before. The fog key appears
        // twice, so a copy left over from the first could be mistaken for the work of the second.
        GameData::ClearStaticState();
        SettingsStore::DeleteAll();
        SettingsStore::SetString(c.key, c.text);
        LogCapture log;
        c.read();
        // Appended rather than "\"" + ...: GCC 12 at -O3 reports a false -Wrestrict on the prepend.
        std::string quoted = "\"";
        quoted.append(c.key).append("\"");
        EXPECT_TRUE(log.ContainsError(quoted));
        EXPECT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_EQ(SettingsStore::GetString(std::string(c.key) + ".broken"), c.text);
        EXPECT_EQ(SettingsStore::GetString(c.key), c.text);  // only a later save replaces it
    }
}

}  // namespace
